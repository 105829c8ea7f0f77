// The automatic trip download: while the page is online, the layers that are on are
// kept downloaded around the boat for today and the next two days, at most once in
// 6 hours. The user switches it off under "pelora.offline.auto". An attempt that left
// something to fetch again is followed by another 15 minutes later, so each one is a
// quiet run (`downloadTrip`, paced by `tripPacing.ts`): whatever keeps failing, the host
// or the network in front of it, an attempt costs a few requests, and what failed at one
// attempt (an item, a layer's tiles or documents) is asked after all the rest at the
// next, so a part that fails every time keeps nothing else from coming. What the host
// refused for good is not asked again for as long as a complete run would wait.
import { isBox } from '../../region';
import { automaticDownloadAllowed } from '../mapDataHost';
import { isOffline } from '../networkState';
import type { Bbox } from '../oceanUrls';
import { downloadTrip, type TripProgress } from './tripDownload';
import { clipBox } from '../engine/mapUtils';
import type { TripPlan } from './tripPlan';

export const AUTO_KEY = 'pelora.offline.auto';
export const AUTO_AT_KEY = 'pelora.offline.autoAt';
export const TRIP_AREA_KEY = 'pelora.offline.tripArea';
export const FIRST_ATTEMPT_MS = 2 * 60_000;
export const ATTEMPT_EVERY_MS = 15 * 60_000;
export const RUN_EVERY_MS = 6 * 3_600_000;
export const AUTO_DAYS = 3;
const BOAT_MARGIN_DEG = 2.5;
const BOAT_FIX_MAX_AGE_MS = 6 * 3_600_000;

const listeners = new Set<() => void>();

function read(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

function write(key: string, value: string): void {
  try {
    localStorage.setItem(key, value);
  } catch {
    // A refused storage keeps the setting for this session only.
  }
}

export function isBackgroundDownloadOn(): boolean {
  return read(AUTO_KEY) !== 'off';
}

export function setBackgroundDownload(on: boolean): void {
  write(AUTO_KEY, on ? 'on' : 'off');
  for (const listener of [...listeners]) listener();
}

export function subscribeBackgroundDownload(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

// The last box the user downloaded a trip for, or null.
export function lastTripArea(): Bbox | null {
  try {
    const value = JSON.parse(read(TRIP_AREA_KEY) ?? 'null') as unknown;
    return isBox(value) ? value : null;
  } catch {
    return null;
  }
}

export function rememberTripArea(box: Bbox): void {
  write(TRIP_AREA_KEY, JSON.stringify(box));
}

export interface AutomaticArea {
  region: Bbox;
  boat?: { lon: number; lat: number; at: number } | null;
  lastTrip?: Bbox | null;
  view?: Bbox | null;
  now: number;
}

// Around the boat when it reported its position in the last 6 hours, else the last
// trip's box, else the view, else the whole region; always inside the region.
export function automaticArea({ region, boat, lastTrip, view, now }: AutomaticArea): Bbox {
  const candidates: (Bbox | null | undefined)[] = [
    boat && now - boat.at < BOAT_FIX_MAX_AGE_MS
      ? [
          boat.lon - BOAT_MARGIN_DEG,
          boat.lat - BOAT_MARGIN_DEG,
          boat.lon + BOAT_MARGIN_DEG,
          boat.lat + BOAT_MARGIN_DEG,
        ]
      : null,
    lastTrip,
    view,
  ];
  for (const box of candidates) {
    const inside = box ? clipBox(box, region) : null;
    if (inside) return inside;
  }
  return region;
}

// A run is complete when every item was processed and each one not stored was refused
// by the host for good, at this attempt or within the 6 hours before. Anything else is
// tried again at the next attempt: a full or unusable storage, a cut link or the network
// answering in the host's place, the host failing (its 5xx) or saying "not now" (timed
// out, asking for time, or not taking a data token that may be renewed by then), and the
// items a run left unasked when it paused a layer's tiles or documents, or ended early.
function isComplete(progress: TripProgress): boolean {
  return progress.done === progress.total && progress.failed === progress.refused;
}

export interface BackgroundOptions {
  download?: typeof downloadTrip;
  offline?: () => boolean;
  clock?: () => number;
}

// Runs the planner's plan 2 minutes after start and then every 15 minutes, when it is
// due; the returned function stops the timers and a running attempt.
export function startBackgroundDownload(
  planner: () => TripPlan | null,
  { download = downloadTrip, offline = isOffline, clock = Date.now }: BackgroundOptions = {},
): () => void {
  let running: AbortController | null = null;
  let stopped = false;
  // The keys of the items that failed at earlier attempts, asked after the others.
  const failedBefore = new Set<string>();
  // The keys of the items the host refused for good, with the time of the refusal: not
  // asked again until a complete run would come again, so a refusal neither costs
  // requests at every attempt nor keeps a run from counting complete.
  const refusedBefore = new Map<string, number>();
  // Switched off, the automatic download keeps nothing of its own.
  const unsubscribe = subscribeBackgroundDownload(() => {
    if (isBackgroundDownloadOn()) return;
    failedBefore.clear();
    refusedBefore.clear();
  });

  const attempt = async () => {
    if (running || stopped || !automaticDownloadAllowed() || !isBackgroundDownloadOn() || offline()) return;
    const last = Number(read(AUTO_AT_KEY));
    if (Number.isFinite(last) && last > 0 && clock() - last < RUN_EVERY_MS) return;
    const plan = planner();
    if (!plan || plan.entries.length === 0) return;
    for (const [key, at] of refusedBefore) if (clock() - at >= RUN_EVERY_MS) refusedBefore.delete(key);
    const controller = new AbortController();
    running = controller;
    try {
      const progress: TripProgress = await download(plan, {
        signal: controller.signal,
        quiet: true,
        failedBefore,
        refusedBefore,
        // The refusals' times and their forgetting read one clock.
        now: () => new Date(clock()),
      });
      if (!controller.signal.aborted && isComplete(progress)) write(AUTO_AT_KEY, String(clock()));
    } catch (error) {
      console.warn('[offline] background download', error);
    } finally {
      if (running === controller) running = null;
    }
  };

  let every: ReturnType<typeof setInterval> | null = null;
  const first = setTimeout(() => {
    void attempt();
    every = setInterval(() => void attempt(), ATTEMPT_EVERY_MS);
  }, FIRST_ATTEMPT_MS);

  return () => {
    stopped = true;
    unsubscribe();
    clearTimeout(first);
    if (every) clearInterval(every);
    running?.abort();
    running = null;
  };
}
