// JSON requests to the map-data host, with the offline cache as the fallback when the
// network or the host fails, or when what comes back is not the host's answer
// (`hostAnswer.ts`).

import { MapDataTimeoutError, requestMapData } from '../../http/mapDataRequest';
import { isAnswerStatus } from '../../http/networkAnswer';
import { isProfileAnswer, UnreadableAnswerError } from './answerShapes';
import { readJsonAnswer, statusLine, storeStandsIn, type HostAnswer } from './hostAnswer';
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

// The answer and its body are read inside the request's time limit.
function getJson(url: string, signal?: AbortSignal): Promise<HostAnswer<unknown>> {
  return requestMapData(url, { signal, accept: 'application/json' }, (response) =>
    readJsonAnswer(url, response),
  );
}

// The failure of an answer that was not the host's, when nothing stands in for it: a 2xx
// that is not the answer asked for, or the status the network in front answered with.
function networksAnswerFailure(url: string, answer: HostAnswer<unknown>): Error {
  return isAnswerStatus(answer.status)
    ? new UnreadableAnswerError(url)
    : new OceanRequestError(statusLine(answer), answer.status);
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
  let answer: HostAnswer<unknown>;
  try {
    answer = await getJson(url, signal);
  } catch (error) {
    if (!isNetworkFailure(error)) throw error;
    noteNetworkFailure();
    const stored = await storedAnswer(url);
    if (stored !== undefined) return stored as T;
    throw error;
  }
  if (answer.kind === 'data') {
    noteNetworkSuccess();
    void cache.storeOceanAnswer(url, answer.body).catch(() => undefined);
    return answer.body as T;
  }
  // The network's answer, or the host unavailable: the store stands in, nothing is
  // stored over what it holds, and the host is not taken to be back.
  if (storeStandsIn(answer)) {
    const stored = await storedAnswer(url);
    if (stored !== undefined) return stored as T;
  }
  throw answer.kind === 'error'
    ? new OceanRequestError(answer.text, answer.status)
    : networksAnswerFailure(url, answer);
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

// A depth profile, or null where the host has none (its own refusal with 404 or 400, a
// layer without depth levels, or a JSON null); never from the offline cache. A cut link,
// and an answer the network in front gave in the host's place (JSON without both lists
// among them), fail: they say nothing of the water here, so they are not remembered as
// "no profile" for the place, nor counted towards the pause after empty answers, and the
// place is asked again once the link is back.
export async function fetchProfile(
  layer: string,
  lat: number,
  lon: number,
  opts: LayerView = {},
  signal?: AbortSignal,
): Promise<DepthProfile | null> {
  const url = profileUrl(layer, lat, lon, opts.time);
  const answer: HostAnswer<unknown> = await getJson(url, signal);
  if (answer.kind === 'network') throw networksAnswerFailure(url, answer);
  if (answer.kind === 'error') {
    if (answer.status === 404 || answer.status === 400) return null;
    throw new Error(statusLine(answer));
  }
  const body = answer.body;
  if (!isProfileAnswer(body)) throw new UnreadableAnswerError(url);
  return body && { depths: body.depths, values: body.values };
}
