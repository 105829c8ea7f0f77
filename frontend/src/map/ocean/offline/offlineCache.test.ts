import { IDBFactory } from 'fake-indexeddb';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { catalogUrl, contoursUrl, samplesUrl, statsUrl, valuesTileUrl } from '../oceanUrls';
import { answerKey, nearestDay } from './cacheKeys';
import { OfflineCache, openDatabase, type CacheEntry, type CacheOptions } from './offlineCache';

const START = Date.UTC(2026, 5, 10, 12);

// A fresh database per test and a clock that moves one second per save, so "newest"
// is the order of the calls.
async function freshCache(options: CacheOptions = {}) {
  const clock = { now: START };
  const db = await openDatabase(new IDBFactory());
  const cache = new OfflineCache(db, {
    now: () => (clock.now += 1000),
    ...options,
  });
  return { cache, clock };
}

function tileUrl(
  layer: string,
  z: number,
  x: number,
  y: number,
  opts: Parameters<typeof valuesTileUrl>[1] = {},
) {
  return `https://h.example${valuesTileUrl(layer, opts)}`
    .replace('{z}', String(z))
    .replace('{x}', String(x))
    .replace('{y}', String(y));
}

async function entriesOf(cache: OfflineCache, keys: string[]): Promise<Set<string>> {
  return cache.knownEntries(keys, () => true);
}

function allEntries(cache: OfflineCache): Promise<CacheEntry[]> {
  // The private reader is the plainest view of what is stored.
  return (cache as unknown as { allEntries(db: IDBDatabase): Promise<CacheEntry[]> }).allEntries(
    (cache as unknown as { db: IDBDatabase }).db,
  );
}

afterEach(() => vi.restoreAllMocks());

describe('answer keys', () => {
  it.each([
    [catalogUrl(), 'catalog', 'catalog'],
    [
      statsUrl('ocean-sst', { bbox: [100, 5, 110, 15] }, { time: '2026-06-10T00:00', depth: 10 }),
      'stats|ocean-sst|value|10',
      'stats|ocean-sst|value|10||2026-06-10|z=|',
    ],
    [
      contoursUrl('ocean sst', {
        time: '2026-06-10',
        bbox: [100, 5, 110, 15],
        count: 8,
        smooth: 1,
        zoom: 5.04,
      }),
      'contours|ocean sst|value|',
      'contours|ocean sst|value||count=8&levels=&interval=&smooth=1|2026-06-10|z=5|100,5,110,15',
    ],
    [
      samplesUrl('ocean-currents', { time: '2026-06-10', zoom: 7, density: 3 }),
      'samples|ocean-currents|value|',
      'samples|ocean-currents|value||density=3|2026-06-10|z=7|',
    ],
  ])('%s', (url, series, key) => {
    expect(answerKey(url)).toMatchObject({ series, key });
  });

  it('takes the series of a point question from its layers, and refuses other paths', () => {
    expect(answerKey('https://h.example/api/ocean/point?lat=1&lon=2&layers=a,b')?.series).toBe(
      'point|a,b|value|',
    );
    expect(answerKey('https://h.example/api/ocean/ocean-sst/profile?lat=1')).toBeNull();
    expect(answerKey('https://h.example/api/ocean/%E0%A4/stats')).toBeNull();
    expect(answerKey('not a url')).toBeNull();
  });

  it('ignores a box that is not four finite numbers', () => {
    expect(answerKey('https://h.example/api/ocean/x/samples?bbox=1,2,3')?.bbox).toBeUndefined();
    expect(answerKey('https://h.example/api/ocean/x/samples?bbox=1,2,,4')?.bbox).toBeUndefined();
  });
});

describe('nearest day', () => {
  it.each([
    [['2026-06-03'], '2026-06-05', '2026-06-03'],
    [['2026-06-03'], '2026-06-01', '2026-06-03'],
    [['2026-06-01', '2026-06-03', '2026-06-07'], '2026-06-05', '2026-06-03'],
    [['2026-06-01', '2026-06-07', '2026-06-03'], '2026-06-07', '2026-06-07'],
    [['2026-06-01', '2026-06-07'], '', '2026-06-07'],
    [[], '2026-06-07', undefined],
  ])('%j for %s gives %s', (days, wanted, expected) => {
    expect(nearestDay(days, wanted)).toBe(expected);
  });
});

describe('storing', () => {
  it('keeps unpinned tiles only up to zoom 7, pinned tiles at any zoom', async () => {
    const { cache } = await freshCache();
    const bytes = new Uint8Array(10).buffer;
    await cache.storeValueTile(tileUrl('ocean-sst', 8, 200, 120, { time: '2026-06-10' }), bytes);
    await cache.storeValueTile(tileUrl('ocean-sst', 6, 50, 30, { time: '2026-06-10' }), bytes);
    await cache.storeValueTile(tileUrl('ocean-sst', 10, 800, 480, { time: '2026-06-10' }), bytes, true);
    expect(await entriesOf(cache, ['ocean-sst|value||2026-06-10|8/200/120'])).toEqual(new Set());
    expect(
      await entriesOf(cache, [
        'ocean-sst|value||2026-06-10|6/50/30',
        'ocean-sst|value||2026-06-10|10/800/480',
      ]),
    ).toEqual(new Set(['ocean-sst|value||2026-06-10|6/50/30', 'ocean-sst|value||2026-06-10|10/800/480']));
    expect(await cache.cacheUsage()).toMatchObject({ bytes: 20, tiles: 2, docs: 0 });
  });

  it('keeps the 16 newest unpinned documents of a series; pinned ones and the catalog stay', async () => {
    const { cache } = await freshCache();
    const where = { bbox: [100, 5, 110, 15] as const };
    await cache.storeOceanAnswer(catalogUrl(), { layers: [], palettes: [] });
    await cache.storeOceanAnswer(statsUrl('ocean-sst', where, { time: '2026-05-01' }), { count: 0 }, true);
    for (let day = 1; day <= 17; day++) {
      const time = `2026-06-${String(day).padStart(2, '0')}`;
      await cache.storeOceanAnswer(statsUrl('ocean-sst', where, { time }), { count: day });
    }
    const stored = (await allEntries(cache)).filter((e) => e.series === 'stats|ocean-sst|value|');
    expect(stored).toHaveLength(17);
    expect(stored.map((e) => e.time)).not.toContain('2026-06-01');
    expect(stored.map((e) => e.time)).toContain('2026-05-01');
    expect((await allEntries(cache)).some((e) => e.key === 'catalog')).toBe(true);
  });

  it('lets statistics of one series and day replace each other whatever their box', async () => {
    const { cache } = await freshCache();
    await cache.storeOceanAnswer(statsUrl('ocean-sst', { bbox: [100, 5, 110, 15] }, { time: '2026-06-10' }), {
      count: 1,
    });
    await cache.storeOceanAnswer(statsUrl('ocean-sst', { bbox: [104, 8, 106, 9] }, { time: '2026-06-10' }), {
      count: 2,
    });
    expect(await cache.cacheUsage()).toMatchObject({ docs: 1, bytes: JSON.stringify({ count: 2 }).length });
    expect(
      await cache.cachedOceanAnswer(statsUrl('ocean-sst', { bbox: [0, 0, 1, 1] }, { time: '2026-06-10' })),
    ).toEqual({
      count: 2,
    });
  });

  it('keeps an item pinned when it is seen again online, and its latest trip end', async () => {
    const { cache } = await freshCache();
    const url = tileUrl('ocean-sst', 5, 25, 14, { time: '2026-06-10' });
    await cache.storeValueTile(url, new ArrayBuffer(4), { tripEnd: '2026-06-20' });
    await cache.storeValueTile(url, new ArrayBuffer(4), { tripEnd: '2026-06-12' });
    await cache.storeValueTile(url, new ArrayBuffer(4));
    const [entry] = await allEntries(cache);
    expect(entry).toMatchObject({ pinned: true, tripEnd: '2026-06-20' });
    await cache.storeOceanAnswer(samplesUrl('x', { time: '2026-06-10', zoom: 7, density: 3 }), {
      features: [],
    });
    expect((await allEntries(cache)).find((e) => e.store === 'docs')?.pinned).toBeUndefined();
  });

  it('skips point answers and unknown addresses', async () => {
    const { cache } = await freshCache();
    await cache.storeOceanAnswer('https://h.example/api/ocean/point?lat=1&lon=2&layers=a', { values: {} });
    await cache.storeOceanAnswer('https://h.example/elsewhere', {});
    await cache.storeValueTile('https://h.example/api/ocean/a/values/1/2.png', new ArrayBuffer(1));
    expect(await cache.cacheUsage()).toEqual({ bytes: 0, tiles: 0, docs: 0 });
  });

  it('without IndexedDB stores and finds nothing', async () => {
    const cache = new OfflineCache(await openDatabase(undefined));
    await cache.storeOceanAnswer(catalogUrl(), { layers: [], palettes: [] });
    expect(await cache.cachedOceanAnswer(catalogUrl())).toBeUndefined();
    expect(await cache.cacheUsage()).toEqual({ bytes: 0, tiles: 0, docs: 0 });
  });
});
