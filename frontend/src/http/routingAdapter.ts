// The transport of `pageRequest` inside the application: backend calls go to the
// authenticated proxy `pelora_api`, calls to the maker's other hosts to the general
// proxy `desktop_api`, and everything else through the web view's own network.
import axios, {
  AxiosError,
  type AxiosAdapter,
  type AxiosResponse,
  type InternalAxiosRequestConfig,
} from 'axios';

import { invoke } from '../native/bridge';
import { BACKEND_UNREACHABLE, MAKER_HOST_UNREACHABLE, TOO_MANY_REQUESTS } from '../native/nativeTexts';
import { storedOrBrowserTag } from '../i18n/locale';
import { currentBackendBase } from './addresses';
import { httpError } from './httpError';
import { isAnswerStatus, networkAnswer } from './networkAnswer';
import { bearerToken, decodeBase64, headerText, normalizeBody } from './requestBody';
import { requestText } from './requestTexts';
import { routeAddress } from './routing';
import { dispatchSignedOut, isSignedOutBody } from './signedOut';
import { unreadableAnswer } from './unreadableAnswer';

// How `pelora_api` read the backend's body: whole and JSON, whole and empty (a 204), or
// neither (cut off after the head, not JSON, refused by the JSON reader; `json` is null).
export type PeloraBody = 'json' | 'empty' | 'unreadable';

// What `pelora_api` answers: the backend's status and body.
export interface PeloraApiReply {
  status: number;
  json?: unknown;
  body?: PeloraBody;
}

// A native that does not say how it read the body (an older one, a test double) read JSON
// when it hands some on, else nothing.
export function peloraBody(reply: PeloraApiReply): PeloraBody {
  if (reply.body === 'json' || reply.body === 'empty' || reply.body === 'unreadable') return reply.body;
  return reply.json === null || reply.json === undefined ? 'empty' : 'json';
}

// What `desktop_api` answers.
export interface DesktopApiReply {
  status: number;
  contentType: string;
  json: unknown;
  text: string | null;
  base64: string | null;
}

function answer(
  config: InternalAxiosRequestConfig,
  data: unknown,
  status: number,
  contentType: string,
): AxiosResponse {
  return { data, status, statusText: String(status), headers: { 'content-type': contentType }, config };
}

function bodyMessage(body: unknown): string {
  const message =
    typeof body === 'object' && body !== null ? (body as { message?: unknown }).message : undefined;
  return typeof message === 'string' ? message : '';
}

// The words of a failing status: the peer's own message, else, for a 429 (a rate
// limiter's page or nothing), that it asks for time, else the status.
export function refusalMessage(message: string, status: number): string {
  if (message) return message;
  return status === 429 ? TOO_MANY_REQUESTS.vi : `HTTP ${status}`;
}

function method(config: InternalAxiosRequestConfig): string {
  return (config.method ?? 'get').toUpperCase();
}

async function backendCall(config: InternalAxiosRequestConfig, path: string): Promise<AxiosResponse> {
  const verb = method(config);
  const language = headerText(config.headers, 'Accept-Language') || storedOrBrowserTag() || 'vi';
  const reply = await invoke<PeloraApiReply>('pelora_api', {
    method: verb,
    path,
    body: verb === 'GET' || verb === 'DELETE' ? null : normalizeBody(config.data),
    language,
  });
  const body = reply.json ?? null;
  const served = { ...config, url: currentBackendBase() + path, baseURL: undefined, params: undefined };
  if (reply.status >= 400) {
    if (isSignedOutBody(body)) dispatchSignedOut();
    throw httpError(refusalMessage(bodyMessage(body), reply.status), served, body, reply.status);
  }
  if (!isAnswerStatus(reply.status)) throw networkAnswer(BACKEND_UNREACHABLE.vi, served, reply.status);
  // Every backend path the page calls answers JSON.
  if (peloraBody(reply) === 'unreadable') throw unreadableAnswer(served, body, reply.status);
  return answer(served, body, reply.status, 'application/json');
}

function replyBody(reply: DesktopApiReply, responseType: string | undefined): unknown {
  if (reply.json !== null && reply.json !== undefined) return reply.json;
  if (typeof reply.base64 === 'string') {
    const bytes = decodeBase64(reply.base64);
    if (responseType === 'arraybuffer') return bytes.buffer;
    if (responseType === 'blob') return new Blob([bytes], { type: reply.contentType });
    return bytes;
  }
  return reply.text ?? null;
}

async function makerCall(config: InternalAxiosRequestConfig, url: string): Promise<AxiosResponse> {
  const acceptLanguage = headerText(config.headers, 'Accept-Language');
  const reply = await invoke<DesktopApiReply>('desktop_api', {
    call: {
      url,
      method: method(config),
      body: normalizeBody(config.data),
      token: bearerToken(headerText(config.headers, 'Authorization')),
      acceptLanguage: acceptLanguage || null,
    },
  });
  const body = replyBody(reply, config.responseType);
  if (reply.status >= 400)
    throw httpError(refusalMessage(bodyMessage(body), reply.status), config, body, reply.status);
  if (!isAnswerStatus(reply.status)) throw networkAnswer(MAKER_HOST_UNREACHABLE.vi, config, reply.status);
  return answer(config, body, reply.status, reply.contentType);
}

function webTransport(): AxiosAdapter | null {
  try {
    return axios.getAdapter(['xhr', 'fetch']);
  } catch {
    return null;
  }
}

export const routingAdapter: AxiosAdapter = async (config) => {
  const route = routeAddress(axios.getUri(config));
  switch (route.kind) {
    case 'backend':
      return backendCall(config, route.path);
    case 'maker':
      return makerCall(config, route.url);
    case 'refused':
      throw new AxiosError(route.message, AxiosError.ERR_NOT_SUPPORT, config);
    case 'web': {
      const transport = webTransport();
      if (!transport) throw new AxiosError(requestText('noTransport'), AxiosError.ERR_NOT_SUPPORT, config);
      return transport(config);
    }
  }
};
