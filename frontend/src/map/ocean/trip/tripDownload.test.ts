// @vitest-environment node
// The trip download into a real IndexedDB (fake-indexeddb): against the stand-in
// map-data host for the addresses the planner makes, and against scripted answers for
// failures, stops and the trip rule.
import { IDBFactory } from 'fake-indexeddb';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';

import { onTokenRefused } from '../../../http/dataToken';
import { configureMapDataHost } from '../mapDataHost';
import { isOffline, noteNetworkSuccess, onNetworkBack } from '../networkState';
import { OfflineCache, openDatabase } from '../offline/offlineCache';
import { startStandin, type Standin } from '../testing/standin.mjs';
import { testLayerSpec } from '../testing/layerSpec';
import type { OceanCatalog } from '../types';
import { quotaDatabase } from '../testing/quotaDatabase';
import { rgbaPng } from '../testing/pngTile';
import { DOWNLOAD_WORKERS, downloadTrip, type TripProgress } from './tripDownload';
import { tripOutcome } from './tripOutcome';
import { planItems, type TripPlan } from './tripPlan';

const HOUR = 3_600_000;
const DAY = 24 * HOUR;

async function freshCache(clock: { now: number }) {
  return new OfflineCache(await openDatabase(new IDBFactory()), { now: () => clock.now });
}

// A fetch that counts its calls and answers each by the script.
function scripted(answer: (url: string, call: number) => Response | Promise<Response>) {
  const calls: string[] = [];
  const fetch = (async (input: RequestInfo | URL) => {
    const url = String(input);
    calls.push(url);
    return answer(url, calls.length);
  }) as typeof globalThis.fetch;
  return { fetch, calls };
}

// A value tile of the trip's size, 256 × 256 pixels, in a file of 1000 bytes.
const TILE = await rgbaPng(256, 256, new Uint8Array(256 * 256 * 4).fill(255), 1000);
const tileResponse = () => new Response(TILE.slice(0), { status: 200 });
// What the network in front of the host may answer in its place.
const BLANK = await rgbaPng(1, 1, [255, 255, 255, 0]);
const PAGE = '<html><body>Sign in to the marina Wi-Fi</body></html>';
const IN_THE_HOSTS_PLACE: [string, () => Response][] = [
  ['a sign-in page with 200', () => new Response(PAGE, { status: 200 })],
  ['a proxy’s 403 page', () => new Response(PAGE, { status: 403, statusText: 'Forbidden' })],
  ['a proxy asking for its sign-in (407)', () => new Response('', { status: 407 })],
  [
    'a filter’s JSON 403',
    () => new Response('{"error":"blocked"}', { status: 403, statusText: 'Forbidden' }),
  ],
  ['an image filter’s 1 × 1 picture', () => new Response(BLANK.slice(0), { status: 200 })],
];

describe('a trip download from the stand-in host', () => {
  let standin: Standin;
  let catalog: OceanCatalog;

  beforeAll(async () => {
    standin = await startStandin();
    configureMapDataHost(standin.base);
    catalog = (await (await fetch(`${standin.base}/api/ocean/catalog`)).json()) as OceanCatalog;
  });
  afterAll(() => standin?.stop());

  it('stores every planned item pinned until the trip’s end, and a second run fetches nothing', async () => {
    const now = new Date();
    const specs = Object.fromEntries(catalog.layers.map((l) => [l.id, l]));
    const plan: TripPlan = {
      bbox: [109.5, 10.5, 110.5, 11.5],
      entries: [
        { uid: 'sst', layerId: 'ocean-temp-depth', presentation: 'color', visible: true },
        { uid: 'cur', layerId: 'ocean-currents', presentation: 'arrow', visible: true, density: 3 },
        { uid: 'iso', layerId: 'ocean-temp-depth', presentation: 'isoline', visible: true },
      ],
      specs,
      depth: 0,
      days: 1,
    };
    const clock = { now: now.getTime() };
    const cache = await freshCache(clock);
    const seen: TripProgress[] = [];
    const first = await downloadTrip(plan, { cache: async () => cache, onProgress: (p) => seen.push(p) });
    const items = planItems(plan, now);
    expect(first).toMatchObject({ done: items.length, total: items.length, failed: 0 });
    expect(first.bytes).toBeGreaterThan(0);
    expect(seen.map((p) => p.done)).toEqual(Array.from({ length: items.length + 1 }, (_, i) => i));
    const entries = await cache.listEntries();
    expect(entries.length).toBe(items.length);
    expect(entries.every((e) => e.pinned === true && typeof e.tripEnd === 'string')).toBe(true);
    expect(
      await cache.knownEntries(
        items.map((i) => i.key),
        () => true,
      ),
    ).toEqual(new Set(items.map((i) => i.key)));

    const counting = scripted(tileResponse);
    const second = await downloadTrip(plan, { cache: async () => cache, fetch: counting.fetch });
    expect(second).toMatchObject({ done: items.length, total: items.length, bytes: 0, failed: 0 });
    expect(counting.calls).toEqual([]);
  });
});

describe('a trip download', () => {
  configureMapDataHost('http://127.0.0.1:9');
  const NOW = new Date(2026, 5, 10, 12);
  const specs = { sst: testLayerSpec('sst', { times: ['2026-06-10', '2026-06-11'], maxNativeZoom: 6 }) };
  const plan: TripPlan = {
    bbox: [100, 5, 120, 20],
    entries: [{ uid: 'a', layerId: 'sst', presentation: 'color', visible: true, zoomValues: false }],
    specs,
    days: 3,
  };
  const total = planItems(plan, NOW).length;

  it('counts refused items as failed and goes on', async () => {
    const cache = await freshCache({ now: NOW.getTime() });
    const host = scripted((_, call) =>
      call % 2 === 0 ? new Response('{"detail":"busy"}', { status: 503 }) : tileResponse(),
    );
    const result = await downloadTrip(plan, { cache: async () => cache, fetch: host.fetch, now: () => NOW });
    expect(result.done).toBe(total);
    expect(result.failed).toBe(Math.floor(total / 2));
    expect((await cache.listEntries()).length).toBe(total - result.failed);
  });

  // A run behind a network that answers so, into a fresh cache.
  async function behind(answer: Parameters<typeof scripted>[0], quiet = false) {
    const cache = await freshCache({ now: NOW.getTime() });
    const host = scripted(answer);
    const result = await downloadTrip(plan, {
      cache: async () => cache,
      fetch: host.fetch,
      now: () => NOW,
      quiet,
    });
    return { result, calls: host.calls, entries: await cache.listEntries() };
  }

  it.each<[string, () => Promise<Response> | Response]>([
    ['a network error', () => Promise.reject(new TypeError('Load failed'))],
    ...IN_THE_HOSTS_PLACE,
  ])('in the background, stops at %s to two requests in a row, but not at one', async (_, answer) => {
    const always = await behind(answer, true);
    expect(always.result).toMatchObject({ done: 2, failed: 2 });
    expect(always.calls).toHaveLength(2);
    expect(always.entries).toEqual([]);
    // One address blocked (or one request lost) keeps nothing back.
    const once = await behind((_, call) => (call === 1 ? answer() : tileResponse()), true);
    expect(once.calls).toHaveLength(total);
    expect(once.result).toMatchObject({ done: total, failed: 1 });
    expect(once.entries).toHaveLength(total - 1);
  });

  it('in the background, goes on past one item’s failure and one refused for good', async () => {
    const { result, calls, entries } = await behind((_, call) => {
      if (call === 1) return new Response('{"detail":"boom"}', { status: 500 });
      if (call === 2) return new Response('{"detail":"no data"}', { status: 404 });
      return tileResponse();
    }, true);
    expect(calls).toHaveLength(total);
    expect(result).toMatchObject({ done: total, failed: 2, refused: 1 });
    expect(entries).toHaveLength(total - 2);
  });

  it.each(IN_THE_HOSTS_PLACE)(
    'started by hand, judges every item and says why none was saved behind %s',
    async (_, answer) => {
      const { result, calls, entries } = await behind(answer);
      expect(calls).toHaveLength(total);
      expect(result).toMatchObject({ done: total, failed: total, unreadable: total, refused: 0 });
      expect(entries).toEqual([]);
      expect(tripOutcome(result, 0, 'en')).toEqual({
        type: 'error',
        title: 'Nothing was saved for the trip.',
        detail: `${total} parts were not saved: what came back was not map data (a sign-in or filter page of this network may have answered). Sign in to the network or use another connection, then try again.`,
      });
    },
  );

  it('counts what the host refused for good apart from what it could not serve now', async () => {
    const cache = await freshCache({ now: NOW.getTime() });
    const statuses = [404, 503, 429, 500, 401];
    const host = scripted((_, call) =>
      call <= statuses.length
        ? new Response('{"detail":"no"}', { status: statuses[call - 1] })
        : tileResponse(),
    );
    const result = await downloadTrip(plan, { cache: async () => cache, fetch: host.fetch, now: () => NOW });
    expect(result).toMatchObject({ done: total, failed: 5, refused: 1, unreadable: 0 });
  });

  // What each answer to every item makes of the run's counts, and whether the page
  // counts as offline after it.
  const hostSays = (status: number) => () =>
    new Response('{"detail":"no"}', { status, headers: { 'content-type': 'application/json' } });
  const none = { failed: 0, refused: 0, unreadable: 0 };
  const counts = {
    stored: none,
    failed: { ...none, failed: total },
    refused: { ...none, failed: total, refused: total },
    unreadable: { ...none, failed: total, unreadable: total },
  };
  type Row = [string, keyof typeof counts, boolean, () => Response | Promise<Response>];
  it.each<Row>([
    ['the host’s data', 'stored', false, tileResponse],
    ...[500, 503, 401, 408, 429].map((status): Row => [
      `the host’s ${status}`,
      'failed',
      false,
      hostSays(status),
    ]),
    ...[403, 404, 422].map((status): Row => [`the host’s ${status}`, 'refused', false, hostSays(status)]),
    ['a page', 'unreadable', false, () => new Response(PAGE, { status: 200 })],
    ['an empty answer', 'unreadable', false, () => new Response('', { status: 200 })],
    [
      'JSON of another shape',
      'unreadable',
      false,
      () => new Response('{"error":"blocked"}', { status: 403 }),
    ],
    ['a cut link', 'failed', true, () => Promise.reject(new TypeError('Load failed'))],
  ])(
    'started by hand, counts %s to every item as %s (offline after it: %s)',
    async (_, kind, offline, answer) => {
      noteNetworkSuccess();
      const { result, calls } = await behind(answer);
      expect(calls).toHaveLength(total);
      expect(result).toMatchObject({ done: total, ...counts[kind] });
      expect(isOffline()).toBe(offline);
      noteNetworkSuccess();
    },
  );

  // The keeper hears of the host's 401 from the trip too: nothing else may be asking.
  it.each([
    [401, true],
    [500, false],
    [403, false],
  ])('with every item answered by the host’s %i, tells the token keeper: %s', async (status, told) => {
    const refused = vi.fn();
    const unsubscribe = onTokenRefused(refused);
    await behind(hostSays(status));
    unsubscribe();
    expect(refused.mock.calls.length > 0).toBe(told);
    noteNetworkSuccess();
  });

  it.each([false, true])(
    'tells the page the host is back when its data comes after a cut link (quiet: %s)',
    async (quiet) => {
      noteNetworkSuccess();
      const back = vi.fn();
      const unsubscribe = onNetworkBack(back);
      const { result } = await behind(
        (_, call) => (call === 1 ? Promise.reject(new TypeError('Load failed')) : tileResponse()),
        quiet,
      );
      unsubscribe();
      expect(result).toMatchObject({ done: total, failed: 1 });
      expect(back).toHaveBeenCalledTimes(1);
      expect(isOffline()).toBe(false);
    },
  );

  // A run started by hand sends six at once; the quiet one waits for the first answer,
  // then sends six at once too.
  it.each([
    [false, 2],
    [true, 1],
  ])(
    'asks up to six items at a time (quiet: %s; in flight as the second goes: %i)',
    async (quiet, second) => {
      let inFlight = 0;
      // The requests in flight as each one goes, itself included.
      const seen: number[] = [];
      const { result } = await behind(async () => {
        seen.push(++inFlight);
        await new Promise((resolve) => setTimeout(resolve, 1));
        inFlight -= 1;
        return tileResponse();
      }, quiet);
      expect(result).toMatchObject({ done: total, failed: 0 });
      expect(seen.slice(0, 2)).toEqual([1, second]);
      expect(Math.max(...seen)).toBe(DOWNLOAD_WORKERS);
    },
  );

  it('a stop by the user counts nothing after it', async () => {
    const cache = await freshCache({ now: NOW.getTime() });
    const controller = new AbortController();
    const aborting = scripted((_, call) => {
      if (call === 3) controller.abort();
      return controller.signal.aborted
        ? Promise.reject(new DOMException('aborted', 'AbortError'))
        : tileResponse();
    });
    const stopped = await downloadTrip(plan, {
      cache: async () => cache,
      fetch: aborting.fetch,
      now: () => NOW,
      signal: controller.signal,
    });
    expect(stopped.failed).toBe(0);
    expect(stopped.done).toBeLessThan(total);
  });

  it('keeps data it found already stored until the trip’s last day, past the 240-hour rule', async () => {
    const clock = { now: NOW.getTime() - 9 * DAY };
    const cache = await freshCache(clock);
    // Nine days ago, seen online (unpinned): yesterday's day is fresh, so the trip
    // does not fetch it again.
    const old = {
      ...plan,
      specs: { sst: testLayerSpec('sst', { times: ['2026-06-09'], maxNativeZoom: 4 }) },
    };
    const [item] = planItems(old, NOW);
    await cache.storeValueTile(item.url, new ArrayBuffer(10));
    clock.now = NOW.getTime();
    const host = scripted(tileResponse);
    await downloadTrip(old, { cache: async () => cache, fetch: host.fetch, now: () => NOW });
    expect(host.calls).not.toContain(item.url);

    // Two days later at sea, 11 days after it was stored: still there.
    await cache.trimCache(NOW.getTime() + 2 * DAY);
    expect((await cache.knownEntries([item.key], () => true)).has(item.key)).toBe(true);
    // Once the trip is over it goes.
    await cache.trimCache(NOW.getTime() + 3 * DAY);
    expect((await cache.knownEntries([item.key], () => true)).has(item.key)).toBe(false);
  });
  it('counts only what was stored once the storage runs out mid-trip, and fetches no more', async () => {
    const db = quotaDatabase((await openDatabase(new IDBFactory()))!, 5500);
    const cache = new OfflineCache(db, { now: () => NOW.getTime() });
    const host = scripted(tileResponse);
    const result = await downloadTrip(plan, { cache: async () => cache, fetch: host.fetch, now: () => NOW });
    expect(result).toEqual({
      done: total,
      total,
      bytes: 5000,
      failed: total - 5,
      storageFull: total - 5,
      storageUnavailable: 0,
      unreadable: 0,
      refused: 0,
    });
    expect((await cache.listEntries()).length).toBe(5);
    // The workers in flight when the first write failed, no more.
    expect(host.calls.length).toBeLessThanOrEqual(5 + 6);
    expect(tripOutcome(result, 0, 'en')).toEqual({
      type: 'warning',
      title: `Downloaded 0.0 MB; ${total - 5} parts were not saved`,
      detail: `${total - 5} parts were not saved: the space for offline data on this computer is full. Delete downloaded data or free disk space, then try again.`,
    });
  });

  it('without IndexedDB fetches nothing and says that nothing can be stored', async () => {
    const cache = new OfflineCache(await openDatabase(undefined));
    const host = scripted(tileResponse);
    const seen: TripProgress[] = [];
    const result = await downloadTrip(plan, {
      cache: async () => cache,
      fetch: host.fetch,
      now: () => NOW,
      onProgress: (p) => seen.push(p),
    });
    expect(host.calls).toEqual([]);
    // The dialog takes the first report's count as the items found stored: none here.
    expect(seen.map((p) => p.done)).toEqual([0, total]);
    expect(result).toEqual({
      done: total,
      total,
      bytes: 0,
      failed: total,
      storageFull: 0,
      storageUnavailable: total,
      unreadable: 0,
      refused: 0,
    });
    expect(tripOutcome(result, seen[0].done, 'vi')).toEqual({
      type: 'error',
      title: 'Chưa lưu được dữ liệu nào cho chuyến đi.',
      detail: `${total} phần không lưu được vì máy này hiện không lưu được dữ liệu ngoại tuyến.`,
    });
  });

  it('fetches again an item that a trim running beside it removed, instead of counting it', async () => {
    const clock = { now: NOW.getTime() - 11 * DAY };
    const cache = await freshCache(clock);
    const [item] = planItems(plan, NOW);
    await cache.storeValueTile(item.url, new ArrayBuffer(10));
    clock.now = NOW.getTime();
    // The trim of a parallel download lands just before this one pins what it found.
    const racing: OfflineCache = Object.assign(Object.create(cache) as OfflineCache, {
      pinEntries: async (...args: Parameters<OfflineCache['pinEntries']>) => {
        await cache.trimCache(NOW.getTime());
        return cache.pinEntries(...args);
      },
    });
    const host = scripted(tileResponse);
    const result = await downloadTrip(plan, { cache: async () => racing, fetch: host.fetch, now: () => NOW });
    expect(host.calls).toContain(item.url);
    expect(result).toMatchObject({ done: total, failed: 0 });
    expect((await cache.knownEntries([item.key], () => true)).has(item.key)).toBe(true);
  });

  it.each([
    [{ failed: 0 }, 0, { type: 'success', title: 'Downloaded 1.2 MB for the trip' }],
    [
      { failed: 2 },
      0,
      { type: 'warning', title: 'Downloaded 1.2 MB; 2 parts failed, try again on a better connection' },
    ],
    [{ failed: 4 }, 6, { type: 'error', title: 'Download failed. Check the network and try again.' }],
    [
      { failed: 3, storageUnavailable: 1 },
      0,
      {
        type: 'warning',
        title: 'Downloaded 1.2 MB; 3 parts were not saved',
        detail:
          '1 part was not saved: this computer cannot store offline data at the moment. 2 parts could not be downloaded; try again on a better connection.',
      },
    ],
    [
      { failed: 4, unreadable: 4 },
      6,
      {
        type: 'error',
        title: 'Nothing was saved for the trip.',
        detail:
          '4 parts were not saved: what came back was not map data (a sign-in or filter page of this network may have answered). Sign in to the network or use another connection, then try again.',
      },
    ],
  ])('ending with %j of 10 (%i found stored) says %j', (more, known, expected) => {
    const result = {
      done: 10,
      total: 10,
      bytes: 1_234_567,
      storageFull: 0,
      storageUnavailable: 0,
      unreadable: 0,
      refused: 0,
      ...more,
    };
    expect(tripOutcome(result, known, 'en')).toEqual(expected);
  });
});
