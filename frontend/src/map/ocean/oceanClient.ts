// JSON requests to the map-data host, with the offline cache as the fallback when the
// network or the host fails, or when what comes back is not the host's answer
// (`hostAnswer.ts`).

import { dataTokenVersion, noteTokenRefused } from '../../http/dataToken';
import { requestMapData } from '../../http/mapDataRequest';
import { isAnswerStatus } from '../../http/networkAnswer';
import { isProfileAnswer, UnreadableAnswerError } from './answerShapes';
import {
  answerFailure,
  HostFailure,
  hostWord,
  isCutLink,
  readJsonAnswer,
  refusesToken,
  statusLine,
  STORE_STANDS_IN,
  type HostAnswer,
} from './hostAnswer';
import { isOffline, noteHostWord, noteStoreStoodIn } from './networkState';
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

// The answer and its body are read inside the request's time limit.
function getJson(url: string, signal?: AbortSignal): Promise<HostAnswer<unknown>> {
  return requestMapData(url, { signal, accept: 'application/json' }, (response) =>
    readJsonAnswer(url, response),
  );
}

// A JSON answer of the host and its word, the link's state noted by it; a cut link or
// silence as the word `cut` with the error it failed with. An abort is passed on as it is.
type Read =
  | { word: 'data'; answer: Extract<HostAnswer<unknown>, { kind: 'data' }> }
  | { word: 'refused' | 'failing'; answer: Extract<HostAnswer<unknown>, { kind: 'error' }> }
  | { word: 'network'; answer: HostAnswer<unknown> }
  | { word: 'cut'; error: unknown };

// `isAnswer` narrows the JSON `url` asks for where its kind alone does not
// (`answerShapes.ts`): what fails it is the network's answer.
async function readHost(
  url: string,
  signal?: AbortSignal,
  isAnswer: (body: unknown) => boolean = () => true,
): Promise<Read> {
  const sentToken = dataTokenVersion();
  let answer: HostAnswer<unknown>;
  try {
    answer = await getJson(url, signal);
  } catch (error) {
    if (!isCutLink(error)) throw error;
    noteHostWord('cut');
    return { word: 'cut', error };
  }
  if (answer.kind === 'data' && !isAnswer(answer.body))
    answer = { status: answer.status, statusText: answer.statusText, kind: 'network' };
  const word = hostWord(answer);
  noteHostWord(word);
  if (refusesToken(answer)) noteTokenRefused(sentToken);
  return { word, answer } as Read;
}

// The failure a read that is not the host's data ends with, when nothing stands in.
// A 2xx that is not the answer asked for is unreadable; anything else fails in the host's
// words or with the status the network in front answered with.
function failureOf(url: string, read: Read): unknown {
  if (read.word === 'cut') return read.error;
  const { answer } = read;
  if (answer.kind === 'data' || (read.word === 'network' && isAnswerStatus(answer.status)))
    return new UnreadableAnswerError(url);
  return answerFailure(answer);
}

// The offline store's answers given in place of the host's, with the day each is for
// (null for answers of no one day: the catalog, a point's values carry their own days).
const fromStore = new WeakMap<object, string | null>();

// Whether an answer is the offline store's, given in place of the host's: it is for the
// day the store had, and is not to be remembered as the host's answer to its address.
export function answeredFromStore(answer: unknown): boolean {
  return typeof answer === 'object' && answer !== null && fromStore.has(answer);
}

// The store's answers given in place of the host's 401: a data token arriving asks for
// them anew, where one given after any other failure waits for the host's answer.
const forToken = new WeakSet<object>();

export function standsInForToken(answer: unknown): boolean {
  return typeof answer === 'object' && answer !== null && forToken.has(answer);
}

// The day of an answer the offline store gave in place of the host's; none for the
// host's own answers. A layer drawing it says so for as long as it does.
export function storeDayOf(answer: unknown): string | undefined {
  return typeof answer === 'object' && answer !== null ? (fromStore.get(answer) ?? undefined) : undefined;
}

// The stored answer to `url`, marked with its day and with whether it stands in for the
// host's 401.
async function storedAnswer(url: string, tokenRefused = false): Promise<unknown> {
  const stored = await offlineStore().cachedOceanAnswer(url);
  if (stored === undefined) return undefined;
  if (typeof stored.answer === 'object' && stored.answer !== null) {
    fromStore.set(stored.answer, stored.day);
    if (tokenRefused) forToken.add(stored.answer);
    else forToken.delete(stored.answer);
  }
  noteStoreStoodIn();
  return stored.answer;
}

export async function fetchOceanJson<T = unknown>(url: string, signal?: AbortSignal): Promise<T> {
  if (isOffline()) {
    const stored = await storedAnswer(url);
    if (stored !== undefined) return stored as T;
  }
  const read = await readHost(url, signal);
  if (read.word === 'data') {
    void offlineStore()
      .storeOceanAnswer(url, read.answer.body)
      .catch(() => undefined);
    return read.answer.body as T;
  }
  // Any failure, whoever's: the store stands in, nothing is stored over what it holds,
  // and the host is not taken to be back.
  if (STORE_STANDS_IN[read.word]) {
    const stored = await storedAnswer(url, read.word !== 'cut' && refusesToken(read.answer));
    if (stored !== undefined) return stored as T;
  }
  throw failureOf(url, read);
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

// A depth profile, or null where the host has none (its refusal with 404 or 400, a layer
// without depth levels, or a JSON null); never from the offline cache, so each word of
// the host is met here: another refusal for good fails with its words; a failure, the
// network's answer and a cut link fail too, but they say nothing of the water here, so
// they are not remembered as "no profile" for the place, nor counted towards the pause
// after empty answers, and the place is asked again once the link is back.
export async function fetchProfile(
  layer: string,
  lat: number,
  lon: number,
  opts: LayerView = {},
  signal?: AbortSignal,
): Promise<DepthProfile | null> {
  const url = profileUrl(layer, lat, lon, opts.time);
  const read = await readHost(url, signal, isProfileAnswer);
  switch (read.word) {
    case 'data': {
      const body = read.answer.body as DepthProfile | null; // of its shape: `isProfileAnswer`
      return body && { depths: body.depths, values: body.values };
    }
    case 'refused':
      if (NO_PROFILE_HERE.has(read.answer.status)) return null;
      throw failureOf(url, read);
    case 'failing':
      throw new HostFailure('failing', statusLine(read.answer), read.answer.status);
    default:
      throw failureOf(url, read);
  }
}

// The host's refusals that say it has no profile for the place or layer asked.
const NO_PROFILE_HERE = new Set([404, 400]);
