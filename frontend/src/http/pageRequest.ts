// The page's one HTTP request function. Inside the application its transport is the
// routing adapter, installed before the first render; in a plain browser requests go
// out directly.
import axios, { type AxiosInstance, type AxiosResponse, type ResponseType } from 'axios';

import { languageOf, storedOrBrowserTag, type Language } from '../i18n/locale';
import { isInsideApp } from '../native/bridge';
import { nativeText } from '../native/nativeTexts';
import { notify } from '../ui/notify';
import {
  BUILT_IN_BACKEND_BASE,
  isMakerHost,
  mapDataBaseAddress,
  MAP_SERVICE_ORIGIN,
  parseUrl,
} from './addresses';
import { requestText } from './requestTexts';
import { routingAdapter } from './routingAdapter';
import { expectsJson, isJsonOrNothing, unreadableAnswer } from './unreadableAnswer';

export interface RequestOptions {
  method?: string;
  params?: Record<string, unknown>;
  data?: unknown;
  headers?: Record<string, string>;
  responseType?: ResponseType;
  getResponse?: boolean;
  skipErrorHandler?: boolean;
}

const ACCEPT_LANGUAGE: Record<Language, string> = {
  vi: 'vi-VN,vi;q=0.9',
  en: 'en-US,en;q=0.9',
  th: 'th-TH,th;q=0.9',
  'zh-CN': 'zh-CN,zh;q=0.9',
  'zh-TW': 'zh-TW,zh;q=0.9',
};

let routingInstalled = false;

// Called once at page start, before the first render.
export function installRoutingAdapter(): void {
  if (isInsideApp()) routingInstalled = true;
}

let instance: Promise<AxiosInstance> | null = null;

function createInstance(): Promise<AxiosInstance> {
  const created = axios.create(routingInstalled ? { adapter: routingAdapter } : {});
  created.interceptors.request.use((config) => {
    config.headers.set('Accept-Language', ACCEPT_LANGUAGE[languageOf(storedOrBrowserTag())]);
    return config;
  });
  return Promise.resolve(created);
}

// Concurrent first calls share one creation.
function requestInstance(): Promise<AxiosInstance> {
  instance ??= createInstance();
  return instance;
}

// Hosts whose failures mean "some weather layers are unavailable" rather than an error
// the user caused: the map service and the maker's other hosts, except the backend,
// the page API hosts and the map-data host.
function isWeatherServiceHost(address: string): boolean {
  const url = parseUrl(address, window.location.href);
  if (!url) return false;
  if (url.origin === parseUrl(MAP_SERVICE_ORIGIN)?.origin) return true;
  if (!isMakerHost(url.hostname)) return false;
  const host = url.hostname.toLowerCase();
  return (
    host !== parseUrl(BUILT_IN_BACKEND_BASE)?.hostname &&
    !host.startsWith('pelora-api.') &&
    host !== parseUrl(mapDataBaseAddress())?.hostname
  );
}

let localNoticeShown = false;

function reportFailure(address: string, error: unknown): void {
  if (isWeatherServiceHost(address)) {
    console.warn('[request] weather service unavailable:', address, error);
    if (!localNoticeShown) {
      localNoticeShown = true;
      notify.info((language) => requestText('localNotice', language), 6);
    }
    return;
  }
  const failure = error as { message?: unknown; response?: { data?: unknown } };
  const data = failure?.response?.data as { message?: unknown } | undefined;
  const message =
    (typeof data?.message === 'string' && data.message) ||
    (typeof failure?.message === 'string' && failure.message) ||
    null;
  notify.error((language) =>
    message === null ? requestText('failed', language) : nativeText(message, language),
  );
}

export async function pageRequest<T = unknown>(url: string, options: RequestOptions = {}): Promise<T> {
  const client = await requestInstance();
  const { getResponse = false, skipErrorHandler = false, method = 'GET', ...rest } = options;
  try {
    const response: AxiosResponse<T> = await client.request<T>({ url, method, ...rest });
    // Whatever the transport, a body that is not JSON is no answer to a JSON request.
    if (expectsJson(rest.responseType) && !isJsonOrNothing(response.data))
      throw unreadableAnswer(response.config, response.data, response.status);
    return (getResponse ? response : response.data) as T;
  } catch (error) {
    if (!skipErrorHandler) reportFailure(client.getUri({ url, params: rest.params }), error);
    throw error;
  }
}

// The name the map and assistant code call it by.
export const requestApi = pageRequest;

// For tests: forget the instance and the notice flag.
export function resetPageRequest(): void {
  instance = null;
  localNoticeShown = false;
  routingInstalled = false;
}
