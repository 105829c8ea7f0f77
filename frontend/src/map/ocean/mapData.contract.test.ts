// @vitest-environment node
// The client's requests against the stand-in map-data host (tools/standin): the URLs the
// builders make are the ones the host serves, and what it answers decodes as the page
// expects. Runs the stand-in on 127.0.0.1 for the whole file.
import { IDBFactory } from 'fake-indexeddb';
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { UnreadableAnswerError } from './answerShapes';
import { fetchDataToken } from './dataToken';
import { setDataToken } from '../../http/dataToken';
import { configureMapDataHost } from './mapDataHost';
import {
  forgetLinkState,
  isOffline,
  noteNetworkSuccess,
  noteStoreStoodIn,
  onNetworkBack,
} from './networkState';
import {
  fetchCatalog,
  fetchContours,
  fetchOceanJson,
  fetchPoint,
  fetchProfile,
  fetchSamples,
  fetchStats,
  storeDayOf,
} from './oceanClient';
import { oceanTilePixels, oceanTileUrl } from './oceanProtocol';
import { catalogUrl, contoursUrl, demTileUrl, samplesUrl, statsUrl, valuesTileUrl } from './oceanUrls';
import { OfflineCache, openDatabase } from './offline/offlineCache';
import { cacheAsOceanStore } from './offline/openCache';
import { setOfflineStore } from './offlineStore';
import { tileStoreDay } from './servedDays';
import { rgbaPng } from './testing/pngTile';
import { makeColourRamp } from './colourScales';
import { downloadTrip } from './trip/tripDownload';
import { tripOutcome } from './trip/tripOutcome';
import { localDay, planItems, type TripPlan } from './trip/tripPlan';
import { decodeValueTile, valueAt, valueTileKey, ValueTileLoader } from './valueTiles';
import type { OceanCatalog } from './types';
import { startStandin, type Standin } from './testing/standin.mjs';

const DAY = '2025-06-01';
// What an image-blanking filter answers for a blocked picture, as the stand-in sends it.
const BLANK = btoa(String.fromCharCode(...new Uint8Array(await rgbaPng(1, 1, [255, 255, 255, 0]))));
const SEA = { lon: 111, lat: 12 }; // off south-central Vietnam
const LAND = { lon: 106.7, lat: 13 }; // the Central Highlands

let standin: Standin | undefined;
let base = '';
let catalog: OceanCatalog;

async function control(path: string, body: unknown): Promise<void> {
  const answer = await fetch(`${base}/__standin/${path}`, { method: 'POST', body: JSON.stringify(body) });
  expect(answer.status).toBe(200);
}

function tileOf(z: number, lon: number, lat: number): { x: number; y: number } {
  const n = 2 ** z;
  const phi = (lat * Math.PI) / 180;
  return {
    x: Math.floor(((lon + 180) / 360) * n),
    y: Math.floor(((1 - Math.log(Math.tan(phi) + 1 / Math.cos(phi)) / Math.PI) / 2) * n),
  };
}

function fill(template: string, z: number, x: number, y: number): string {
  return template.replace('{z}', String(z)).replace('{x}', String(x)).replace('{y}', String(y));
}

beforeAll(async () => {
  standin = await startStandin();
  base = standin.base;
  configureMapDataHost(base);
  catalog = await fetchCatalog();
}, 20_000);

afterAll(() => {
  standin?.stop();
});

beforeEach(async () => {
  await control('reset', {});
  setDataToken('');
  setOfflineStore(null);
  noteNetworkSuccess();
});

describe('catalog', () => {
  it('lists layers and palettes with what the page reads', () => {
    expect(catalog.palettes.find((p) => p.id === 'tz-diverging')).toBeTruthy();
    const temperature = catalog.layers.find((l) => l.id === 'ocean-temp-depth')!;
    expect(temperature.depths).toContain(60);
    expect(temperature.times.length).toBeGreaterThan(1);
    for (const layer of catalog.layers) {
      expect(layer.encoding.max).toBeGreaterThan(layer.encoding.min);
      expect(catalog.palettes.some((p) => p.id === layer.defaultPalette)).toBe(true);
    }
  });
});

describe('value tiles', () => {
  it.each([
    ['ocean-temp-depth', 0, 0.15],
    ['ocean-temp-depth', 60, 0.15],
    ['ocean-currents', 0, 0.02],
  ])('decode to the point values of %s at %s m', async (layerId, depth, tolerance) => {
    const spec = catalog.layers.find((l) => l.id === layerId)!;
    const z = 6;
    const { x, y } = tileOf(z, SEA.lon, SEA.lat);
    const url = fill(valuesTileUrl(layerId, { time: DAY, depth }), z, x, y);
    const tile = await new ValueTileLoader().load(url);
    expect([tile.width, tile.height]).toEqual([512, 512]);
    const fromTile = valueAt(tile, z, x, y, SEA.lon, SEA.lat, spec.encoding)!;
    const point = await fetchPoint(SEA.lat, SEA.lon, [layerId], { time: DAY, depth });
    expect(Math.abs(fromTile - point.values[layerId].value!)).toBeLessThan(tolerance);
    const land = tileOf(z, LAND.lon, LAND.lat);
    const landTile = await new ValueTileLoader().load(
      fill(valuesTileUrl(layerId, { time: DAY, depth }), z, land.x, land.y),
    );
    expect(valueAt(landTile, z, land.x, land.y, LAND.lon, LAND.lat, spec.encoding)).toBeNull();
  });

  it('code chlorophyll in log10', async () => {
    const spec = catalog.layers.find((l) => l.id === 'ocean-chlorophyll')!;
    expect(spec.transfer).toBe('log10');
    const z = 7;
    const { x, y } = tileOf(z, SEA.lon, SEA.lat);
    const tile = await new ValueTileLoader().load(fill(valuesTileUrl(spec.id, { time: DAY }), z, x, y));
    const coded = valueAt(tile, z, x, y, SEA.lon, SEA.lat, spec.encoding)!;
    const point = await fetchPoint(SEA.lat, SEA.lon, [spec.id], { time: DAY });
    expect(10 ** coded / point.values[spec.id].value!).toBeCloseTo(1, 1);
  });

  it('code fronts with the gradient encoding, and colour through the protocol', async () => {
    const spec = catalog.layers.find((l) => l.id === 'ocean-temp-depth')!;
    const z = 5;
    const { x, y } = tileOf(z, SEA.lon, SEA.lat);
    const url = fill(valuesTileUrl(spec.id, { time: DAY, field: 'gradient', size: 256 }), z, x, y);
    const tile = await new ValueTileLoader().load(url);
    expect(tile.width).toBe(256);
    const gradient = valueAt(tile, z, x, y, SEA.lon, SEA.lat, spec.gradientEncoding)!;
    expect(gradient).toBeGreaterThanOrEqual(0);
    expect(gradient).toBeLessThan(spec.gradientEncoding.max);

    const ramp = makeColourRamp({ stops: catalog.palettes[0].stops, t0: 20, t1: 32 });
    const colour = await oceanTilePixels(
      oceanTileUrl(fill(valuesTileUrl(spec.id, { time: DAY }), z, x, y), ramp, spec.encoding),
    );
    const sea = colour.rgba.filter((_, i) => i % 4 === 3 && colour.rgba[i] === 255).length;
    const land = colour.rgba.filter((_, i) => i % 4 === 3 && colour.rgba[i] === 0).length;
    // This tile holds the coast of Vietnam: sea and land, nothing half-transparent.
    expect(sea + land).toBe(512 * 512);
    expect(Math.min(sea, land)).toBeGreaterThan(512 * 64);
  });

  it('serve depth in the Terrarium encoding', async () => {
    const z = 6;
    const { x, y } = tileOf(z, SEA.lon, SEA.lat);
    const bytes = await (await fetch(fill(demTileUrl(), z, x, y))).arrayBuffer();
    const tile = await decodeValueTile(bytes);
    // q16 holds R·256 + G: the whole metres of the elevation + 32768.
    const elevation = valueAt(tile, z, x, y, SEA.lon, SEA.lat, { min: 0, max: 65535 })! - 32768;
    const point = await fetchPoint(SEA.lat, SEA.lon, ['ocean-depth']);
    // The tile samples a point every 4 pixels (about 10 km here), where the slope is steep.
    expect(Math.abs(-elevation - point.values['ocean-depth'].value!)).toBeLessThan(150);
    expect(elevation).toBeLessThan(-500);
  });
});

describe('JSON answers', () => {
  it('give statistics, points, contours, samples and profiles', async () => {
    const stats = await fetchStats('ocean-temp-depth', { bbox: [108, 8, 114, 14] }, { time: DAY, depth: 0 });
    expect(stats.count).toBeGreaterThan(100);
    expect(stats.p2!).toBeLessThanOrEqual(stats.p50!);
    expect(stats.p50!).toBeLessThanOrEqual(stats.p98!);
    expect(stats.histogram!.edges.length).toBe(stats.histogram!.counts.length + 1);
    const circle = await fetchStats(
      'ocean-chlorophyll',
      { lat: SEA.lat, lon: SEA.lon, radiusKm: 10 },
      { time: DAY },
    );
    expect(circle.count).toBeGreaterThan(0);

    const point = await fetchPoint(SEA.lat, SEA.lon, ['ocean-temp-depth', 'ocean-currents'], { time: DAY });
    expect(point.values['ocean-currents']).toMatchObject({ unit: 'm/s', date: DAY });
    expect(point.values['ocean-currents'].direction).toBeGreaterThanOrEqual(0);

    const contours = await fetchContours('ocean-temp-depth', {
      time: DAY,
      bbox: [108, 8, 114, 14],
      count: 6,
      zoom: 6,
    });
    expect(contours.features.length).toBeGreaterThan(0);
    expect(contours.features[0].properties).toHaveProperty('major');

    const samples = await fetchSamples('ocean-currents', { time: DAY, bbox: [108, 8, 114, 14], zoom: 5 });
    expect(samples.spacing).toBeGreaterThan(0);
    expect(Object.keys(samples.features[0].properties).sort()).toEqual([
      'direction',
      'label',
      'speed',
      'u',
      'v',
      'value',
    ]);

    const profile = await fetchProfile('ocean-temp-depth', SEA.lat, SEA.lon, { time: DAY });
    expect(profile!.depths.length).toBe(profile!.values.length);
    expect(profile!.values[0]!).toBeGreaterThan(profile!.values[profile!.values.length - 1]!);
    await expect(fetchProfile('ocean-depth', SEA.lat, SEA.lon)).resolves.toBeNull();
  });

  it('fail with the detail text', async () => {
    await expect(fetchStats('no-such-layer', { bbox: [1, 2, 3, 4] })).rejects.toThrow(
      'Unknown layer no-such-layer',
    );
    await expect(fetchStats('ocean-temp-depth', { bbox: [5, 2, 3, 4] })).rejects.toThrow('bbox is not a box');
  });
});

describe('host failures', () => {
  const url = () => statsUrl('ocean-temp-depth', { bbox: [108, 8, 114, 14] }, { time: DAY });

  it('answers 503 when unavailable, and the offline copy stands in', async () => {
    await control('mapdata/mode', { mode: 'unavailable' });
    await expect(fetchOceanJson(url())).rejects.toThrow('The map-data service is temporarily unavailable.');
    setOfflineStore({
      cachedOceanAnswer: async () => ({ answer: { count: 1 }, day: DAY }),
      storeOceanAnswer: async () => undefined,
      offlineValueTile: async () => undefined,
      storeValueTile: async () => undefined,
    });
    await expect(fetchOceanJson(url())).resolves.toEqual({ count: 1 });
  });

  it('counts as a network failure when the host is down', async () => {
    await control('mapdata/mode', { mode: 'down' });
    await expect(fetchOceanJson(url())).rejects.toThrow(TypeError);
    expect(isOffline()).toBe(true);
  });

  it('answers preflights for the Authorization header', async () => {
    const answer = await fetch(url(), {
      method: 'OPTIONS',
      headers: {
        origin: 'pelora://localhost',
        'access-control-request-method': 'GET',
        'access-control-request-headers': 'authorization',
      },
    });
    expect(answer.status).toBe(204);
    expect(answer.headers.get('access-control-allow-headers')).toContain('authorization');
    const tile = await fetch(url(), { headers: { origin: 'pelora://localhost' } });
    expect(tile.headers.get('access-control-allow-origin')).toBe('pelora://localhost');
  });
});

describe('data token', () => {
  it('is issued to a signed-in user by the backend and checked by the host when asked to', async () => {
    await control('config', { requireToken: true });
    await expect(fetchCatalog()).rejects.toThrow('A valid data token is required.');

    const login = await fetch(`${base}/api/v1/auth/login`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ login: 'captain', password: 'sea-breeze-42', device_name: 'test' }),
    });
    const { accessToken } = ((await login.json()) as { result: { accessToken: string } }).result;
    const request = async (target: string, options: { method: string }) => {
      const answer = await fetch(target, { ...options, headers: { Authorization: `Bearer ${accessToken}` } });
      if (!answer.ok) throw new Error(`HTTP ${answer.status}`);
      return answer.json();
    };
    await expect(fetchDataToken(async (t, o) => (await fetch(t, o)).json(), base)).rejects.toThrow();
    const { token, expiresIn } = await fetchDataToken(request, base);
    expect(expiresIn).toBe(600);
    setDataToken(token);
    await expect(fetchCatalog()).resolves.toHaveProperty('layers');
  });
});

// Behind a harbour's network the host's addresses may be answered with 200 by a page of
// the network's own (a sign-in page, a filtering proxy), or with JSON of another shape.
// Neither is the host's answer: what is stored for use at sea stays, the store stands in
// as for a failed request, and the host is not taken to be back.
describe('a page in place of the host’s answer', () => {
  const PAGE = '<!doctype html><html><body><form>Sign in to the harbour Wi-Fi</form></body></html>';
  const HOUR = 3_600_000;
  let cache: OfflineCache;
  let clock: { now: number };
  let hostBack: ReturnType<typeof vi.fn>;
  let stopListening: () => void;

  // Every request of the address's path answered so from now on.
  const answerWith = (url: string, answer: Record<string, unknown>) =>
    control('scenario', {
      rules: [{ method: 'GET', path: new URL(url).pathname, status: 200, times: null, ...answer }],
    });
  const page = { body: PAGE, contentType: 'text/html; charset=utf-8' };

  beforeEach(async () => {
    clock = { now: Date.now() };
    cache = new OfflineCache(await openDatabase(new IDBFactory()), { now: () => clock.now });
    setOfflineStore(cacheAsOceanStore(async () => cache));
    // The store stood in before: the host's own answer would now say it is back.
    noteStoreStoodIn();
    hostBack = vi.fn();
    stopListening = onNetworkBack(hostBack);
  });

  afterAll(() => stopListening?.());

  it.each([
    ['a sign-in page with 200', () => page],
    ['a proxy’s 403 page', () => ({ ...page, status: 403 })],
    ['an image filter’s 1 × 1 picture', () => ({ bodyBase64: BLANK, contentType: 'image/png' })],
  ])(
    '%s: leaves the tile stored for the trip, stands in for it with its day, is a failed item of the trip, and is asked again once the host answers',
    async (_, answer) => {
      const now = new Date();
      const specs = Object.fromEntries(catalog.layers.map((l) => [l.id, l]));
      const plan: TripPlan = {
        bbox: [110.9, 11.9, 111.1, 12.1],
        entries: [
          {
            uid: 'sst',
            layerId: 'ocean-temp-depth',
            presentation: 'color',
            visible: true,
            zoomValues: false,
          },
        ],
        specs,
        depth: 0,
        days: 2,
      };
      // Downloaded for the trip 7 hours ago: tomorrow's forecast is asked again now.
      clock.now = now.getTime() - 7 * HOUR;
      await downloadTrip(plan, { cache: async () => cache, now: () => now });
      // Its answers were the host's: what follows is judged from here, the link as a page
      // finds it at its start.
      hostBack.mockClear();
      forgetLinkState();
      clock.now = now.getTime();
      const url = planItems(plan, now).find(
        (item) => item.kind === 'tile' && valueTileKey(item.url)!.time > localDay(now),
      )!.url;
      const { z, x, y, time } = valueTileKey(url)!;
      const template = url.replace(`/${z}/${x}/${y}.png`, '/{z}/{x}/{y}.png');
      const kept = await decodeValueTile(await (await fetch(url)).arrayBuffer());
      await answerWith(url, answer());

      const loader = new ValueTileLoader();
      const shown = await loader.load(url);
      expect(shown.q16).toEqual(kept.q16);
      expect(tileStoreDay(template, z, x, y)).toBe(time);
      expect(hostBack).not.toHaveBeenCalled();
      const known: number[] = [];
      const result = await downloadTrip(plan, {
        cache: async () => cache,
        now: () => now,
        onProgress: (p) => known.push(p.done),
      });
      expect(result).toMatchObject({ failed: 1, unreadable: 1 });
      expect(tripOutcome(result, known[0], 'en')).toMatchObject({
        type: 'warning',
        detail:
          '1 part was not saved: what came back was not map data (a sign-in or filter page of this network may have answered). Sign in to the network or use another connection, then try again.',
      });
      const stored = await cache.findValueTile(valueTileKey(url)!);
      expect((await decodeValueTile(stored!.data)).q16).toEqual(kept.q16);
      // The trip's other tiles came from the host: that, not the page, says it is back.
      expect(hostBack).toHaveBeenCalledTimes(1);

      // The host answers again.
      await control('reset', {});
      await loader.load(url);
      expect(hostBack).toHaveBeenCalled();
      expect(tileStoreDay(template, z, x, y)).toBeUndefined();
    },
  );

  // Addresses made once the host is known.
  const box = [108, 8, 114, 14] as const;
  const statistics = () => statsUrl('ocean-temp-depth', { bbox: box }, { time: DAY });
  const isolines = () => contoursUrl('ocean-temp-depth', { time: DAY, bbox: box, count: 6, zoom: 6 });
  const unreadable = UnreadableAnswerError;
  it.each([
    ['a catalog without layers', () => catalogUrl(), { json: { ok: true } }, unreadable],
    ['statistics of another shape', statistics, { json: {} }, unreadable],
    ['isolines without features', isolines, { json: { type: 'FeatureCollection' } }, unreadable],
    [
      'arrows answered by a page',
      () => samplesUrl('ocean-currents', { time: DAY, bbox: box, zoom: 5 }),
      page,
      unreadable,
    ],
    ['statistics answered by a proxy’s 403 page', statistics, { ...page, status: 403 }, '403 Forbidden'],
    ['isolines answered by a proxy’s 407 page', isolines, { ...page, status: 407 }, TypeError],
    ['statistics answered by an empty 404', statistics, { status: 404 }, '404 Not Found'],
  ])(
    '%s: the stored answer stands in with its day and stays, without one the request fails, and the host is asked again once it answers',
    async (_, address, answer, failure) => {
      const url = address();
      const good = (await (await fetch(url)).json()) as unknown;
      expect(await cache.storeOceanAnswer(url, good)).toBe('stored');
      await answerWith(url, answer);

      const stood = await fetchOceanJson(url);
      expect(stood).toEqual(good);
      expect(storeDayOf(stood)).toBe(url.includes(`time=${DAY}`) ? DAY : undefined);
      expect((await cache.storedOceanAnswer(url))?.answer).toEqual(good);
      expect(hostBack).not.toHaveBeenCalled();
      setOfflineStore(null);
      const failed = fetchOceanJson(url);
      if (typeof failure === 'string') await expect(failed).rejects.toThrow(failure);
      else await expect(failed).rejects.toBeInstanceOf(failure);
      // Node's fetch takes a 407 for the link failing, as no proxy was asked for.
      expect(isOffline()).toBe(failure === TypeError);

      noteNetworkSuccess();
      noteStoreStoodIn();
      setOfflineStore(cacheAsOceanStore(async () => cache));
      await control('reset', {});
      const fresh = await fetchOceanJson(url);
      expect(storeDayOf(fresh)).toBeUndefined();
      expect(hostBack).toHaveBeenCalled();
    },
  );
});

// What the host itself answers stays its answer: a view without data, and its refusal.
describe('the host’s own answers', () => {
  const url = () => statsUrl('ocean-temp-depth', { bbox: [108, 8, 114, 14] }, { time: DAY });

  it.each([
    [
      'statistics of a view without data (a null count)',
      { status: 200, json: { count: null, min: null, max: null, p2: null, p50: null, p98: null } },
      { count: null },
    ],
    [
      'a refusal with its JSON error',
      { status: 404, json: { detail: 'Unknown layer x' } },
      'Unknown layer x',
    ],
  ])('%s: the store does not stand in', async (_, answer, expected) => {
    const cache = new OfflineCache(await openDatabase(new IDBFactory()));
    setOfflineStore(cacheAsOceanStore(async () => cache));
    const good = (await (await fetch(url())).json()) as unknown;
    expect(await cache.storeOceanAnswer(url(), good)).toBe('stored');
    await control('scenario', {
      rules: [{ method: 'GET', path: new URL(url()).pathname, times: null, ...answer }],
    });
    const asked = fetchStats('ocean-temp-depth', { bbox: [108, 8, 114, 14] }, { time: DAY });
    if (typeof expected === 'string') await expect(asked).rejects.toThrow(expected);
    else {
      const stats = await asked;
      expect(stats).toMatchObject(expected);
      expect(storeDayOf(stats)).toBeUndefined();
    }
  });
});
