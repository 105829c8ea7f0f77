// Downloads a trip's plan into the offline cache, pinned until the trip's last day,
// six requests at a time. Items stored fresh are skipped with one look-up of all keys,
// so a second run fetches only what failed or went stale. Only what the cache stored
// counts: a write that did not land is a failed item with its cause, and once the
// storage is full or cannot be used nothing more is fetched for it. Only the host's data
// is stored (`hostAnswer.ts`): an answer the network in front of the host gave in its
// place (a page or an empty body, whatever its status, a document of another shape, a
// picture that is not a tile of the size asked for) is a failed item with its cause and
// leaves what the cache holds for its key.
//
// The background run is quiet: it costs little while the host cannot answer, since it
// comes again every 15 minutes until it is complete. A cut link or the network's answer
// ends it. It asks for one item of a layer before the layer's others, and a layer the
// host says "not now" for (unavailable, asking for time, a data token it did not take)
// waits for the next attempt while the other layers go on: with the whole host down an
// attempt costs one request a layer.
import { requestMapData } from '../../../http/mapDataRequest';
import { hostTile, readJsonAnswer, readTileAnswer, type HostAnswer } from '../hostAnswer';
import type { CacheEntry, OfflineCache, StoreOutcome } from '../offline/offlineCache';
import { openCache } from '../offline/openCache';
import { isNetworkFailure } from '../oceanClient';
import { decodeValueTile } from '../valueTileWorkerClient';
import { localDay, planItems, tripWindow, type PlanItem, type TripPlan } from './tripPlan';

export const DOWNLOAD_WORKERS = 6;
// Data of a day still to come is a forecast that the host renews: stored less than
// 6 hours ago it counts as fresh.
const FORECAST_FRESH_MS = 6 * 3_600_000;

export interface TripProgress {
  done: number;
  total: number;
  // Bytes of the items stored.
  bytes: number;
  failed: number;
  // Of the failed items, those not stored because the storage is full, or cannot be used.
  storageFull: number;
  storageUnavailable: number;
  // Of the failed items, those whose answer was not the host's: the network in front of
  // it answered in its place.
  unreadable: number;
  // Of the failed items, those the host refused with an error of its own that asking
  // again soon would not change (a 4xx but its "not now").
  refused: number;
}

// A download's progress before any item is processed.
export const noProgress = (total: number): TripProgress => ({
  done: 0,
  total,
  bytes: 0,
  failed: 0,
  storageFull: 0,
  storageUnavailable: 0,
  unreadable: 0,
  refused: 0,
});

type StorageFailure = 'full' | 'unavailable';

const storageFailure = (outcome: StoreOutcome): StorageFailure | null =>
  outcome === 'full' || outcome === 'unavailable' ? outcome : null;

export interface DownloadOptions {
  signal?: AbortSignal;
  onProgress?: (progress: TripProgress) => void;
  // The background run: it asks for one item of each layer before the layer's others; a
  // layer the host says "not now" for is asked no more, and a network error or an
  // answer the network gave in the host's place ends it (the rest would meet the same,
  // and the next attempt comes soon enough).
  quiet?: boolean;
  now?: () => Date;
  cache?: () => Promise<OfflineCache>;
  fetch?: typeof fetch;
}

// The host's own word that it cannot answer now: unavailable, timed out, asking for
// time, or not taking the data token, which the keeper may have renewed by the next
// attempt.
const NOT_NOW = new Set([401, 408, 429, 502, 503, 504]);

// A refusal that asking again soon would not change.
const refusedForGood = (status: number) => status >= 400 && status < 500 && !NOT_NOW.has(status);

// The first item of each layer, in the plan's order.
function firstOfEachLayer(items: readonly PlanItem[]): PlanItem[] {
  const seen = new Set<string>();
  return items.filter((item) => {
    if (seen.has(item.layerId)) return false;
    seen.add(item.layerId);
    return true;
  });
}

export function isFresh(entry: Pick<CacheEntry, 'time' | 'savedAt'>, now: Date): boolean {
  return entry.time <= localDay(now) || now.getTime() - entry.savedAt < FORECAST_FRESH_MS;
}

export async function downloadTrip(plan: TripPlan, options: DownloadOptions = {}): Promise<TripProgress> {
  const now = (options.now ?? (() => new Date()))();
  const cache = await (options.cache ?? openCache)();
  const items = planItems(plan, now);
  if (!cache.available) {
    // Nothing is fetched that could not be kept. Reported as a start with nothing found
    // stored, then every item processed and not stored.
    const start = noProgress(items.length);
    options.onProgress?.({ ...start });
    const progress = { ...start, done: items.length, failed: items.length, storageUnavailable: items.length };
    options.onProgress?.({ ...progress });
    return progress;
  }
  // Kept past the 240-hour age rule until the trip's last day has gone by.
  const pin = { tripEnd: tripWindow(plan.days, now).at(-1)! };
  const known = await cache.pinEntries(
    items.map((item) => item.key),
    pin,
    (entry) => isFresh(entry, now),
  );
  const todo = items.filter((item) => !known.has(item.key));
  const progress: TripProgress = { ...noProgress(items.length), done: items.length - todo.length };
  options.onProgress?.({ ...progress });

  let stopped = false;
  // Items asked for, or being asked for.
  const taken = new Set<PlanItem>();
  // The layers the host said "not now" for in this quiet run.
  const paused = new Set<string>();
  // Set by the first write that found the storage full or unusable.
  let storageStop: StorageFailure | null = null;
  const aborted = () => options.signal?.aborted === true;
  const notStored = (failure: StorageFailure, n: number) => {
    progress.failed += n;
    if (failure === 'full') progress.storageFull += n;
    else progress.storageUnavailable += n;
  };
  const stored = (outcome: StoreOutcome, bytes: number) => {
    if (outcome === 'stored') {
      progress.bytes += bytes;
      return;
    }
    const failure = storageFailure(outcome);
    if (failure) {
      notStored(failure, 1);
      storageStop ??= failure;
    } else progress.failed += 1;
  };

  const countNetworksAnswer = () => {
    progress.failed += 1;
    progress.unreadable += 1;
    if (options.quiet) stopped = true;
  };

  const fetchOne = async (item: PlanItem) => {
    try {
      const answer = await requestMapData<HostAnswer<unknown>>(
        item.url,
        { signal: options.signal, fetch: options.fetch },
        (response) => (item.kind === 'tile' ? readTileAnswer(response) : readJsonAnswer(item.url, response)),
      );
      if (answer.kind === 'error') {
        progress.failed += 1;
        if (refusedForGood(answer.status)) progress.refused += 1;
        else if (options.quiet && NOT_NOW.has(answer.status)) paused.add(item.layerId);
      } else if (answer.kind === 'network') {
        countNetworksAnswer();
      } else if (item.kind === 'doc') {
        stored(await cache.storeOceanAnswer(item.url, answer.body, pin), answer.size);
      } else {
        const bytes = answer.body as ArrayBuffer;
        if (await hostTile(item.url, bytes, decodeValueTile))
          stored(await cache.storeValueTile(item.url, bytes, pin), answer.size);
        else countNetworksAnswer();
      }
    } catch (error) {
      if (aborted()) return false;
      progress.failed += 1;
      if (options.quiet && isNetworkFailure(error)) stopped = true;
    }
    return true;
  };

  const goesOn = () => !stopped && storageStop === null && !aborted();
  // Six workers take the items not taken yet in turn, but for a paused layer's.
  const fetchEach = async (items: readonly PlanItem[]) => {
    let next = 0;
    const worker = async () => {
      while (goesOn() && next < items.length) {
        const item = items[next++];
        if (taken.has(item) || paused.has(item.layerId)) continue;
        taken.add(item);
        if (await fetchOne(item)) {
          progress.done += 1;
          options.onProgress?.({ ...progress });
        }
      }
    };
    await Promise.all(Array.from({ length: Math.min(DOWNLOAD_WORKERS, items.length) }, worker));
  };
  if (options.quiet) {
    // The very first item alone: behind a network that answers in the host's place, or
    // with no link at all, an attempt then costs one request. Then one of each other
    // layer, before any layer's others.
    const firsts = firstOfEachLayer(todo);
    await fetchEach(firsts.slice(0, 1));
    await fetchEach(firsts.slice(1));
  }
  await fetchEach(todo);
  const left = todo.length - taken.size;
  if (storageStop !== null && !aborted() && left > 0) {
    // What was left would not have been stored either.
    notStored(storageStop, left);
    progress.done += left;
    options.onProgress?.({ ...progress });
  }

  await cache.trimCache();
  cache.notifyCacheChange();
  return { ...progress };
}
