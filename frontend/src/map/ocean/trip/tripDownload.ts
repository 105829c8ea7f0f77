// Downloads a trip's plan into the offline cache, pinned until the trip's last day,
// six requests at a time. Items stored fresh are skipped with one look-up of all keys,
// so a second run fetches only what failed or went stale.
import { dataTokenHeader } from '../../../http/dataToken';
import type { CacheEntry, OfflineCache } from '../offline/offlineCache';
import { openCache } from '../offline/openCache';
import { isNetworkFailure } from '../oceanClient';
import { localDay, planItems, tripWindow, type PlanItem, type TripPlan } from './tripPlan';

export const DOWNLOAD_WORKERS = 6;
// Data of a day still to come is a forecast that the host renews: stored less than
// 6 hours ago it counts as fresh.
const FORECAST_FRESH_MS = 6 * 3_600_000;

export interface TripProgress {
  done: number;
  total: number;
  bytes: number;
  failed: number;
}

export interface DownloadOptions {
  signal?: AbortSignal;
  onProgress?: (progress: TripProgress) => void;
  // The background run: a network error ends it (the next attempt comes soon enough).
  quiet?: boolean;
  now?: () => Date;
  cache?: () => Promise<OfflineCache>;
  fetch?: typeof fetch;
}

export function isFresh(entry: Pick<CacheEntry, 'time' | 'savedAt'>, now: Date): boolean {
  return entry.time <= localDay(now) || now.getTime() - entry.savedAt < FORECAST_FRESH_MS;
}

export async function downloadTrip(plan: TripPlan, options: DownloadOptions = {}): Promise<TripProgress> {
  const now = (options.now ?? (() => new Date()))();
  const cache = await (options.cache ?? openCache)();
  const get = options.fetch ?? ((input, init) => fetch(input, init));
  const items = planItems(plan, now);
  // Kept past the 240-hour age rule until the trip's last day has gone by.
  const pin = { tripEnd: tripWindow(plan.days, now).at(-1)! };
  const known = await cache.knownEntries(
    items.map((item) => item.key),
    (entry) => isFresh(entry, now),
  );
  const todo = items.filter((item) => !known.has(item.key));
  await cache.pinEntries(known, pin);
  const progress: TripProgress = {
    done: items.length - todo.length,
    total: items.length,
    bytes: 0,
    failed: 0,
  };
  options.onProgress?.({ ...progress });

  let next = 0;
  let stopped = false;
  const aborted = () => options.signal?.aborted === true;

  const fetchOne = async (item: PlanItem) => {
    try {
      const response = await get(item.url, {
        method: 'GET',
        signal: options.signal,
        headers: dataTokenHeader(item.url),
      });
      if (!response.ok) {
        progress.failed += 1;
      } else if (item.kind === 'tile') {
        const bytes = await response.arrayBuffer();
        await cache.storeValueTile(item.url, bytes, pin);
        progress.bytes += bytes.byteLength;
      } else {
        const text = await response.text();
        await cache.storeOceanAnswer(item.url, JSON.parse(text) as unknown, pin);
        progress.bytes += text.length;
      }
    } catch (error) {
      if (aborted()) return false;
      progress.failed += 1;
      if (options.quiet && isNetworkFailure(error)) stopped = true;
    }
    return true;
  };

  const worker = async () => {
    while (!stopped && !aborted() && next < todo.length) {
      const item = todo[next++];
      if (await fetchOne(item)) {
        progress.done += 1;
        options.onProgress?.({ ...progress });
      }
    }
  };
  await Promise.all(Array.from({ length: Math.min(DOWNLOAD_WORKERS, todo.length) }, worker));

  await cache.trimCache();
  cache.notifyCacheChange();
  return { ...progress };
}
