// Downloads a trip's plan into the offline cache, pinned until the trip's last day, up
// to six requests at a time. Items stored fresh are skipped with one look-up of all keys,
// so a second run fetches only what failed or went stale. Only what the cache stored
// counts: a write that did not land is a failed item with its cause, and once the
// storage is full or cannot be used nothing more is fetched for it. Only the host's data
// is stored (`hostAnswer.ts`): an answer the network in front of the host gave in its
// place (a page or an empty body, whatever its status, a document of another shape, a
// picture that is not a tile of the size asked for) is a failed item with its cause and
// leaves what the cache holds for its key. Each answer is read as every ocean read reads
// it (`hostWord`), and its word noted for the link as theirs is (`noteHostWord`): the
// host's data tells the page the host is back, a cut link or silence that it is not.
//
// The background run is quiet: it comes again every 15 minutes until it is complete, so
// it paces itself (`tripPacing.ts`) to cost a few requests while the host or the network
// in front of it keeps failing, and asks what failed before after the others, so no part
// that fails every time (an item, a layer, every value tile) keeps the rest back. What
// the host refused for good it does not ask again until a complete run would come again.
import { dataTokenVersion, noteTokenRefused } from '../../../http/dataToken';
import { requestMapData } from '../../../http/mapDataRequest';
import {
  hostTile,
  hostWord,
  isCutLink,
  readJsonAnswer,
  readTileAnswer,
  refusesToken,
  type HostAnswer,
  type HostWord,
} from '../hostAnswer';
import { noteHostWord } from '../networkState';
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
  // Of the failed items, those the host refused for good: an error of its own that asking
  // again soon would not change (`hostWord`), now or at an earlier quiet run.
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
  // The keys of items the host refused for good at earlier runs, each with the time of
  // its refusal: not asked, and counted as refused again. The run notes those it is
  // refused now; its keeper forgets each once a complete run would come again.
  refusedBefore?: Map<string, number>;
  now?: () => Date;
  cache?: () => Promise<OfflineCache>;
  fetch?: typeof fetch;
}

// What each word of the host but its data does to an item: how it ends, and the count of
// failed items it adds to besides `failed`.
type NotData = Exclude<HostWord, 'data'>;
const NOT_DATA: Record<NotData, { outcome: ItemOutcome; counts?: 'refused' | 'unreadable' }> = {
  // Asking again soon would not change it.
  refused: { outcome: 'refused', counts: 'refused' },
  // Its 5xx or its "not now" (a data token the keeper may have renewed by the next run).
  failing: { outcome: 'failed' },
  // The network in front of the host answered in its place.
  network: { outcome: 'failed', counts: 'unreadable' },
  // A cut link, a host gone quiet, or anything else that brought no answer of it.
  cut: { outcome: 'failed' },
};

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
  const refusedBefore = options.refusedBefore;
  const toAsk = todo.filter((item) => !refusedBefore?.has(item.key));
  const stillRefused = todo.length - toAsk.length;
  const progress: TripProgress = {
    ...noProgress(items.length),
    done: items.length - toAsk.length,
    failed: stillRefused,
    refused: stillRefused,
  };
  options.onProgress?.({ ...progress });

  const pacing = new TripPacing(toAsk, options.quiet === true, options.failedBefore);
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
  const notData = (word: NotData): ItemOutcome => {
    const { outcome, counts } = NOT_DATA[word];
    progress.failed += 1;
    if (counts) progress[counts] += 1;
    return outcome;
  };
  // The host's word, noted for the link as every request to the host notes it.
  const heard = (word: NotData): ItemOutcome => {
    noteHostWord(word);
    return notData(word);
  };

  const fetchOne = async (item: PlanItem): Promise<ItemOutcome> => {
    const sentToken = dataTokenVersion();
    try {
      const answer = await requestMapData<HostAnswer<unknown>>(
        item.url,
        { signal: options.signal, fetch: options.fetch },
        (response) => (item.kind === 'tile' ? readTileAnswer(response) : readJsonAnswer(item.url, response)),
      );
      // The keeper asks for a token the host takes, and its arrival asks again for what
      // waited for one; this run counts the item failed and comes again.
      if (refusesToken(answer)) noteTokenRefused(sentToken);
      if (answer.kind !== 'data') return heard(hostWord(answer) as NotData);
      if (item.kind === 'doc') {
        noteHostWord('data');
        return stored(await cache.storeOceanAnswer(item.url, answer.body, pin), answer.size);
      }
      const bytes = answer.body as ArrayBuffer;
      if (!(await hostTile(item.url, bytes, decodeValueTile))) return heard('network');
      noteHostWord('data');
      return stored(await cache.storeValueTile(item.url, bytes, pin), answer.size);
    } catch (error) {
      if (aborted()) return 'aborted';
      // A cut link or a host gone quiet; anything else that brought no answer of the
      // host's is counted alike, but says nothing of the link.
      return isCutLink(error) ? heard('cut') : notData('cut');
    }
  };

  // Up to six requests at a time, each item as the pacing hands it out, until none is
  // being asked and none may go.
  const asking = new Set<Promise<void>>();
  const ask = (item: PlanItem) => {
    const request = fetchOne(item).then((outcome) => {
      asking.delete(request);
      pacing.settle(item, outcome);
      if (outcome === 'refused') refusedBefore?.set(item.key, now.getTime());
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
  const left = toAsk.length - pacing.asked;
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
