import { IDBFactory } from 'fake-indexeddb';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { fetchPoint } from '../oceanClient';
import { noteNetworkSuccess } from '../networkState';
import { setOfflineStore } from '../offlineStore';
import { testLayerSpec } from '../testing/layerSpec';
import type { OceanFeatureCollection } from '../types';
import { codeQuantity, valueTileKey, type DecodedTile } from '../valueTiles';
import { catalogUrl, contoursUrl, samplesUrl, statsUrl, valuesTileUrl } from '../oceanUrls';
import { configureMapDataHost } from '../mapDataHost';
import { answerKey, catalogKey, nearestDay, tileSeries } from './cacheKeys';
import { OfflineCache, openDatabase, type CacheEntry, type CacheOptions } from './offlineCache';
import { cacheAsOceanStore } from './openCache';
import { quotaDatabase } from '../testing/quotaDatabase';
import { FISHERS_ZONE, inTimeZone } from '../../testing/timeZone';

const HOUR = 3_600_000;
const MIB = 1024 * 1024;

const START = Date.UTC(2026, 5, 10, 12);

// Every address the URL builders make is on this host; a second host stands beside it.
const HOST = 'https://h.example';
const OTHER_HOST = 'http://127.0.0.1:8765';
configureMapDataHost(HOST);
const onHost = (url: string, host: string) => url.replace(HOST, host);

// A fresh database per test and a clock that moves one second per save, so "newest"
// is the order of the calls.
async function freshCache(options: CacheOptions = {}) {
  const clock = { now: START };
  const db = await openDatabase(new IDBFactory());
  const cache = new OfflineCache(db, {
    now: () => (clock.now += 1000),
    decode: fakeDecode,
    ...options,
  });
  return { cache, clock, db: db! };
}

function tileUrl(
  layer: string,
  z: number,
  x: number,
  y: number,
  opts: Parameters<typeof valuesTileUrl>[1] = {},
) {
  return valuesTileUrl(layer, opts)
    .replace('{z}', String(z))
    .replace('{x}', String(x))
    .replace('{y}', String(y));
}

async function entriesOf(cache: OfflineCache, keys: string[]): Promise<Set<string>> {
  return cache.knownEntries(keys, () => true);
}

const keyOf = (url: string) => valueTileKey(url)!.key;

// The stored sea-temperature tile of the host at a place, on any day.
const findSstTile = (cache: OfflineCache, z: number, x: number, y: number) =>
  cache.findValueTile({ series: tileSeries(HOST, 'ocean-sst', 'value', ''), time: '', z, x, y });

function allEntries(cache: OfflineCache): Promise<CacheEntry[]> {
  return cache.listEntries();
}

// Stored "PNG" bytes in a form the tests can write: width, height, then per pixel the
// code's two bytes and an opacity byte.
function fakeTile(width: number, height: number, q: number): ArrayBuffer {
  const bytes = [width, height];
  for (let i = 0; i < width * height; i++) bytes.push(q >> 8, q & 255, 1);
  return new Uint8Array(bytes).buffer;
}

async function fakeDecode(buffer: ArrayBuffer): Promise<DecodedTile> {
  const b = new Uint8Array(buffer);
  const [width, height] = b;
  const q16 = new Uint16Array(width * height);
  const opaque = new Uint8Array(width * height);
  for (let i = 0; i < width * height; i++) {
    q16[i] = b[2 + i * 3] * 256 + b[3 + i * 3];
    opaque[i] = b[4 + i * 3];
  }
  return { width, height, q16, opaque, bytes: width * height * 3 };
}

function samples(
  points: [number, number, Record<string, unknown>?][],
  spacing?: number,
): OceanFeatureCollection {
  return {
    type: 'FeatureCollection',
    features: points.map(([lon, lat, properties = {}]) => ({
      type: 'Feature',
      geometry: { type: 'Point', coordinates: [lon, lat] },
      properties,
    })),
    ...(spacing === undefined ? {} : { spacing }),
  };
}

// An entry and its data written as they were stored at some moment with some size.
async function putStored(db: IDBDatabase, entry: CacheEntry): Promise<void> {
  const tx = db.transaction([entry.store, 'entries'], 'readwrite');
  tx.objectStore('entries').put(entry);
  tx.objectStore(entry.store).put(entry.store === 'tiles' ? new ArrayBuffer(1) : {}, entry.key);
  await new Promise((resolve, reject) => {
    tx.oncomplete = resolve;
    tx.onerror = () => reject(tx.error);
  });
}

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  setOfflineStore(null);
  noteNetworkSuccess();
});

describe('answer keys', () => {
  it.each([
    [catalogUrl(), 'https://h.example|catalog', 'https://h.example|catalog'],
    [
      statsUrl('ocean-sst', { bbox: [100, 5, 110, 15] }, { time: '2026-06-10T00:00', depth: 10 }),
      'https://h.example|stats|ocean-sst|value|10',
      'https://h.example|stats|ocean-sst|value|10||2026-06-10|z=|',
    ],
    [
      contoursUrl('ocean sst', {
        time: '2026-06-10',
        bbox: [100, 5, 110, 15],
        count: 8,
        smooth: 1,
        zoom: 5.04,
      }),
      'https://h.example|contours|ocean sst|value|',
      'https://h.example|contours|ocean sst|value||count=8&levels=&interval=&smooth=1|2026-06-10|z=5|100,5,110,15',
    ],
    [
      samplesUrl('ocean-currents', { time: '2026-06-10', zoom: 7, density: 3 }),
      'https://h.example|samples|ocean-currents|value|',
      'https://h.example|samples|ocean-currents|value||density=3|2026-06-10|z=7|',
    ],
  ])('%s', (url, series, key) => {
    expect(answerKey(url)).toMatchObject({ series, key });
  });

  it('takes the series of a point question from its layers, and refuses other paths', () => {
    expect(answerKey('https://h.example/api/ocean/point?lat=1&lon=2&layers=a,b')?.series).toBe(
      'https://h.example|point|a,b|value|',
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
    [[], '2026-06-07', undefined],
  ])('%j for %s gives %s', (days, wanted, expected) => {
    expect(nearestDay(days, wanted)).toBe(expected);
  });
});

describe('storing', () => {
  it('keeps unpinned tiles only up to zoom 7, pinned tiles at any zoom', async () => {
    const { cache } = await freshCache();
    const bytes = new Uint8Array(10).buffer;
    const [z8, z6, z10] = [
      tileUrl('ocean-sst', 8, 200, 120, { time: '2026-06-10' }),
      tileUrl('ocean-sst', 6, 50, 30, { time: '2026-06-10' }),
      tileUrl('ocean-sst', 10, 800, 480, { time: '2026-06-10' }),
    ];
    expect(await cache.storeValueTile(z8, bytes)).toBe('skipped');
    expect(await cache.storeValueTile(z6, bytes)).toBe('stored');
    expect(await cache.storeValueTile(z10, bytes, true)).toBe('stored');
    expect(await entriesOf(cache, [keyOf(z8)])).toEqual(new Set());
    expect(await entriesOf(cache, [keyOf(z6), keyOf(z10)])).toEqual(new Set([keyOf(z6), keyOf(z10)]));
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
    const stored = (await allEntries(cache)).filter((e) => e.series === `${HOST}|stats|ocean-sst|value|`);
    expect(stored).toHaveLength(17);
    expect(stored.map((e) => e.time)).not.toContain('2026-06-01');
    expect(stored.map((e) => e.time)).toContain('2026-05-01');
    expect((await allEntries(cache)).some((e) => e.key === catalogKey(HOST))).toBe(true);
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
    // The catalog, which a clearing keeps, is not counted as stored data.
    await cache.storeOceanAnswer(catalogUrl(), { layers: [], palettes: [] });
    expect(await cache.cacheUsage()).toEqual({ bytes: 0, tiles: 0, docs: 0 });
  });

  it('without IndexedDB stores and finds nothing, and says so', async () => {
    const cache = new OfflineCache(await openDatabase(undefined));
    expect(await cache.storeOceanAnswer(catalogUrl(), { layers: [], palettes: [] })).toBe('unavailable');
    expect(await cache.storeValueTile(tileUrl('ocean-sst', 5, 1, 2), new ArrayBuffer(4), true)).toBe(
      'unavailable',
    );
    expect(await cache.cachedOceanAnswer(catalogUrl())).toBeUndefined();
    expect(await cache.cacheUsage()).toEqual({ bytes: 0, tiles: 0, docs: 0 });
  });
});

describe('hosts and key parts', () => {
  const day = { time: '2026-06-03' };
  const pointUrl = (host: string) =>
    `${host}/api/ocean/point?lat=10.5&lon=107.5&layers=ocean-sst&time=2026-06-03`;

  it('never answers one host with what another host served', async () => {
    const { cache } = await freshCache();
    const tile = tileUrl('ocean-sst', 7, 102, 60, day);
    const stats = statsUrl('ocean-sst', { bbox: [100, 5, 110, 15] }, day);
    const list = samplesUrl('ocean-currents', { ...day, zoom: 7, density: 3, bbox: [107, 10, 108, 11] });
    await cache.storeOceanAnswer(onHost(catalogUrl(), OTHER_HOST), catalog());
    await cache.storeValueTile(onHost(tile, OTHER_HOST), fakeTile(1, 1, 40000));
    await cache.storeOceanAnswer(onHost(stats, OTHER_HOST), { count: 9 });
    await cache.storeOceanAnswer(onHost(list, OTHER_HOST), samples([[107.5, 10.5]]));

    for (const url of [catalogUrl(), stats, list, pointUrl(HOST)])
      expect(await cache.cachedOceanAnswer(url)).toBeUndefined();
    const want = { time: '2026-06-03', z: 7, x: 102, y: 60 };
    expect(
      await cache.findValueTile({ ...want, series: tileSeries(HOST, 'ocean-sst', 'value', '') }),
    ).toBeUndefined();
    // The host that served them finds them.
    expect(
      await cache.findValueTile({ ...want, series: tileSeries(OTHER_HOST, 'ocean-sst', 'value', '') }),
    ).toMatchObject({ z: 7 });
    expect(await cache.cachedOceanAnswer(onHost(stats, OTHER_HOST))).toEqual({ count: 9 });
    expect(await cache.cachedOceanAnswer(pointUrl(OTHER_HOST))).toMatchObject({
      values: { 'ocean-sst': { date: '2026-06-03' } },
    });
  });

  it('keeps a layer id holding "|" apart from the series it would spell', async () => {
    const { cache } = await freshCache();
    // Joined without escaping, both keys read "a|b|value||2026-06-03|5/1/2".
    const piped = `${HOST}/api/ocean/a%7Cb/values/5/1/2.png?time=2026-06-03`;
    const plain = `${HOST}/api/ocean/a/values/5/1/2.png?time=2026-06-03&field=b%7Cvalue`;
    await cache.storeValueTile(piped, fakeTile(1, 1, 1), { tripEnd: '2026-06-05' });
    await cache.storeValueTile(plain, fakeTile(1, 1, 2));
    expect(keyOf(piped)).not.toBe(keyOf(plain));
    expect(await allEntries(cache)).toHaveLength(2);
    const found = await cache.findValueTile({
      series: tileSeries(HOST, 'a|b', 'value', ''),
      time: '2026-06-03',
      z: 5,
      x: 1,
      y: 2,
    });
    expect(new Uint8Array(found!.data)[3]).toBe(1);
  });

  it('serves no entry stored before keys carried the host, and the next trim removes them', async () => {
    const { cache, db } = await freshCache();
    const legacy = (key: string, series: string, store: 'tiles' | 'docs'): CacheEntry => ({
      key,
      store,
      series,
      time: store === 'tiles' ? '2026-06-03' : '',
      savedAt: START,
      bytes: 10,
      pinned: true,
    });
    await putStored(db, legacy('catalog', 'catalog', 'docs'));
    await putStored(db, legacy('ocean-sst|value||2026-06-03|7/102/60', 'ocean-sst|value|', 'tiles'));
    await cache.storeValueTile(tileUrl('ocean-sst', 7, 102, 60, day), fakeTile(1, 1, 1));
    expect(await cache.cachedOceanAnswer(catalogUrl())).toBeUndefined();
    expect(
      await cache.findValueTile({ series: 'ocean-sst|value|', time: '2026-06-03', z: 7, x: 102, y: 60 }),
    ).toBeUndefined();
    await cache.trimCache(START);
    expect((await allEntries(cache)).map((e) => e.key)).toEqual([
      keyOf(tileUrl('ocean-sst', 7, 102, 60, day)),
    ]);
  });
});

describe('writes that do not land', () => {
  it('say the storage is full once the quota is used up, and store nothing of that write', async () => {
    const db = quotaDatabase((await openDatabase(new IDBFactory()))!, 25);
    const cache = new OfflineCache(db, { now: () => START });
    const url = (x: number) => tileUrl('ocean-sst', 5, x, 14, { time: '2026-06-03' });
    expect(await cache.storeValueTile(url(1), new ArrayBuffer(10), true)).toBe('stored');
    expect(await cache.storeValueTile(url(2), new ArrayBuffer(10), true)).toBe('stored');
    expect(await cache.storeValueTile(url(3), new ArrayBuffer(10), true)).toBe('full');
    expect(await cache.storeOceanAnswer(statsUrl('ocean-sst', { bbox: [1, 2, 3, 4] }), { n: 1234 })).toBe(
      'full',
    );
    expect(await cache.cacheUsage()).toMatchObject({ tiles: 2, docs: 0, bytes: 20 });
  });

  it.each([
    ['stored again', (cache: OfflineCache, url: string) => cache.storeValueTile(url, new ArrayBuffer(10))],
    [
      'stored again for a trip',
      (cache: OfflineCache, url: string) =>
        cache.storeValueTile(url, new ArrayBuffer(10), { tripEnd: '2099-01-01' }),
    ],
  ])('an entry %s by a parallel download while a trim runs is kept', async (_, write) => {
    const { cache, db } = await freshCache({ now: () => START });
    const url = tileUrl('ocean-sst', 5, 25, 14, { time: '2026-06-03' });
    const key = keyOf(url);
    await putStored(db, {
      key,
      store: 'tiles',
      origin: HOST,
      series: tileSeries(HOST, 'ocean-sst', 'value', ''),
      time: '2026-06-03',
      zoom: 5,
      savedAt: START - 300 * HOUR,
      bytes: 10,
    });
    await Promise.all([cache.trimCache(START), write(cache, url)]);
    expect(await entriesOf(cache, [key])).toEqual(new Set([key]));
    expect(await findSstTile(cache, 5, 25, 14)).toBeDefined();
  });
});

describe('lookups', () => {
  const series = tileSeries(HOST, 'ocean-sst', 'value', '');

  it.each([
    ['2026-06-05', '2026-06-03'],
    ['2026-06-01', '2026-06-03'],
    ['', '2026-06-03'],
  ])('a tile wanted for %j comes from the nearest stored day %s', async (time, day) => {
    const { cache } = await freshCache();
    await cache.storeValueTile(tileUrl('ocean-sst', 7, 100, 60, { time: '2026-06-03' }), fakeTile(1, 1, 5));
    expect(await cache.findValueTile({ series, time, z: 7, x: 100, y: 60 })).toMatchObject({
      time: day,
      z: 7,
    });
  });

  it('sees a write at once although the series list is remembered for 10 s', async () => {
    const { cache } = await freshCache();
    const want = { series, time: '2026-06-03', z: 7, x: 100, y: 60 };
    expect(await cache.findValueTile(want)).toBeUndefined();
    await cache.storeValueTile(tileUrl('ocean-sst', 7, 100, 60, { time: '2026-06-03' }), fakeTile(1, 1, 5));
    expect(await cache.findValueTile(want)).toMatchObject({ z: 7 });
    await cache.clearOfflineCache();
    expect(await cache.findValueTile(want)).toBeUndefined();
  });

  it('climbs to the nearest stored ancestor, at most 8 levels up', async () => {
    const { cache } = await freshCache();
    await cache.storeValueTile(tileUrl('ocean-sst', 4, 12, 7, { time: '2026-06-03' }), fakeTile(1, 1, 5));
    await cache.storeValueTile(tileUrl('ocean-sst', 2, 3, 1, { time: '2026-06-03' }), fakeTile(1, 1, 5));
    const find = (z: number, x: number, y: number) =>
      cache.findValueTile({ series, time: '2026-06-03', z, x, y });
    expect(await find(6, 50, 29)).toMatchObject({ z: 4, x: 12, y: 7 });
    expect(await find(6, 60, 29)).toMatchObject({ z: 2, x: 3, y: 1 });
    expect(await find(12, 3200, 1900)).toMatchObject({ z: 4, x: 12, y: 7 });
    expect(await find(13, 6400, 3800)).toBeUndefined();
    expect(
      await cache.findValueTile({
        series: tileSeries(HOST, 'ocean-sss', 'value', ''),
        time: '',
        z: 4,
        x: 12,
        y: 7,
      }),
    ).toBeUndefined();
  });

  it('answers contours and samples from the nearest zoom, merging its pieces and cutting points to the box', async () => {
    const { cache } = await freshCache();
    const at = (zoom: number, bbox: [number, number, number, number], density = 3) =>
      samplesUrl('ocean-currents', { time: '2026-06-03', zoom, bbox, density });
    await cache.storeOceanAnswer(
      at(5, [100, 5, 105, 10]),
      samples(
        [
          [101, 6],
          [104, 9],
        ],
        16,
      ),
    );
    await cache.storeOceanAnswer(at(5, [105, 5, 110, 10]), samples([[106, 6]], 16));
    await cache.storeOceanAnswer(at(7, [100, 5, 102, 7]), samples([[101.5, 6.5]], 16));
    await cache.storeOceanAnswer(at(5, [120, 20, 125, 25]), samples([[121, 21]], 16));

    const wide = (await cache.cachedOceanAnswer(at(4, [100, 5, 106.5, 6.5]))) as OceanFeatureCollection;
    expect(wide.features.map((f) => f.geometry.coordinates)).toEqual([
      [101, 6],
      [106, 6],
    ]);
    expect(wide.spacing).toBe(8);
    // Between 5 and 7 the higher zoom wins.
    const tie = (await cache.cachedOceanAnswer(at(6, [100, 5, 110, 10]))) as OceanFeatureCollection;
    expect(tie.features.map((f) => f.geometry.coordinates)).toEqual([[101.5, 6.5]]);
    expect(tie.spacing).toBe(8);
    // Another density is used when the wanted one was never stored; a box elsewhere finds nothing.
    expect(await cache.cachedOceanAnswer(at(7, [100, 5, 101, 6], 5))).toMatchObject({ spacing: 16 });
    expect(await cache.cachedOceanAnswer(at(7, [0, 0, 1, 1]))).toBeUndefined();
  });

  // Data of the wanted area stored without a day (the host's latest) or on an earlier day,
  // beside data of the day asked for over another area: the wanted area's is found.
  it.each([
    ['stored without a day beside dated lines of the same day', undefined, '2026-06-10'],
    ['of an earlier day beside lines of the day asked for', '2026-06-08', '2026-06-08'],
  ])('finds lines of the wanted area %s', async (_name, time, day) => {
    const { cache } = await freshCache();
    const at = (bbox: [number, number, number, number], on?: string) =>
      contoursUrl('ocean-sst', { ...(on ? { time: on } : {}), zoom: 5, count: 8, bbox });
    const area: [number, number, number, number] = [100, 5, 105, 10];
    await cache.storeOceanAnswer(at(area, time), { type: 'FeatureCollection', features: [], name: 'here' });
    await cache.storeOceanAnswer(at([120, 20, 125, 25], '2026-06-10'), {
      type: 'FeatureCollection',
      features: [],
      name: 'elsewhere',
    });
    expect(await cache.storedOceanAnswer(at(area, '2026-06-10'))).toMatchObject({
      answer: { name: 'here' },
      day,
    });
  });

  it('finds a tile of the wanted area of an earlier day beside tiles of the day asked for elsewhere', async () => {
    const { cache } = await freshCache();
    await cache.storeValueTile(tileUrl('ocean-sst', 5, 25, 15, { time: '2026-06-08' }), fakeTile(1, 1, 5));
    await cache.storeValueTile(tileUrl('ocean-sst', 5, 28, 12, { time: '2026-06-10' }), fakeTile(1, 1, 6));
    expect(await cache.findValueTile({ series, time: '2026-06-10', z: 7, x: 100, y: 60 })).toMatchObject({
      time: '2026-06-08',
      z: 5,
    });
  });

  it('prefers documents of the same variant', async () => {
    const { cache } = await freshCache();
    const at = (count: number) => contoursUrl('ocean-sst', { time: '2026-06-03', zoom: 5, count });
    await cache.storeOceanAnswer(at(8), { type: 'FeatureCollection', features: [], name: 'eight' });
    await cache.storeOceanAnswer(at(12), { type: 'FeatureCollection', features: [], name: 'twelve' });
    expect(await cache.cachedOceanAnswer(at(8))).toMatchObject({ name: 'eight' });
    expect(await cache.cachedOceanAnswer(at(12))).toMatchObject({ name: 'twelve' });
  });
});

// A chart without a map date at sea: the days a stored item stands for, read in the
// fishers' zone on either side of its midnight.
describe('the day a chart without a map date is served', () => {
  inTimeZone(FISHERS_ZONE);
  const series = tileSeries(HOST, 'ocean-sst', 'value', '');
  // 23:30 on 10 June in Vietnam, and 00:30 on the 11th.
  const LATE = Date.UTC(2026, 5, 10, 16, 30);
  const AFTER_MIDNIGHT = LATE + HOUR;
  const where = { bbox: [100, 5, 110, 15] as const };
  const tileOn = (time?: string) => tileUrl('ocean-sst', 7, 100, 60, time ? { time } : {});
  const statsOn = (time?: string) => statsUrl('ocean-sst', where, time ? { time } : {});

  async function stored(items: { time?: string; savedAt: number }[]) {
    const { cache, clock } = await freshCache();
    for (const { time, savedAt } of items) {
      clock.now = savedAt - 1000;
      await cache.storeValueTile(tileOn(time), fakeTile(1, 1, 5));
      clock.now = savedAt - 1000;
      await cache.storeOceanAnswer(statsOn(time), { count: 1, day: time ?? 'latest' });
    }
    return {
      // The day of the tile and of the statistics served for a wanted day at a moment.
      served: async (wanted: string, at: number) => {
        clock.now = at - 1000;
        const tile = await cache.findValueTile({ series, time: wanted, z: 7, x: 100, y: 60 });
        clock.now = at - 1000;
        const answer = await cache.storedOceanAnswer(statsOn(wanted || undefined));
        return [tile?.time, answer?.day, (answer?.answer as { day?: string } | undefined)?.day];
      },
    };
  }

  it('a download of today and the next two days serves today, and the next day after midnight', async () => {
    const cache = await stored(
      ['2026-06-10', '2026-06-11', '2026-06-12'].map((time) => ({ time, savedAt: START })),
    );
    expect(await cache.served('', LATE)).toEqual(['2026-06-10', '2026-06-10', '2026-06-10']);
    expect(await cache.served('', AFTER_MIDNIGHT)).toEqual(['2026-06-11', '2026-06-11', '2026-06-11']);
  });

  it.each([
    ['', '2026-06-09', 'latest'],
    ['2026-06-09', '2026-06-09', 'latest'],
    ['2026-06-07', '2026-06-05', '2026-06-05'],
    ['2026-06-11', '2026-06-11', '2026-06-11'],
  ])(
    'an answer stored without a day counts as the day it was stored on: wanted %j serves %s',
    async (wanted, day, body) => {
      // The host's latest stored yesterday evening, beside a day before it and a forecast.
      const cache = await stored([
        { time: '2026-06-05', savedAt: START - 120 * HOUR },
        { savedAt: LATE - 24 * HOUR },
        { time: '2026-06-11', savedAt: LATE - 2 * HOUR },
      ]);
      expect(await cache.served(wanted, LATE)).toEqual([day, day, body]);
    },
  );

  it('of one day, takes what was asked for that day before the latest stored that day', async () => {
    const cache = await stored([
      { time: '2026-06-10', savedAt: LATE - 6 * HOUR },
      { savedAt: LATE - 3 * HOUR },
    ]);
    expect(await cache.served('', LATE)).toEqual(['2026-06-10', '2026-06-10', '2026-06-10']);
  });
});

describe('offline point answers', () => {
  const catalog = {
    layers: [
      testLayerSpec('ocean-sst', { unit: '°C', encoding: { min: 0, max: 40 } }),
      testLayerSpec('ocean-temp-depth', { unit: '°C', depths: [0, 50], encoding: { min: 0, max: 40 } }),
      testLayerSpec('ocean-currents', { unit: 'm/s', vector: true, encoding: { min: 0, max: 2 } }),
      testLayerSpec('ocean-chlorophyll', { unit: 'mg/m³', transfer: 'log10', encoding: { min: -2, max: 2 } }),
    ],
    palettes: [],
  };
  // Zoom-7 tile of 10.5° N, 107.5° E.
  const [x, y] = [102, 60];

  it('answers from the stored zoom-7 tiles with the stored day, and flow from the stored samples', async () => {
    const { cache } = await freshCache();
    await cache.storeOceanAnswer(catalogUrl(), catalog);
    const day = { time: '2026-06-03' };
    await cache.storeValueTile(tileUrl('ocean-sst', 7, x, y, day), fakeTile(2, 2, 40000));
    await cache.storeValueTile(
      tileUrl('ocean-temp-depth', 7, x, y, { ...day, depth: 50 }),
      fakeTile(2, 2, 20000),
    );
    await cache.storeValueTile(tileUrl('ocean-currents', 7, x, y, day), fakeTile(2, 2, 30000));
    await cache.storeValueTile(tileUrl('ocean-chlorophyll', 7, x, y, day), fakeTile(2, 2, 32768));
    await cache.storeOceanAnswer(
      samplesUrl('ocean-currents', { ...day, zoom: 7, density: 3, bbox: [107, 10, 108, 11] }),
      samples([
        [107.9, 10.9, { u: 0, v: -1 }],
        [107.52, 10.52, { u: -0.3, v: 0 }],
      ]),
    );
    const answer = await cache.cachedOceanAnswer(
      `${HOST}/api/ocean/point?lat=10.50000&lon=107.50000&layers=ocean-sst,ocean-temp-depth,ocean-currents,ocean-chlorophyll,ocean-unknown&time=2026-06-05&depth=50`,
    );
    expect(answer).toEqual({
      lat: 10.5,
      lon: 107.5,
      time: '2026-06-05',
      depth: 50,
      values: {
        'ocean-sst': {
          value: codeQuantity(40000, { min: 0, max: 40 }),
          unit: '°C',
          date: '2026-06-03',
          depth: null,
        },
        'ocean-temp-depth': {
          value: codeQuantity(20000, { min: 0, max: 40 }),
          unit: '°C',
          date: '2026-06-03',
          depth: 50,
        },
        'ocean-currents': {
          value: codeQuantity(30000, { min: 0, max: 2 }),
          speed: codeQuantity(30000, { min: 0, max: 2 }),
          unit: 'm/s',
          date: '2026-06-03',
          depth: null,
          u: -0.3,
          v: 0,
          direction: 270,
        },
        'ocean-chlorophyll': {
          value: 10 ** codeQuantity(32768, { min: -2, max: 2 }),
          unit: 'mg/m³',
          date: '2026-06-03',
          depth: null,
        },
      },
    });
  });

  it('has no answer without a stored catalog or a position, and null values without tiles', async () => {
    const { cache } = await freshCache();
    const url = `${HOST}/api/ocean/point?lat=10.5&lon=107.5&layers=ocean-sst&time=2026-06-05`;
    expect(await cache.cachedOceanAnswer(url)).toBeUndefined();
    await cache.storeOceanAnswer(catalogUrl(), catalog);
    expect(await cache.cachedOceanAnswer(url.replace('lat=10.5', 'lat=x'))).toBeUndefined();
    expect(await cache.cachedOceanAnswer(url)).toMatchObject({
      values: { 'ocean-sst': { value: null, date: null } },
    });
  });

  it('reaches a point question through the ocean client when the network is down', async () => {
    const { cache } = await freshCache();
    await cache.storeOceanAnswer(catalogUrl(), catalog);
    await cache.storeValueTile(tileUrl('ocean-sst', 7, x, y, { time: '2026-06-03' }), fakeTile(1, 1, 40000));
    setOfflineStore(cacheAsOceanStore(async () => cache, fakeDecode));
    vi.stubGlobal(
      'fetch',
      vi.fn(() => Promise.reject(new TypeError('Failed to fetch'))),
    );
    const answer = await fetchPoint(10.5, 107.5, ['ocean-sst'], { time: '2026-06-05' });
    expect(answer.values['ocean-sst']).toMatchObject({
      date: '2026-06-03',
      value: codeQuantity(40000, { min: 0, max: 40 }),
    });
  });
});

describe('trimming', () => {
  const tripDay = (ms: number) => new Date(ms).toLocaleDateString('sv-SE');
  const entry = (key: string, hoursAgo: number, over: Partial<CacheEntry> = {}): CacheEntry => ({
    key,
    store: 'tiles',
    origin: HOST,
    series: 's',
    time: '',
    zoom: 5,
    savedAt: START - hoursAgo * HOUR,
    bytes: 10,
    ...over,
  });

  it('drops entries older than 240 hours, pinned too, unless their trip goes on', async () => {
    const { cache, db } = await freshCache();
    const inThreeDays = tripDay(START + 72 * HOUR);
    const yesterday = tripDay(START - 24 * HOUR);
    await putStored(db, entry('fresh', 239));
    await putStored(db, entry('old', 241));
    await putStored(db, entry('old pinned', 241, { pinned: true }));
    await putStored(db, entry('old trip at sea', 300, { pinned: true, tripEnd: inThreeDays }));
    await putStored(db, entry('old trip ends today', 300, { pinned: true, tripEnd: tripDay(START) }));
    await putStored(db, entry('old trip over', 300, { pinned: true, tripEnd: yesterday }));
    const changed = vi.fn();
    cache.onCacheChange(changed);
    await cache.trimCache(START);
    expect((await allEntries(cache)).map((e) => e.key).sort()).toEqual(
      ['fresh', 'old trip ends today', 'old trip at sea'].sort(),
    );
    expect(changed).toHaveBeenCalledTimes(1);
    await cache.trimCache(START);
    expect(changed).toHaveBeenCalledTimes(1);
  });

  it('above 600 MiB drops the oldest down to 500 MiB, trip entries included, never the catalog', async () => {
    const { cache, db } = await freshCache();
    const tripEnd = tripDay(START + 72 * HOUR);
    await putStored(
      db,
      entry(catalogKey(HOST), 200, { store: 'docs', series: catalogKey(HOST), bytes: 1000 }),
    );
    await putStored(db, entry('trip', 100, { pinned: true, tripEnd, bytes: 150 * MIB }));
    await putStored(db, entry('older', 50, { bytes: 150 * MIB }));
    await putStored(db, entry('newer', 10, { bytes: 300 * MIB }));
    await putStored(db, entry('newest', 1, { bytes: 60 * MIB }));
    await cache.trimCache(START);
    expect((await allEntries(cache)).map((e) => e.key)).toEqual([catalogKey(HOST), 'newer', 'newest']);
    expect((await cache.cacheUsage()).bytes).toBe(360 * MIB);
  });

  it('clearing keeps the catalog and tells the listeners', async () => {
    const { cache } = await freshCache();
    await cache.storeOceanAnswer(catalogUrl(), catalog());
    await cache.storeValueTile(
      tileUrl('ocean-sst', 5, 25, 14, { time: '2026-06-03' }),
      fakeTile(1, 1, 1),
      true,
    );
    const changed = vi.fn();
    const stop = cache.onCacheChange(changed);
    await cache.clearOfflineCache();
    stop();
    expect(changed).toHaveBeenCalledTimes(1);
    expect(await cache.cacheUsage()).toMatchObject({ tiles: 0, docs: 0 });
    expect(await findSstTile(cache, 5, 25, 14)).toBeUndefined();
  });
});

function catalog() {
  return { layers: [testLayerSpec('ocean-sst')], palettes: [] };
}
