import { IDBFactory } from 'fake-indexeddb';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { configureMapDataHost, loadMapDataHost } from '../mapDataHost';
import { OfflineCache, openDatabase } from '../offline/offlineCache';
import { testLayerSpec } from '../testing/layerSpec';
import { rgbaPng } from '../testing/pngTile';
import type { Bbox } from '../oceanUrls';
import {
  ATTEMPT_EVERY_MS,
  AUTO_AT_KEY,
  automaticArea,
  FIRST_ATTEMPT_MS,
  isBackgroundDownloadOn,
  setBackgroundDownload,
  startBackgroundDownload,
  subscribeBackgroundDownload,
} from './backgroundDownload';
import { downloadTrip, type TripProgress } from './tripDownload';
import { planItems, type PlanItem, type TripPlan } from './tripPlan';

// An image filter's picture in a blocked tile's place.
const BLANK = await rgbaPng(1, 1, [255, 255, 255, 0]);
const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const PLAN: TripPlan = {
  bbox: [105, 8, 110, 12],
  entries: [{ uid: 'a', layerId: 'sst', presentation: 'color' }],
  specs: {},
  days: 3,
};
const complete: TripProgress = {
  done: 4,
  total: 4,
  bytes: 10,
  failed: 0,
  storageFull: 0,
  storageUnavailable: 0,
  unreadable: 0,
  refused: 0,
};

function harness(result: () => Promise<TripProgress> = async () => complete, offline = false) {
  const download = vi.fn<
    (
      plan: TripPlan,
      options: { signal?: AbortSignal; quiet?: boolean; failedBefore?: Set<string> },
    ) => Promise<TripProgress>
  >(() => result());
  const state = { offline };
  const stop = startBackgroundDownload(() => PLAN, {
    download: download as never,
    offline: () => state.offline,
    clock: Date.now,
  });
  return { download, stop, state };
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date(2026, 5, 10, 8));
  localStorage.clear();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('the automatic download', () => {
  it('runs 2 minutes after start, quietly, then not again for 6 hours after a complete run', async () => {
    const { download, stop } = harness();
    await vi.advanceTimersByTimeAsync(FIRST_ATTEMPT_MS - 1);
    expect(download).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(download).toHaveBeenCalledTimes(1);
    expect(download.mock.calls[0][1].quiet).toBe(true);
    expect(localStorage.getItem(AUTO_AT_KEY)).toBe(String(Date.now()));
    await vi.advanceTimersByTimeAsync(6 * HOUR - 2 * MINUTE);
    expect(download).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(15 * MINUTE);
    expect(download).toHaveBeenCalledTimes(2);
    stop();
  });

  it('switched off fetches nothing; switched on again it runs at the next 15-minute tick', async () => {
    const heard = vi.fn();
    const unsubscribe = subscribeBackgroundDownload(heard);
    setBackgroundDownload(false);
    expect(isBackgroundDownloadOn()).toBe(false);
    expect(heard).toHaveBeenCalledTimes(1);
    const { download, stop } = harness();
    await vi.advanceTimersByTimeAsync(FIRST_ATTEMPT_MS + 2 * ATTEMPT_EVERY_MS);
    expect(download).not.toHaveBeenCalled();
    setBackgroundDownload(true);
    await vi.advanceTimersByTimeAsync(ATTEMPT_EVERY_MS);
    expect(download).toHaveBeenCalledTimes(1);
    stop();
    unsubscribe();
  });

  it('forgets what failed at earlier attempts when switched off', async () => {
    const { download, stop } = harness();
    download.mockImplementation(async (_plan, options) => {
      options.failedBefore?.add('an item that failed');
      return { ...complete, failed: 1 };
    });
    await vi.advanceTimersByTimeAsync(FIRST_ATTEMPT_MS);
    const memory = download.mock.calls[0][1].failedBefore;
    expect(memory).toEqual(new Set(['an item that failed']));
    setBackgroundDownload(false);
    expect(memory?.size).toBe(0);
    setBackgroundDownload(true);
    stop();
  });

  it('stays off for a run started with it held off, whatever the stored switch says', async () => {
    await loadMapDataHost(async () => ({ baseUrl: 'http://127.0.0.1:9', offlineAuto: false }) as never);
    const { download, stop } = harness();
    await vi.advanceTimersByTimeAsync(FIRST_ATTEMPT_MS + ATTEMPT_EVERY_MS);
    expect(isBackgroundDownloadOn()).toBe(true);
    expect(download).not.toHaveBeenCalled();
    stop();
    await loadMapDataHost(async () => ({ baseUrl: 'http://127.0.0.1:9', offlineAuto: true }) as never);
  });

  it('waits while offline, and tries again after a run that did not finish', async () => {
    const { download, stop, state } = harness(async () => ({ ...complete, done: 2 }), true);
    await vi.advanceTimersByTimeAsync(FIRST_ATTEMPT_MS);
    expect(download).not.toHaveBeenCalled();
    state.offline = false;
    await vi.advanceTimersByTimeAsync(ATTEMPT_EVERY_MS);
    expect(download).toHaveBeenCalledTimes(1);
    expect(localStorage.getItem(AUTO_AT_KEY)).toBeNull();
    await vi.advanceTimersByTimeAsync(ATTEMPT_EVERY_MS);
    expect(download).toHaveBeenCalledTimes(2);
    stop();
  });

  it.each([
    ['the storage was full', { failed: 4, storageFull: 4 }],
    ['the storage could not be used', { failed: 4, storageUnavailable: 4 }],
    ['answers were not the host’s data', { failed: 1, unreadable: 1 }],
    ['every item met the host unavailable (5xx)', { failed: 4 }],
    ['the host refused some for good and could not serve one now', { failed: 3, refused: 2 }],
  ])('does not count a run as complete when %s', async (_, more) => {
    const { download, stop } = harness(async () => ({ ...complete, ...more }));
    await vi.advanceTimersByTimeAsync(FIRST_ATTEMPT_MS);
    expect(download).toHaveBeenCalledTimes(1);
    expect(localStorage.getItem(AUTO_AT_KEY)).toBeNull();
    await vi.advanceTimersByTimeAsync(ATTEMPT_EVERY_MS);
    expect(download).toHaveBeenCalledTimes(2);
    stop();
  });

  it('counts a run as complete when all it did not store the host refused for good', async () => {
    const { download, stop } = harness(async () => ({ ...complete, failed: 2, refused: 2 }));
    await vi.advanceTimersByTimeAsync(FIRST_ATTEMPT_MS);
    expect(download).toHaveBeenCalledTimes(1);
    expect(localStorage.getItem(AUTO_AT_KEY)).toBe(String(Date.now()));
    stop();
  });

  // The real download against scripted answers, its cache in a fake IndexedDB that runs
  // on the real event loop. Two layers over three days; whatever the host or the network
  // in front of it does not refuse, the host answers with its data.
  describe('against scripted answers', () => {
    const START = new Date(2026, 5, 10, 8);
    const days = ['2026-06-10', '2026-06-11', '2026-06-12'];
    const plan: TripPlan = {
      bbox: PLAN.bbox,
      entries: [
        { uid: 'a', layerId: 'sst', presentation: 'color' },
        { uid: 'b', layerId: 'chl', presentation: 'color' },
      ],
      specs: {
        sst: testLayerSpec('sst', { times: days, maxNativeZoom: 6 }),
        chl: testLayerSpec('chl', { times: days, maxNativeZoom: 6 }),
      },
      days: 3,
    };
    const items = planItems(plan, START);
    const sstItems = items.filter((item) => item.layerId === 'sst').length;
    const page = (status: number) => () =>
      new Response('<html>Sign in to the marina Wi-Fi</html>', { status });
    const hostSays = (status: number, detail: string) => () =>
      new Response(JSON.stringify({ detail }), { status, headers: { 'content-type': 'application/json' } });
    const unavailable = hostSays(503, 'The map-data service is temporarily unavailable.');
    // Attempts 2 minutes after start and every 15 minutes: 8 within two hours.
    const TWO_HOURS_OF_ATTEMPTS = 8;

    // Outside the web view the tiles are decoded in code, which reads the PNG through a
    // blob's stream: jsdom's blobs have none, the web view's and Node's (the one fetch
    // answers with) do.
    beforeEach(async () => vi.stubGlobal('Blob', (await new Response('').blob()).constructor));
    afterEach(() => vi.unstubAllGlobals());

    // The automatic download over the scripted answers (`answer` gives undefined where the
    // host serves its data), into a fresh cache.
    async function automatic(answer: (url: string) => Response | undefined) {
      vi.useRealTimers();
      vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date'] });
      vi.setSystemTime(START);
      configureMapDataHost('http://127.0.0.1:9');
      const tile = await rgbaPng(256, 256, new Uint8Array(256 * 256 * 4).fill(255));
      const cache = new OfflineCache(await openDatabase(new IDBFactory()));
      // The cache's keys and the addresses hold the host's address.
      const planned = planItems(plan, START);
      const keys = planned.map((item) => item.key);
      const run = {
        items: planned,
        // The requests of each attempt.
        asked: [] as number[],
        answering: answer,
        stop: () => {},
        // The number of the plan's items stored.
        stored: async () => (await cache.knownEntries(keys, () => true)).size,
        // The next attempt, to its end.
        attempt: async () => {
          await vi.advanceTimersByTimeAsync(runs.length === 0 ? FIRST_ATTEMPT_MS : ATTEMPT_EVERY_MS);
          await runs.at(-1);
        },
      };
      const runs: Promise<TripProgress>[] = [];
      run.stop = startBackgroundDownload(() => plan, {
        download: (p, options) => {
          const attempt = run.asked.push(0) - 1;
          const download = downloadTrip(p, {
            ...options,
            cache: async () => cache,
            fetch: (async (input: RequestInfo | URL) => {
              const url = String(input);
              run.asked[attempt] += 1;
              return (
                run.answering(url) ??
                (url.includes('/values/')
                  ? new Response(tile.slice(0))
                  : new Response('{"type":"FeatureCollection","features":[]}'))
              );
            }) as typeof fetch,
          });
          runs.push(download);
          return download;
        },
        offline: () => false,
      });
      return run;
    }
    const cut = () => {
      throw new TypeError('Load failed');
    };

    it.each<[string, (url: string) => Response | undefined, number, number]>([
      // Failures of two layers in a row end an attempt, each layer's lanes (its tiles, its
      // documents) asked twice at most: five requests at the most, whatever the failure.
      ['a sign-in page with 200', page(200), 5, 5],
      ['a proxy’s 403 page', page(403), 5, 5],
      ['a cut link', cut, 5, 5],
      ['the host unavailable (503)', unavailable, 5, 5],
      ['the host asking for time (429)', hostSays(429, 'Too many requests'), 5, 5],
      ['the host not taking the data token (401)', hostSays(401, 'A valid data token is required.'), 5, 5],
      ['the host’s own 500', hostSays(500, 'The database is not available.'), 5, 5],
      // The other layer is stored at the first attempt, and stays fresh; the one
      // unavailable costs two requests a lane.
      [
        'one layer unavailable',
        (url) => (url.includes('/chl/') ? unavailable() : undefined),
        sstItems + 4,
        4,
      ],
    ])(
      'behind %s, costs few requests an attempt, counts no run, and the first attempt after the host answers again completes it',
      async (_, failing, first, most) => {
        const run = await automatic(failing);
        for (let attempt = 0; attempt < TWO_HOURS_OF_ATTEMPTS; attempt++) await run.attempt();
        expect(run.asked[0]).toBe(first);
        expect(Math.max(...run.asked.slice(1))).toBe(most);
        // Two hours of it cost less than one plan.
        expect(run.asked.reduce((sum, n) => sum + n, 0)).toBeLessThan(items.length);
        expect(localStorage.getItem(AUTO_AT_KEY)).toBeNull();

        const stored = await run.stored();
        run.answering = () => undefined;
        await run.attempt();
        expect(run.asked.at(-1)).toBe(items.length - stored);
        expect(await run.stored()).toBe(items.length);
        expect(localStorage.getItem(AUTO_AT_KEY)).toBe(String(Date.now()));
        run.stop();
      },
    );

    // One address that fails at every attempt, all else served.
    type Place = (items: PlanItem[]) => PlanItem;
    const sst = (items: PlanItem[]) => items.filter((item) => item.layerId === 'sst');
    const places: [string, Place][] = [
      ['the first of the run', (items) => items[0]],
      ['the middle of its layer', (items) => sst(items)[Math.floor(sstItems / 2)]],
      ['the first of another layer', (items) => items.find((item) => item.layerId === 'chl')!],
    ];
    const failures: [string, () => Response][] = [
      ['the host’s 504', hostSays(504, 'The data server timed out.')],
      ['the host’s 500', hostSays(500, 'Internal error')],
      ['a page', page(200)],
      ['an empty answer', () => new Response('', { status: 200 })],
    ];
    it.each(
      places.flatMap(([place, which]) => failures.map(([name, fail]) => [name, place, which, fail] as const)),
    )(
      'one item answered %s at every attempt, as %s, keeps none of the others back',
      async (_, __, which, fail) => {
        const run = await automatic(() => undefined);
        const { url } = which(run.items);
        run.answering = (asked) => (asked === url ? fail() : undefined);
        for (let attempt = 0; attempt < 3; attempt++) await run.attempt();
        expect(await run.stored()).toBe(items.length - 1);
        // Later attempts ask for it alone, and no run counts as complete.
        expect(run.asked).toEqual([items.length, 1, 1]);
        expect(localStorage.getItem(AUTO_AT_KEY)).toBeNull();
        run.stop();
      },
    );

    // A whole part that fails at every attempt, all else served: a layer a filter or the
    // host's fault keeps away, or every value tile (an image filter, the host's tile
    // renderer down) while the documents come.
    const parts: [string, (item: PlanItem) => boolean][] = [
      ['the first layer', (item) => item.layerId === 'sst'],
      ['the second layer', (item) => item.layerId === 'chl'],
      ['every value tile', (item) => item.kind === 'tile'],
    ];
    const partFailures: [string, () => Response][] = [
      ['a page', page(200)],
      ['the host’s 500', hostSays(500, 'Internal error')],
      ['a cut link', cut],
      ['a blank picture', () => new Response(BLANK.slice(0))],
    ];
    it.each(
      parts.flatMap(([part, within]) =>
        partFailures.map(([name, fail]) => [part, name, within, fail] as const),
      ),
    )(
      '%s answered %s at every attempt keeps nothing else back, and costs few requests',
      async (_, __, within, fail) => {
        const run = await automatic(() => undefined);
        const failing = new Set(run.items.filter(within).map((item) => item.url));
        run.answering = (asked) => (failing.has(asked) ? fail() : undefined);
        await run.attempt();
        expect(await run.stored()).toBe(items.length - failing.size);
        for (let attempt = 1; attempt < TWO_HOURS_OF_ATTEMPTS; attempt++) await run.attempt();
        expect(Math.max(...run.asked.slice(1))).toBeLessThanOrEqual(5);
        expect(localStorage.getItem(AUTO_AT_KEY)).toBeNull();
        run.stop();
      },
    );

    // What fails at every attempt and comes first in the plan's order, all else served:
    // the first attempt pauses its lane (two items) or ends on it (two layers), leaving
    // the rest unasked; the next asks the rest first, so only what fails is left.
    const sstTiles = (items: PlanItem[]) => sst(items).filter((item) => item.kind === 'tile');
    const ahead: [string, (items: PlanItem[]) => PlanItem[], number][] = [
      [
        'the first two tiles of the first layer',
        (items) => sstTiles(items).slice(0, 2),
        items.length - sstTiles(items).length,
      ],
      [
        'the first layer and the second layer’s tiles',
        (items) => items.filter((item) => item.layerId === 'sst' || item.kind === 'tile'),
        0,
      ],
    ];
    it.each(
      ahead.flatMap(([part, within, first]) =>
        partFailures.map(([name, fail]) => [part, name, within, first, fail] as const),
      ),
    )(
      '%s answered %s at every attempt keeps the rest back for one attempt alone',
      async (_, __, within, first, fail) => {
        const run = await automatic(() => undefined);
        const failing = new Set(within(run.items).map((item) => item.url));
        run.answering = (asked) => (failing.has(asked) ? fail() : undefined);
        const stored: number[] = [];
        for (let attempt = 0; attempt < 2; attempt++) {
          await run.attempt();
          stored.push(await run.stored());
        }
        expect(stored).toEqual([first, items.length - failing.size]);
        run.stop();
      },
    );

    // The host refuses the second layer for good (its 403 with `detail`) and answers one
    // tile of the first with its 504 at every attempt. `refusedAsked` counts the requests
    // for the refused layer at each attempt.
    async function refusedAndFailing() {
      const run = await automatic(() => undefined);
      const failing = sst(run.items)[0].url;
      const refusedAsked: number[] = [];
      run.answering = (url) => {
        if (url === failing) return hostSays(504, 'The data server timed out.')();
        if (!url.includes('/chl/')) return undefined;
        refusedAsked[run.asked.length - 1] = (refusedAsked[run.asked.length - 1] ?? 0) + 1;
        return hostSays(403, 'This layer is not available to this account.')();
      };
      const attempts = async (n: number) => {
        for (let attempt = 0; attempt < n; attempt++) await run.attempt();
      };
      return { run, refusedAsked, attempts };
    }
    const refusedItems = items.length - sstItems;

    it('asks what the host refused for good once, and counts the run done once nothing else is missing', async () => {
      const { run, refusedAsked, attempts } = await refusedAndFailing();
      // Nine attempts, over two hours.
      await attempts(9);
      expect(refusedAsked.filter(Boolean)).toEqual([refusedItems]);
      expect(run.asked).toEqual([items.length, 1, 1, 1, 1, 1, 1, 1, 1]);
      expect(localStorage.getItem(AUTO_AT_KEY)).toBeNull();
      // The tile comes: the attempt asks for it alone, and the run is done.
      run.answering = (url) => (url.includes('/chl/') ? hostSays(403, 'Not available.')() : undefined);
      await attempts(1);
      expect(run.asked.at(-1)).toBe(1);
      expect(await run.stored()).toBe(sstItems);
      expect(localStorage.getItem(AUTO_AT_KEY)).toBe(String(Date.now()));
      run.stop();
    });

    it.each<[string, (attempts: (n: number) => Promise<void>) => Promise<void>, number]>([
      // Attempts come every 15 minutes while the tile fails: the 25th is 6 hours after the
      // first.
      ['6 hours later', (attempts) => attempts(22), 25],
      [
        'once the automatic download was switched off and on',
        async (attempts) => {
          setBackgroundDownload(false);
          setBackgroundDownload(true);
          await attempts(0);
        },
        3,
      ],
    ])('asks what the host refused for good again %s', async (_, meanwhile, again) => {
      const { run, refusedAsked, attempts } = await refusedAndFailing();
      await attempts(2);
      await meanwhile(attempts);
      await attempts(1);
      expect(run.asked).toHaveLength(again);
      expect(refusedAsked.flatMap((n, attempt) => (n ? [attempt + 1] : []))).toEqual([1, again]);
      expect(refusedAsked.at(-1)).toBe(refusedItems);
      run.stop();
    });
  });

  it('does not start a second run beside a running one, and stopping aborts it', async () => {
    let signal: AbortSignal | undefined;
    const { download, stop } = harness(() => new Promise(() => undefined));
    download.mockImplementation((_plan, options) => {
      signal = options.signal;
      return new Promise(() => undefined);
    });
    await vi.advanceTimersByTimeAsync(FIRST_ATTEMPT_MS + 3 * ATTEMPT_EVERY_MS);
    expect(download).toHaveBeenCalledTimes(1);
    stop();
    expect(signal?.aborted).toBe(true);
  });
});

describe('the automatic area', () => {
  const region: Bbox = [90, -2, 127, 41];
  const now = 1_000 * HOUR;
  it.each([
    [
      'around a boat heard from in the last 6 hours',
      { boat: { lon: 108, lat: 12, at: now - HOUR } },
      [105.5, 9.5, 110.5, 14.5],
    ],
    ['clipped to the region at its edge', { boat: { lon: 91, lat: 0, at: now } }, [90, -2, 93.5, 2.5]],
    [
      'the last trip when the boat is stale',
      { boat: { lon: 108, lat: 12, at: now - 7 * HOUR }, lastTrip: [100, 5, 102, 7] },
      [100, 5, 102, 7],
    ],
    ['the view without boat or trip', { view: [104, 8, 106, 9] }, [104, 8, 106, 9]],
    ['the region when the view is outside it', { view: [10, 8, 20, 9] }, region],
  ] as const)('%s', (_, more, expected) => {
    expect(automaticArea({ region, now, ...(more as object) })).toEqual(expected);
  });
});
