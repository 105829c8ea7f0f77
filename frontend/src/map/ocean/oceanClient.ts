// JSON requests to the map-data host, with the offline cache as the fallback when the
// network or the host fails, or when what comes back is not the host's answer.

import { MapDataTimeoutError, requestMapData } from '../../http/mapDataRequest';
import { isOceanAnswer, UnreadableAnswerError } from './answerShapes';
import { isOffline, noteNetworkFailure, noteNetworkSuccess, noteStoreStoodIn } from './networkState';
import { offlineStore } from './offlineStore';
import {
  catalogUrl,
  contoursUrl,
  pointUrl,
  profileUrl,
  samplesUrl,
  statsUrl,
  type ContourOptions,
  type FieldOptions,
  type LayerView,
  type SampleOptions,
  type StatsWhere,
} from './oceanUrls';
import type { DepthProfile, OceanCatalog, OceanFeatureCollection, OceanStats, PointAnswer } from './types';

const RETRYABLE = new Set([502, 503, 504]);

// Browsers reject fetch with a TypeError when the host cannot be reached; a host that
// gives no answer within the time limit counts the same.
export function isNetworkFailure(error: unknown): boolean {
  return error instanceof TypeError || error instanceof MapDataTimeoutError;
}

export class OceanRequestError extends Error {
  constructor(
    message: string,
    readonly status: number,
  ) {
    super(message);
    this.name = 'OceanRequestError';
  }
}

async function errorText(response: Response): Promise<string> {
  try {
    const body = (await response.json()) as unknown;
    if (body && typeof body === 'object' && 'detail' in body) {
      const detail = (body as { detail: unknown }).detail;
      if (detail !== undefined && detail !== null)
        return typeof detail === 'string' ? detail : JSON.stringify(detail);
    }
  } catch {
    // not JSON: fall back to the status line
  }
  return `${response.status} ${response.statusText}`;
}

// A body that is not JSON: a page of the network in front of the host.
const NOT_JSON = Symbol('not JSON');

type JsonAnswer<T> =
  { ok: true; body: T | typeof NOT_JSON } | { ok: false; status: number; statusText: string; text: string };

// A body cut off on its way is the network failing (the browser's type error), not a
// body that is no JSON.
async function jsonBody(response: Response): Promise<unknown> {
  try {
    return (await response.json()) as unknown;
  } catch (error) {
    if (error instanceof SyntaxError) return NOT_JSON;
    throw error;
  }
}

// The answer and its body are read inside the request's time limit.
function getJson<T>(url: string, signal?: AbortSignal): Promise<JsonAnswer<T>> {
  return requestMapData(url, { signal, accept: 'application/json' }, async (response) =>
    response.ok
      ? { ok: true as const, body: (await jsonBody(response)) as T | typeof NOT_JSON }
      : {
          ok: false as const,
          status: response.status,
          statusText: response.statusText,
          text: await errorText(response),
        },
  );
}

// The offline store's answers given in place of the host's, with the day each is for
// (null for answers of no one day: the catalog, a point's values carry their own days).
const fromStore = new WeakMap<object, string | null>();

// Whether an answer is the offline store's, given in place of the host's: it is for the
// day the store had, and is not to be remembered as the host's answer to its address.
export function answeredFromStore(answer: unknown): boolean {
  return typeof answer === 'object' && answer !== null && fromStore.has(answer);
}

// The day of an answer the offline store gave in place of the host's; none for the
// host's own answers. A layer drawing it says so for as long as it does.
export function storeDayOf(answer: unknown): string | undefined {
  return typeof answer === 'object' && answer !== null ? (fromStore.get(answer) ?? undefined) : undefined;
}

// The stored answer to `url`, marked with its day.
async function storedAnswer(url: string): Promise<unknown> {
  const stored = await offlineStore().cachedOceanAnswer(url);
  if (stored === undefined) return undefined;
  if (typeof stored.answer === 'object' && stored.answer !== null) fromStore.set(stored.answer, stored.day);
  noteStoreStoodIn();
  return stored.answer;
}

export async function fetchOceanJson<T = unknown>(url: string, signal?: AbortSignal): Promise<T> {
  const cache = offlineStore();
  if (isOffline()) {
    const stored = await storedAnswer(url);
    if (stored !== undefined) return stored as T;
  }
  let answer: JsonAnswer<T>;
  try {
    answer = await getJson<T>(url, signal);
  } catch (error) {
    if (!isNetworkFailure(error)) throw error;
    noteNetworkFailure();
    const stored = await storedAnswer(url);
    if (stored !== undefined) return stored as T;
    throw error;
  }
  if (!answer.ok) {
    if (RETRYABLE.has(answer.status)) {
      const stored = await storedAnswer(url);
      if (stored !== undefined) return stored as T;
    }
    throw new OceanRequestError(answer.text, answer.status);
  }
  const body = answer.body;
  if (body === NOT_JSON || !isOceanAnswer(url, body)) {
    // Not the host's answer, though it came with 200: taken as a failed request. The
    // store stands in, nothing is stored over what it holds, and the host is not taken
    // to be back.
    const stored = await storedAnswer(url);
    if (stored !== undefined) return stored as T;
    throw new UnreadableAnswerError(url);
  }
  noteNetworkSuccess();
  void cache.storeOceanAnswer(url, body).catch(() => undefined);
  return body;
}

export const fetchCatalog = (signal?: AbortSignal) => fetchOceanJson<OceanCatalog>(catalogUrl(), signal);

export const fetchStats = (layer: string, where: StatsWhere, opts: FieldOptions = {}, signal?: AbortSignal) =>
  fetchOceanJson<OceanStats>(statsUrl(layer, where, opts), signal);

export const fetchPoint = (
  lat: number,
  lon: number,
  layers: readonly string[],
  opts: LayerView = {},
  signal?: AbortSignal,
) => fetchOceanJson<PointAnswer>(pointUrl(lat, lon, layers, opts), signal);

export const fetchContours = (layer: string, opts: ContourOptions = {}, signal?: AbortSignal) =>
  fetchOceanJson<OceanFeatureCollection>(contoursUrl(layer, opts), signal);

export const fetchSamples = (layer: string, opts: SampleOptions = {}, signal?: AbortSignal) =>
  fetchOceanJson<OceanFeatureCollection>(samplesUrl(layer, opts), signal);

// A depth profile, or null where the host has none (not found, a layer without depth
// levels, or no network); never from the offline cache.
export async function fetchProfile(
  layer: string,
  lat: number,
  lon: number,
  opts: LayerView = {},
  signal?: AbortSignal,
): Promise<DepthProfile | null> {
  const url = profileUrl(layer, lat, lon, opts.time);
  let answer: JsonAnswer<Partial<DepthProfile> | null>;
  try {
    answer = await getJson(url, signal);
  } catch (error) {
    if (isNetworkFailure(error)) return null;
    throw error;
  }
  if (!answer.ok) {
    if (answer.status === 404 || answer.status === 400) return null;
    throw new Error(`${answer.status} ${answer.statusText}`);
  }
  const body = answer.body;
  if (body === NOT_JSON) throw new UnreadableAnswerError(url);
  return body && Array.isArray(body.depths) && Array.isArray(body.values)
    ? { depths: body.depths, values: body.values }
    : null;
}
