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
// The background run is quiet: it comes again every 15 minutes until it is complete, so
// it paces itself (`tripPacing.ts`) to cost a few requests while the host or the network
// in front of it keeps failing, and asks what failed before after the others, so no part
// that fails every time (an item, a layer, every value tile) keeps the rest back.
import { requestMapData } from '../../../http/mapDataRequest';
import { hostTile, readJsonAnswer, readTileAnswer, type HostAnswer } from '../hostAnswer';
import type { CacheEntry, OfflineCache, StoreOutcome } from '../offline/offlineCache';
import { openCache } from '../offline/openCache';
import { decodeValueTile } from '../valueTileWorkerClient';
import { localDay, planItems, tripWindow, type PlanItem, type TripPlan } from './tripPlan';
import { TripPacing, type ItemOutcome } from './tripPacing';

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
  // The background run, paced by `TripPacing`: a layer's tiles or documents that keep
  // failing are asked no more in it, and failures of two layers before anything came end
  // it (the rest would meet the same, and the next attempt comes soon enough).
  quiet?: boolean;
  // The keys of items that failed at earlier runs: asked after the others. The run
  // forgets those it stores and notes those that fail.
  failedBefore?: Set<string>;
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

  const pacing = new TripPacing(todo, options.quiet === true, options.failedBefore);
  // Set by the first write that found the storage full or unusable.
  let storageStop: StorageFailure | null = null;
  const aborted = () => options.signal?.aborted === true;
  const notStored = (failure: StorageFailure, n: number) => {
    progress.failed += n;
    if (failure === 'full') progress.storageFull += n;
    else progress.storageUnavailable += n;
  };
  const stored = (outcome: StoreOutcome, bytes: number): ItemOutcome => {
    if (outcome === 'stored') {
      progress.bytes += bytes;
      return 'stored';
    }
    const failure = storageFailure(outcome);
    if (failure) {
      notStored(failure, 1);
      storageStop ??= failure;
    } else progress.failed += 1;
    return 'answered';
  };
  const networksAnswer = (): ItemOutcome => {
    progress.failed += 1;
    progress.unreadable += 1;
    return 'failed';
  };

  const fetchOne = async (item: PlanItem): Promise<ItemOutcome> => {
    try {
      const answer = await requestMapData<HostAnswer<unknown>>(
        item.url,
        { signal: options.signal, fetch: options.fetch },
        (response) => (item.kind === 'tile' ? readTileAnswer(response) : readJsonAnswer(item.url, response)),
      );
      if (answer.kind === 'error') {
        progress.failed += 1;
        if (!refusedForGood(answer.status)) return 'failed';
        progress.refused += 1;
        return 'answered';
      }
      if (answer.kind === 'network') return networksAnswer();
      if (item.kind === 'doc')
        return stored(await cache.storeOceanAnswer(item.url, answer.body, pin), answer.size);
      const bytes = answer.body as ArrayBuffer;
      if (!(await hostTile(item.url, bytes, decodeValueTile))) return networksAnswer();
      return stored(await cache.storeValueTile(item.url, bytes, pin), answer.size);
    } catch {
      if (aborted()) return 'aborted';
      // A cut link, a host gone quiet, or anything else that brought no answer of it.
      progress.failed += 1;
      return 'failed';
    }
  };

  // Up to six requests at a time, each item as the pacing hands it out, until none is
  // being asked and none may go.
  const asking = new Set<Promise<void>>();
  const ask = (item: PlanItem) => {
    const request = fetchOne(item).then((outcome) => {
      asking.delete(request);
      pacing.settle(item, outcome);
      if (outcome === 'aborted') return;
      progress.done += 1;
      options.onProgress?.({ ...progress });
    });
    asking.add(request);
  };
  const goesOn = () => storageStop === null && !aborted();
  for (;;) {
    while (asking.size < DOWNLOAD_WORKERS && goesOn()) {
      const item = pacing.next();
      if (!item) break;
      ask(item);
    }
    if (asking.size === 0) break;
    await Promise.race(asking);
  }
  const left = todo.length - pacing.asked;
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
