import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { asMap, MapDouble } from '../../testing/mapDouble';
import { UnreadableAnswerError } from '../answerShapes';
import { setDataToken } from '../../../http/dataToken';
import { followDataToken, noteHostWord, noteNetworkSuccess } from '../networkState';
import { RETRY_STEPS_MS } from '../../../http/retryDelay';
import { HostFailure } from '../hostAnswer';
import { setOfflineStore } from '../offlineStore';
import { ValueTileLoader } from '../valueTiles';
import { forgetServed } from '../servedDays';
import { FISHERS_ZONE, inTimeZone } from '../../testing/timeZone';
import { oceanTilePixels, splitOceanTileUrl } from '../oceanProtocol';
import {
  basemapStyle,
  CATALOG,
  fakeClient,
  LINES,
  motionQuery,
  settle,
  STATS,
  testMap,
} from './engineFixtures';
import { OceanEngine } from './oceanEngine';
import { arrowSdf, circleRing } from './overlays';
import { PointHandler } from './pointLayer';
import { FIRST_STATS_WAIT_MS, SWAP_FALLBACK_MS } from './shadedField';
import { StatsCache, statsKey } from './statsCache';
import type { ErrorEvent, HandlerContext, LayerFailure, LayerHandler, LayerInstance } from './types';

const temp = (uid: string, over: Partial<LayerInstance> = {}): LayerInstance => ({
  uid,
  layerId: 'ocean-temp-depth',
  presentation: 'color',
  visible: true,
  opacity: 1,
  ...over,
});

let engine: OceanEngine | null = null;

function start(map: MapDouble, over: Partial<ConstructorParameters<typeof OceanEngine>[1]> = {}) {
  const client = fakeClient();
  engine = new OceanEngine(asMap(map), {
    catalog: CATALOG,
    tileSize: 256,
    client,
    reducedMotion: null,
    ...over,
  });
  return { engine, client };
}

function oceanLayers(map: MapDouble): string[] {
  return map.layerIds().filter((id) => id.startsWith('oceano-'));
}

// The ramp key an ocean tile URL carries.
function rampKeyOf(map: MapDouble, sourceId: string): unknown[] {
  const url = (map.getSource(sourceId) as { tiles: string[] }).tiles[0];
  const { token } = splitOceanTileUrl(url);
  const text = atob(token.replace(/-/g, '+').replace(/_/g, '/'));
  return JSON.parse(JSON.parse(new TextDecoder().decode(Uint8Array.from(text, (c) => c.charCodeAt(0))))[0]);
}

afterEach(() => {
  engine?.destroy();
  engine = null;
  vi.useRealTimers();
});

describe('the stack on the map', () => {
  it('keeps the first of two instances with one uid and places everything below the first label layer', async () => {
    const map = testMap();
    const { engine } = start(map);
    engine.setLayers([
      temp('a'),
      temp('a', { presentation: 'isoline' }),
      { uid: 'b', layerId: 'ocean-temp-depth', presentation: 'isoline' },
    ]);
    await settle();
    const order = map.layerIds();
    expect(order.slice(order.indexOf('water-dark'))).toEqual([
      'water-dark',
      'roads',
      'oceano-a-color-1',
      'oceano-b-iso-line',
      'oceano-b-iso-label',
      'oceano-a~values-value',
      'oceano-coastline',
      'oceano-reference-line',
      'oceano-reference-dot',
      'place-label',
      'sv-ref-mpa-fill',
    ]);
    // Labels take the basemap's own font.
    expect(map.getLayoutProperty('oceano-b-iso-label', 'text-font')).toEqual(['Noto Sans Italic']);
  });

  it("draws the coast once: its own coastline over a colour field, else the basemap's", () => {
    const line = (id: string, sourceLayer: string, visibility: 'visible' | 'none' = 'visible') =>
      ({ id, type: 'line', source: 'basemap', 'source-layer': sourceLayer, layout: { visibility } }) as const;
    const style = basemapStyle();
    style.layers.splice(
      3,
      0,
      line('coastline', 'water'),
      line('shore-off', 'water', 'none'),
      line('rivers', 'waterway'),
    );
    const map = new MapDouble({ style });
    const { engine } = start(map);
    // [own coastline, the basemap's coastline, its line the style hides, another line]
    const shown = () =>
      ['oceano-coastline', 'coastline', 'shore-off', 'rivers'].map((id) =>
        map.getLayer(id) ? (map.getLayoutProperty(id, 'visibility') ?? 'visible') : 'absent',
      );
    const bare = ['none', 'visible', 'none', 'visible'];
    const field = ['visible', 'none', 'none', 'visible'];
    // Until a field is shown, nothing is added to the basemap's tile source.
    expect(shown()).toEqual(['absent', 'visible', 'none', 'visible']);
    engine.setLayers([temp('i', { presentation: 'isoline' })]);
    expect(shown()).toEqual(['absent', 'visible', 'none', 'visible']);
    const stacks: [LayerInstance[], string[]][] = [
      [[temp('a', { zoomValues: false })], field],
      [[temp('a', { zoomValues: false, visible: false })], bare],
      [[temp('i', { presentation: 'isoline' })], bare],
      [[temp('i', { presentation: 'isoline' }), temp('f', { presentation: 'footprint' })], field],
      [[], bare],
    ];
    for (const [stack, want] of stacks) {
      engine.setLayers(stack);
      expect(shown(), JSON.stringify(stack.map((i) => [i.presentation, i.visible]))).toEqual(want);
    }
    engine.setLayers([temp('a', { zoomValues: false })]);
    map.loadStyle(map.styleDoc);
    expect(shown()).toEqual(field);
    engine.destroy();
    expect(map.getLayoutProperty('coastline', 'visibility')).toBe('visible');
  });

  it('puts weather fills between the colour fields and the lines, weather overlays above them', async () => {
    const map = testMap();
    map.addLayer({ id: 'weather-particles', type: 'custom' } as never, 'place-label');
    map.addLayer({ id: 'weather-temperature', type: 'custom' } as never, 'place-label');
    map.addLayer({ id: 'sdk.internal', type: 'custom' } as never, 'place-label');
    const { engine } = start(map);
    engine.setLayers([
      temp('a', { zoomValues: false }),
      temp('i', { presentation: 'isoline', isolineLabels: false }),
    ]);
    await settle();
    const order = map.layerIds();
    expect(order.slice(order.indexOf('oceano-a-color-1'), order.indexOf('place-label'))).toEqual([
      'oceano-a-color-1',
      'weather-temperature',
      'oceano-i-iso-line',
      'oceano-i-iso-label',
      'weather-particles',
      'oceano-coastline',
      'oceano-reference-line',
      'oceano-reference-dot',
    ]);
    expect(order.indexOf('sdk.internal')).toBeLessThan(order.indexOf('oceano-a-color-1'));
    expect(map.getLayoutProperty('oceano-i-iso-label', 'visibility')).toBe('none');
  });

  it('draws flow particles, a custom layer, above the colour field below them, also after a restyle', async () => {
    const map = testMap();
    // Like the real handler: one custom layer, added below the anchor when attached.
    const particles = (context: HandlerContext, instance: LayerInstance): LayerHandler => {
      const id = `oceano-${instance.uid}-particles`;
      return {
        uid: instance.uid,
        presentation: instance.presentation,
        layerId: instance.layerId,
        layerIds: () => [id],
        attach: () => context.addLayer({ id, type: 'custom', renderingMode: '2d' } as never),
        update: () => {},
        viewSet: () => {},
        refresh: () => {},
        colorScaleChanged: () => {},
        detach: () => map.removeLayer(id),
        storeDay: () => undefined,
        view: () => ({}),
      };
    };
    const { engine } = start(map, { particles });
    engine.setLayers([{ uid: 'p', layerId: 'ocean-currents', presentation: 'particles' }]);
    engine.setLayers([
      temp('f', { zoomValues: false }),
      { uid: 'p', layerId: 'ocean-currents', presentation: 'particles' },
    ]);
    const below = (m: MapDouble) => {
      const order = m.layerIds();
      return order.slice(order.indexOf('roads') + 1, order.indexOf('oceano-coastline'));
    };
    await settle();
    expect(below(map)).toEqual(['oceano-f-color-1', 'oceano-p-particles']);
    map.loadStyle(map.styleDoc);
    await settle();
    expect(below(map)).toEqual(['oceano-f-color-1', 'oceano-p-particles']);
  });

  it('gives colour layers value labels from zoom 7 unless they are switched off', () => {
    const map = testMap();
    const { engine } = start(map);
    engine.setLayers([temp('a', { zoomValues: false })]);
    expect(map.getLayer('oceano-a~values-value')).toBeUndefined();
    engine.setLayers([temp('a')]);
    const labels = map.getLayer('oceano-a~values-value') as {
      minzoom?: number;
      layout: Record<string, unknown>;
    };
    expect(labels.minzoom).toBe(7);
    expect(labels.layout['text-anchor']).toBe('top');
    expect(labels.layout['text-field']).toEqual([
      'concat',
      [
        'number-format',
        ['get', 'value'],
        { locale: 'en-US', 'min-fraction-digits': 1, 'max-fraction-digits': 1 },
      ],
      '°',
    ]);
  });

  it('writes the host label for value points and other layers, white by default', () => {
    const map = testMap();
    const { engine } = start(map);
    engine.setLayers([{ uid: 'v', layerId: 'ocean-depth', presentation: 'value' }]);
    expect(map.getLayoutProperty('oceano-v-value', 'text-field')).toEqual(['get', 'label']);
    expect((map.getLayer('oceano-v-value') as { paint: Record<string, unknown> }).paint['text-color']).toBe(
      '#ffffff',
    );
  });

  it('re-adds every engine layer in the same order after a new basemap style', () => {
    const map = testMap();
    const { engine } = start(map);
    engine.setLayers([temp('a'), { uid: 'c', layerId: 'ocean-currents', presentation: 'arrow' }]);
    const before = oceanLayers(map);
    map.loadStyle(map.styleDoc);
    expect(oceanLayers(map)).toEqual(before);
    const order = map.layerIds();
    expect(order.indexOf('oceano-reference-dot') + 1).toBe(order.indexOf('place-label'));
    expect(map.images.has('oceano-arrow-sdf')).toBe(true);
  });

  it('reports unknown and unavailable layers once and draws the rest', async () => {
    const map = testMap();
    const { engine } = start(map);
    const errors: unknown[] = [];
    engine.on('error', (e) => errors.push(e));
    const stack = [
      { uid: 'x', layerId: 'ocean-nothing', presentation: 'color' },
      { uid: 's', layerId: 'ocean-salinity', presentation: 'color' },
      temp('a'),
    ];
    engine.setLayers(stack);
    engine.setLayers(stack);
    await settle();
    expect(errors).toEqual([
      {
        uid: 'x',
        message: 'Unknown ocean layer "ocean-nothing"',
        failure: { reason: 'unknown-layer', layerId: 'ocean-nothing' },
      },
      {
        uid: 's',
        message: 'Salinity: no data available',
        failure: { reason: 'no-data', layerId: 'ocean-salinity' },
      },
    ]);
    expect(map.getLayer('oceano-a-color-1')).toBeDefined();
  });

  // The kind of a failure comes from the one reading of the host's answer, carried on the
  // error as it was thrown (a tile's through the map's error event), not from its class:
  // the host's refusal and its failure keep its words, the network's answer in its place
  // and a cut link are the link's, and a tile the map library fetched itself without a
  // word of the host's names its status.
  it.each<[string, unknown, string, LayerFailure]>([
    [
      'the host’s 503 with its detail',
      new HostFailure('failing', 'The service is unavailable.', 503),
      'Water temperature: tile request failed (HTTP 503): The service is unavailable.',
      {
        reason: 'host',
        layerId: 'ocean-temp-depth',
        word: 'failing',
        detail: 'The service is unavailable.',
        status: 503,
      },
    ],
    [
      'the host’s 422, refused for good',
      new HostFailure('refused', 'Time 2031-01-01 is outside this layer’s range.', 422),
      'Water temperature: tile request failed (HTTP 422): Time 2031-01-01 is outside this layer’s range.',
      {
        reason: 'host',
        layerId: 'ocean-temp-depth',
        word: 'refused',
        detail: 'Time 2031-01-01 is outside this layer’s range.',
        status: 422,
      },
    ],
    [
      'a filter’s JSON with 403',
      new HostFailure('network', 'HTTP 403 Forbidden', 403),
      'Water temperature: tile request failed (HTTP 403): HTTP 403 Forbidden',
      { reason: 'link', layerId: 'ocean-temp-depth' },
    ],
    [
      'a cut link',
      new TypeError('Load failed'),
      'Water temperature: tile request failed: Load failed',
      { reason: 'link', layerId: 'ocean-temp-depth' },
    ],
    [
      'a depth tile the map library fetched itself',
      Object.assign(new Error('Service Unavailable'), { status: 503 }),
      'Water temperature: tile request failed (HTTP 503): Service Unavailable',
      { reason: 'tiles', layerId: 'ocean-temp-depth', status: 503 },
    ],
  ])('words a failed tile by its kind: %s', async (_, error, message, failure) => {
    const map = testMap();
    const { engine } = start(map);
    const errors: unknown[] = [];
    engine.on('error', (e) => errors.push(e));
    engine.setLayers([temp('a')]);
    await settle();
    map.fire('error', { sourceId: 'oceano-a-color-src-1', error });
    map.fire('error', { sourceId: 'oceano-a-color-src-1', error });
    expect(errors).toEqual([{ uid: 'a', message, failure }]);
  });

  it.each<[string, unknown, LayerFailure]>([
    [
      'the host’s refusal',
      new HostFailure('refused', 'This layer is not in your plan.', 403),
      {
        reason: 'host',
        layerId: 'ocean-temp-depth',
        word: 'refused',
        detail: 'This layer is not in your plan.',
        status: 403,
      },
    ],
    [
      'a page answered in the host’s place',
      new UnreadableAnswerError('https://h.test/api/ocean/x/contours'),
      { reason: 'link', layerId: 'ocean-temp-depth' },
    ],
    [
      'the network’s 502 page',
      new HostFailure('network', '502 Bad Gateway', 502),
      { reason: 'link', layerId: 'ocean-temp-depth' },
    ],
    ['a fault of the page', new RangeError('bad box'), { reason: 'other', detail: 'bad box' }],
  ])('words failed contour lines by their kind: %s', async (_, error, failure) => {
    const map = testMap();
    const { engine, client } = start(map);
    client.contours.mockRejectedValueOnce(error);
    const errors: ErrorEvent[] = [];
    engine.on('error', (e) => errors.push(e));
    engine.setLayers([temp('iso', { presentation: 'isoline' })]);
    await settle();
    expect(errors.map((e) => e.failure)).toEqual([failure]);
  });

  it('turns flow particles into arrows while the user prefers reduced motion', () => {
    const map = testMap();
    const motion = motionQuery(false);
    const particles = vi.fn((_: unknown, instance: LayerInstance): LayerHandler => ({
      uid: instance.uid,
      presentation: instance.presentation,
      layerId: instance.layerId,
      layerIds: () => [],
      attach: () => {},
      update: () => {},
      viewSet: () => {},
      refresh: () => {},
      colorScaleChanged: () => {},
      detach: () => {},
      view: () => ({}),
      storeDay: () => undefined,
    }));
    const { engine } = start(map, { reducedMotion: motion as unknown as MediaQueryList, particles });
    const stack = [{ uid: 'p', layerId: 'ocean-currents', presentation: 'particles', arrowColor: '#ffffff' }];
    engine.setLayers(stack);
    expect(particles).toHaveBeenCalledTimes(1);
    expect(map.getLayer('oceano-p-arrow')).toBeUndefined();
    motion.set(true);
    expect(engine.handlerOf('p')).toBeInstanceOf(PointHandler);
    expect(map.getLayoutProperty('oceano-p-arrow', 'icon-image')).toBe('oceano-arrow-sdf');
    motion.set(false);
    expect(particles).toHaveBeenCalledTimes(2);
    expect(map.getLayer('oceano-p-arrow')).toBeUndefined();
  });
});

describe('questions about a point', () => {
  it('asks once per depth and fills every instance entry from its own depth', async () => {
    const map = testMap();
    const { engine, client } = start(map);
    engine.setView({ time: '2025-06-01', depth: 0 });
    engine.setLayers([
      temp('surface'),
      temp('deep', { depth: 60 }),
      { uid: 'd', layerId: 'ocean-depth', presentation: 'color' },
    ]);
    const answer = await engine.sampleAt({ lng: 110, lat: 10 });
    expect(client.point).toHaveBeenCalledTimes(2);
    expect(client.point.mock.calls.map((c) => [c[2], c[3].depth])).toEqual([
      [['ocean-temp-depth', 'ocean-depth'], 0],
      [['ocean-temp-depth'], 60],
    ]);
    expect(answer.depth).toBe(0);
    expect(answer.entries.surface.value).toBe(20);
    expect(answer.entries.deep).toMatchObject({ value: 26, depth: 60 });
    expect(answer.values['ocean-temp-depth'].value).toBe(20);
  });

  it('answers without requests when nothing is visible, and passes an abort on', async () => {
    const map = testMap();
    const { engine, client } = start(map);
    engine.setLayers([temp('a', { visible: false })]);
    expect(await engine.sampleAt({ lng: 110, lat: 10 })).toMatchObject({
      values: {},
      entries: {},
      time: null,
    });
    engine.setLayers([temp('a')]);
    client.point.mockRejectedValueOnce(Object.assign(new Error('aborted'), { name: 'AbortError' }));
    await expect(engine.sampleAt({ lng: 110, lat: 10 })).rejects.toThrow('aborted');
  });

  it('filters colour and footprint layers from the statistics of a circle', async () => {
    const map = testMap();
    const { engine, client } = start(map);
    engine.setLayers([
      temp('a'),
      temp('iso', { presentation: 'isoline' }),
      temp('f', { presentation: 'footprint' }),
    ]);
    client.stats.mockClear();
    client.stats.mockRejectedValueOnce(new HostFailure('failing', 'The service is unavailable.', 503));
    const errors: ErrorEvent[] = [];
    engine.on('error', (e) => errors.push(e));
    const ranges = await engine.autoFilter({ lng: 110, lat: 10 }, 5);
    expect(Object.keys(ranges)).toHaveLength(1);
    expect(Object.values(ranges)[0]).toEqual([25, 30]);
    expect(errors).toHaveLength(1);
    // The host's own words, for the panel to show in its row.
    expect(errors[0]?.failure).toEqual({
      reason: 'host',
      layerId: 'ocean-temp-depth',
      word: 'failing',
      detail: 'The service is unavailable.',
      status: 503,
    });
    expect(client.stats.mock.calls[0][1]).toEqual({ lat: 10, lon: 110, radiusKm: 5 });
  });

  it('draws the reference circle on a sphere', () => {
    const map = testMap();
    const { engine } = start(map);
    engine.showReference({ lng: 110, lat: 10 }, 10);
    const data = (map.getSource('oceano-reference-src') as unknown as { data: GeoJSON.FeatureCollection })
      .data;
    const ring = (data.features[0].geometry as GeoJSON.Polygon).coordinates[0];
    expect(ring).toHaveLength(97);
    expect(ring[0]).toEqual(ring[96]);
    // 10 km north is 0.0899° of latitude.
    expect(ring[0][1] - 10).toBeCloseTo(0.08993, 4);
    expect(circleRing({ lng: 179.99, lat: 0 }, 10).every(([lon]) => lon >= -180 && lon <= 180)).toBe(true);
    engine.showReference(null);
    expect(
      (map.getSource('oceano-reference-src') as unknown as { data: GeoJSON.FeatureCollection }).data.features,
    ).toEqual([]);
  });
});

describe('statistics cache', () => {
  it('keys by layer, field, place, day and depth and keeps the 96 most recent', async () => {
    expect(statsKey('l', { bbox: [100, 5.123456, 110, 20] }, { time: '2025-06-01' })).toBe(
      '["l","value","100.0000,5.1235,110.0000,20.0000","2025-06-01",null]',
    );
    expect(statsKey('l', { lat: 10, lon: 110.5, radiusKm: 5 }, { depth: 60, field: 'gradient' })).toBe(
      '["l","gradient","10.0000,110.5000,5",null,60]',
    );
    const fetcher = vi.fn(async () => STATS);
    const cache = new StatsCache(fetcher);
    const box = (n: number) => ({ bbox: [n, 0, n + 1, 1] as [number, number, number, number] });
    for (let n = 0; n < 97; n++) await cache.get('l', box(n), {});
    await cache.get('l', box(96), {});
    expect(fetcher).toHaveBeenCalledTimes(97);
    await cache.get('l', box(0), {});
    expect(fetcher).toHaveBeenCalledTimes(98);
  });
});

describe('shaded fields', () => {
  it('keeps the old tiles until the new ones are there, with at most one pending slot', async () => {
    vi.useFakeTimers();
    const map = testMap();
    const { engine } = start(map);
    engine.setLayers([temp('a', { rangeMode: 'manual', range: [20, 30] })]);
    engine.setLayers([temp('a', { rangeMode: 'manual', range: [21, 30] })]);
    engine.setLayers([temp('a', { rangeMode: 'manual', range: [22, 30] })]);
    expect(oceanLayers(map).filter((id) => id.includes('color'))).toEqual([
      'oceano-a-color-1',
      'oceano-a-color-3',
    ]);
    // Delivered tiles of a loaded source replace the shown slot at once.
    map.fire('sourcedata', { sourceId: 'oceano-a-color-src-3', tile: {} });
    expect(oceanLayers(map).filter((id) => id.includes('color'))).toEqual(['oceano-a-color-3']);
    expect(map.getSource('oceano-a-color-src-1')).toBeUndefined();
    // A source that never reports loaded is swapped in after 8 s anyway.
    engine.setLayers([temp('a', { rangeMode: 'manual', range: [23, 30] })]);
    map.loadingSources.add('oceano-a-color-src-4');
    map.fire('sourcedata', { sourceId: 'oceano-a-color-src-4', tile: {} });
    map.fire('idle');
    await vi.advanceTimersByTimeAsync(SWAP_FALLBACK_MS - 1);
    expect(map.getLayer('oceano-a-color-3')).toBeDefined();
    await vi.advanceTimersByTimeAsync(1);
    expect(oceanLayers(map).filter((id) => id.includes('color'))).toEqual(['oceano-a-color-4']);
  });

  // The map library calls a source loaded from a tile's error until it adds a tile, though
  // tiles it asked for before are still on their way.
  it('keeps the old tiles and the loading mark while new tiles are on their way, one of them failed', () => {
    const map = testMap();
    const { engine } = start(map);
    const loading: boolean[] = [];
    engine.on('loading', (e) => loading.push(e.loading));
    engine.setLayers([temp('a', { rangeMode: 'manual', range: [20, 30] })]);
    engine.setLayers([temp('a', { rangeMode: 'manual', range: [21, 30] })]);
    const next = 'oceano-a-color-src-2';
    map.askTile(next, [6, 50, 28]);
    map.askTile(next, [6, 51, 28]);
    map.askTile(next, [6, 52, 28]);
    map.failTile(next, [6, 51, 28], new Error('Failed to fetch'));
    map.drawTile(next, [6, 50, 28]);
    map.fire('idle');
    expect(oceanLayers(map).filter((id) => id.includes('color'))).toEqual([
      'oceano-a-color-1',
      'oceano-a-color-2',
    ]);
    expect(loading).toEqual([true]);
    map.drawTile(next, [6, 52, 28]);
    expect(oceanLayers(map).filter((id) => id.includes('color'))).toEqual(['oceano-a-color-2']);
    expect(loading).toEqual([true, false]);
  });

  it('shows a field of automatic range first in the range its statistics give, and reports it', async () => {
    const map = testMap();
    const { engine, client } = start(map);
    const ranges: unknown[] = [];
    engine.on('range', (e) => ranges.push(e.range));
    engine.setView({ time: '2025-06-01' });
    engine.setLayers([temp('a')]);
    // Not in the default range first: every tile would be coloured and drawn twice.
    expect(map.getSource('oceano-a-color-src-1')).toBeUndefined();
    await settle();
    expect(ranges).toEqual([[25, 30]]);
    expect(client.stats.mock.calls[0][2]).toEqual({ time: '2025-06-01', depth: undefined, field: undefined });
    expect(rampKeyOf(map, 'oceano-a-color-src-1').slice(2, 4)).toEqual([25, 30]);
    expect(map.getSource('oceano-a-color-src-2')).toBeUndefined();
    expect(engine.colorScaleOf('ocean-temp-depth')?.range).toEqual([25, 30]);
  });

  it('shows the field in its default range when its statistics fail', async () => {
    const map = testMap();
    const { engine, client } = start(map);
    client.stats.mockRejectedValueOnce(new HostFailure('failing', 'The service is unavailable.', 503));
    engine.setLayers([temp('a')]);
    await settle();
    expect(rampKeyOf(map, 'oceano-a-color-src-1').slice(2, 4)).toEqual([20, 30]);
  });

  it('on a slow link draws the field in its default range, keeps a request that covers the view, and recolours', async () => {
    vi.useFakeTimers();
    const map = testMap();
    const { engine, client } = start(map);
    const answers: ((s: typeof STATS) => void)[] = [];
    client.stats.mockImplementation(() => new Promise((resolve) => answers.push(resolve)));
    engine.setLayers([temp('a')]);
    await vi.advanceTimersByTimeAsync(FIRST_STATS_WAIT_MS - 1);
    expect(map.getSource('oceano-a-color-src-1')).toBeUndefined();
    await vi.advanceTimersByTimeAsync(1);
    expect(rampKeyOf(map, 'oceano-a-color-src-1').slice(2, 4)).toEqual([20, 30]);

    // A zoom inside the asked box keeps the request; a pan out of it asks anew.
    map.bounds = [103, 8, 112, 17];
    map.fire('moveend');
    await vi.advanceTimersByTimeAsync(300);
    expect(client.stats).toHaveBeenCalledTimes(1);
    map.bounds = [108, 8, 117, 17];
    map.fire('moveend');
    await vi.advanceTimersByTimeAsync(300);
    expect(client.stats).toHaveBeenCalledTimes(2);
    expect((client.stats.mock.calls[0][3] as AbortSignal).aborted).toBe(true);
    map.bounds = [109, 9, 116, 16];
    map.fire('moveend');
    await vi.advanceTimersByTimeAsync(300);
    expect(client.stats).toHaveBeenCalledTimes(2);

    // Its answer recolours the field once, then the view it was kept for is asked.
    answers[1](STATS);
    await vi.advanceTimersByTimeAsync(0);
    expect(rampKeyOf(map, 'oceano-a-color-src-2').slice(2, 4)).toEqual([25, 30]);
    expect(client.stats).toHaveBeenCalledTimes(3);
    expect(client.stats.mock.calls[2][1]).toEqual({ bbox: [109, 9, 116, 16] });
  });

  it('draws a front only once its statistics arrive', async () => {
    const map = testMap();
    let answer: (s: typeof STATS) => void = () => {};
    const { engine, client } = start(map);
    client.stats.mockImplementationOnce(() => new Promise((resolve) => (answer = resolve)));
    const fronts: unknown[] = [];
    engine.on('front', (e) => fronts.push([e.threshold, e.max]));
    engine.setLayers([temp('f', { presentation: 'front', frontThreshold: 0.5 })]);
    expect(rampKeyOf(map, 'oceano-f-front-src-1')).toEqual(['hidden']);
    expect(client.stats.mock.calls[0][2].field).toBe('gradient');
    answer(STATS);
    await settle();
    expect(fronts).toEqual([[29, 30]]);
    expect(rampKeyOf(map, 'oceano-f-front-src-2')).toEqual(['front', 29, 30, '#ff2bd6']);
  });

  it('shades the seabed from Terrarium tiles and removes the shading at 0', () => {
    const map = testMap();
    const { engine } = start(map);
    const depth = (s: number): LayerInstance => ({
      uid: 'd',
      layerId: 'ocean-depth',
      presentation: 'color',
      terrainShading: s,
    });
    engine.setLayers([depth(0.5)]);
    expect(map.getSource('oceano-d-dem')).toMatchObject({
      type: 'raster-dem',
      encoding: 'terrarium',
      tileSize: 512,
      maxzoom: 8,
    });
    expect((map.getLayer('oceano-d-terrain') as { paint: Record<string, unknown> }).paint).toMatchObject({
      'hillshade-exaggeration': 0.55,
      'hillshade-shadow-color': 'rgba(0,0,0,0.4)',
      'hillshade-highlight-color': 'rgba(255,255,255,0.25)',
      'hillshade-accent-color': 'rgba(0,0,0,0.175)',
    });
    expect(oceanLayers(map).indexOf('oceano-d-terrain')).toBe(
      oceanLayers(map).indexOf('oceano-d-color-1') + 1,
    );
    engine.setLayers([depth(0)]);
    expect(map.getLayer('oceano-d-terrain')).toBeUndefined();
    expect(map.getSource('oceano-d-dem')).toBeUndefined();
  });
});

describe('contour lines and points', () => {
  it('reuses lines while the view stays inside the fetched box at nearly the same zoom', async () => {
    vi.useFakeTimers();
    const map = testMap();
    const { engine, client } = start(map);
    engine.setLayers([
      { uid: 'i', layerId: 'ocean-temp-depth', presentation: 'isoline', isolineDensity: 4, smoothing: 2 },
    ]);
    await vi.advanceTimersByTimeAsync(0);
    expect(client.contours).toHaveBeenCalledTimes(1);
    expect(client.contours.mock.calls[0][1]).toMatchObject({
      bbox: [99, 0, 120, 25],
      count: 18,
      smooth: 2,
      zoom: 5,
    });
    map.bounds = [104, 6, 112, 14];
    map.fire('moveend');
    map.zoom = 5.3;
    map.bounds = [106, 8, 113, 15];
    map.fire('moveend');
    await vi.advanceTimersByTimeAsync(300);
    expect(client.contours).toHaveBeenCalledTimes(1);
    map.zoom = 5.6;
    map.fire('moveend');
    await vi.advanceTimersByTimeAsync(300);
    expect(client.contours).toHaveBeenCalledTimes(2);
    expect(client.contours.mock.calls[1][1].bbox).toEqual([102.5, 4.5, 116.5, 18.5]);
    expect((map.getSource('oceano-i-iso-src') as unknown as { data: unknown }).data).toEqual(
      (await client.contours.mock.results[1].value) as unknown,
    );
  });

  it('sizes arrows by speed and fetches no value labels below zoom 7', async () => {
    const map = testMap();
    const { engine, client } = start(map);
    engine.setLayers([
      { uid: 'c', layerId: 'ocean-currents', presentation: 'arrow', density: 2, arrowColor: '#0b0b0b' },
      temp('t', { rangeMode: 'manual', range: [20, 30] }),
    ]);
    await settle();
    expect(client.samples).toHaveBeenCalledTimes(1);
    expect(client.samples.mock.calls[0][1]).toMatchObject({ density: 2, depth: undefined });
    expect(map.getLayoutProperty('oceano-c-arrow', 'icon-size')).toEqual([
      'interpolate',
      ['linear'],
      ['to-number', ['get', 'speed'], 0],
      0,
      0.42,
      1,
      1,
    ]);
    map.zoom = 7.2;
    map.fire('moveend');
    await new Promise((resolve) => setTimeout(resolve, 300));
    // The arrows refetch for the new zoom; the labels start.
    expect(client.samples.mock.calls.map((c) => c[0]).sort()).toEqual([
      'ocean-currents',
      'ocean-currents',
      'ocean-temp-depth',
    ]);
  });
});

describe('the arrow picture', () => {
  it('is a signed-distance arrow: opaque inside, the edge at 0.75, clear outside', () => {
    const { width, data } = arrowSdf();
    const alpha = (x: number, y: number) => data[(y * width + x) * 4 + 3];
    expect(width).toBe(64);
    expect(alpha(32, 40)).toBe(255); // shaft
    expect(alpha(32, 10)).toBeGreaterThan(150); // just inside the tip
    expect(alpha(2, 2)).toBe(0);
    expect(alpha(60, 60)).toBe(0);
    expect(data[0]).toBe(255);
  });
});

describe('the day of the data drawn', () => {
  inTimeZone(FISHERS_ZONE);
  const manual = { rangeMode: 'manual', range: [20, 30] as [number, number] };
  const stack = () => [
    temp('a', manual),
    temp('b', { presentation: 'isoline' }),
    { uid: 'd', layerId: 'ocean-depth', presentation: 'color', ...manual },
  ];

  afterEach(() => {
    forgetServed();
    noteNetworkSuccess();
  });

  it('asks again for every timed layer once the local day turns, unless the map has a date', async () => {
    let read!: (now: Date) => void;
    const dayTurn = (check: (now: Date) => void) => {
      read = check;
      check(new Date(2025, 5, 1, 23, 59));
      return () => undefined;
    };
    const map = testMap();
    const { engine, client } = start(map, { dayTurn });
    engine.setLayers(stack());
    await settle();
    const contours = client.contours.mock.calls.length;
    read(new Date(2025, 5, 1, 23, 59, 59));
    await settle();
    expect(map.getSource('oceano-a-color-src-2')).toBeUndefined();
    read(new Date(2025, 5, 2, 0, 0, 1));
    await settle();
    expect(map.getSource('oceano-a-color-src-2')).toBeDefined();
    expect(client.contours).toHaveBeenCalledTimes(contours + 1);
    expect(map.getSource('oceano-d-color-src-2')).toBeUndefined();

    engine.setView({ time: '2025-06-02' });
    await settle();
    const shown = oceanLayers(map);
    const asked = client.contours.mock.calls.length;
    read(new Date(2025, 5, 3, 0, 0, 1));
    await settle();
    expect(oceanLayers(map)).toEqual(shown);
    expect(client.contours).toHaveBeenCalledTimes(asked);
  });
  it("takes the automatic range after midnight from the new day's statistics, not yesterday's latest", async () => {
    vi.useFakeTimers({ now: new Date(2025, 5, 1, 23, 59) });
    let read!: (now: Date) => void;
    const dayTurn = (check: (now: Date) => void) => {
      read = check;
      check(new Date());
      return () => undefined;
    };
    const map = testMap();
    const { engine, client } = start(map, { dayTurn });
    client.stats.mockResolvedValueOnce(STATS).mockResolvedValueOnce({ ...STATS, p2: 26, p50: 29, p98: 31 });
    const ranges: unknown[] = [];
    engine.on('range', (e) => ranges.push(e.range));
    engine.setLayers([temp('a', { zoomValues: false })]);
    await vi.advanceTimersByTimeAsync(0);
    expect(ranges).toEqual([[25, 30]]);
    vi.setSystemTime(new Date(2025, 5, 2, 0, 0, 1));
    read(new Date());
    await vi.advanceTimersByTimeAsync(0);
    expect(client.stats).toHaveBeenCalledTimes(2);
    expect(ranges).toEqual([
      [25, 30],
      [26, 31],
    ]);
  });

  // The chart at sea, its statistics, lines and tiles asked through the page's own client
  // and tile loader (the map library's tile requests played here): the offline store
  // stands in while the link is cut, the host answers 503 or a proxy answers in its place,
  // then the host answers again.
  describe('at sea', () => {
    // The store's statistics are the host's too, so no new colours ask for new tiles.
    const STORED_DAY = '2025-06-01';
    let link: 'cut' | 503 | 500 | 401 | 404 | 'proxy page' | 'page 404' | 'up';
    let loader: ValueTileLoader;

    beforeEach(() => {
      // 10:00 on 2 June in Vietnam.
      vi.useFakeTimers({ now: Date.UTC(2025, 5, 2, 3) });
      noteNetworkSuccess();
      forgetServed();
      link = 'up';
      vi.stubGlobal(
        'fetch',
        vi.fn(async (url: string) => {
          if (link === 'cut') throw new TypeError('Load failed');
          if (link === 503) return new Response('', { status: 503, statusText: 'Service Unavailable' });
          if (link === 500)
            return new Response('{"detail":"Model store unavailable"}', {
              status: 500,
              headers: { 'content-type': 'application/json' },
            });
          if (link === 401)
            return new Response('{"detail":"token required"}', {
              status: 401,
              headers: { 'content-type': 'application/json' },
            });
          if (link === 404)
            return new Response('{"detail":"Unknown layer ocean-temp-depth"}', {
              status: 404,
              headers: { 'content-type': 'application/json' },
            });
          if (link === 'page 404')
            return new Response('<html>Not Found</html>', { status: 404, statusText: 'Not Found' });
          if (link === 'proxy page')
            return new Response('<html>Blocked by the ship’s proxy</html>', {
              status: 403,
              statusText: 'Forbidden',
            });
          if (url.includes('/values/')) return new Response(new Uint8Array([1]));
          return new Response(JSON.stringify(url.includes('/stats?') ? STATS : LINES), {
            headers: { 'content-type': 'application/json' },
          });
        }),
      );
      setOfflineStore({
        cachedOceanAnswer: async (url) => ({
          answer: structuredClone(url.includes('/stats?') ? STATS : LINES),
          day: STORED_DAY,
        }),
        storeOceanAnswer: async () => undefined,
        storeValueTile: async () => undefined,
        offlineValueTile: async (key) => ({
          day: STORED_DAY,
          z: key.z,
          x: key.x,
          y: key.y,
          width: 2,
          height: 2,
          q16: new Uint16Array(4),
          opaque: new Uint8Array(4).fill(1),
        }),
      });
      // The host's tiles are of the size the engine asks for.
      const size = 256;
      loader = new ValueTileLoader({
        decode: async () => ({
          width: size,
          height: size,
          q16: new Uint16Array(size * size).fill(65535),
          opaque: new Uint8Array(size * size).fill(1),
          bytes: size * size * 3,
        }),
      });
    });

    afterEach(() => {
      vi.unstubAllGlobals();
      setOfflineStore(null);
    });

    // The map library asks for tiles of an instance's slot: each of the tile loader, as
    // the ocean protocol does.
    async function ask(map: MapDouble, uid: string, slot: number, tiles: [number, number, number][]) {
      const sourceId = `oceano-${uid}-color-src-${slot}`;
      const { valueUrl } = splitOceanTileUrl((map.getSource(sourceId) as { tiles: string[] }).tiles[0]);
      for (const [z, x, y] of tiles)
        await loader.load(
          valueUrl.replace('{z}', String(z)).replace('{x}', String(x)).replace('{y}', String(y)),
        );
      return sourceId;
    }

    // ... and draws them beside those the slot drew before (in place of any that failed).
    async function draw(map: MapDouble, uid: string, slot: number, tiles: [number, number, number][]) {
      const sourceId = await ask(map, uid, slot, tiles);
      for (const tile of tiles) map.drawTile(sourceId, tile);
      await vi.advanceTimersByTimeAsync(0);
    }

    // The map library's tile request failing as the ocean protocol fails it, its error as
    // the protocol hands it to the map library.
    async function failTiles(
      map: MapDouble,
      uid: string,
      slot: number,
      tile: [number, number, number] = [6, 50, 28],
      presentation = 'color',
    ) {
      const sourceId = `oceano-${uid}-${presentation}-src-${slot}`;
      const url = (map.getSource(sourceId) as { tiles: string[] }).tiles[0];
      const [z, x, y] = tile.map(String);
      const error = await oceanTilePixels(
        url.replace('{z}', z).replace('{x}', x).replace('{y}', y),
        undefined,
        loader,
      ).catch((failure: unknown) => failure);
      map.failTile(sourceId, tile, error);
      await vi.advanceTimersByTimeAsync(0);
    }

    // The view moves on: the tiles of `sourceId` in it are these, drawn; failed ones out of
    // it are gone, as the map library drops them.
    async function viewShows(map: MapDouble, sourceId: string, tiles: [number, number, number][]) {
      map.erroredTiles.delete(sourceId);
      map.drawnTiles.set(sourceId, tiles);
      map.fire('sourcedata', { sourceId, dataType: 'source', tile: { state: 'loaded' } });
      map.fire('idle');
      await vi.advanceTimersByTimeAsync(0);
    }

    // What a row shows of its instance's failure, as the panel keeps it from the events.
    function rows(engine: OceanEngine): Record<string, LayerFailure | null> {
      const shown: Record<string, LayerFailure | null> = {};
      engine.on('error', (e) => (shown[e.uid] = e.failure));
      engine.on('recovered', (e) => (shown[e.uid] = null));
      return shown;
    }

    const NOTHING_STORED = {
      cachedOceanAnswer: async () => undefined,
      storeOceanAnswer: async () => undefined,
      storeValueTile: async () => undefined,
      offlineValueTile: async () => undefined,
    };

    // A chart the offline store holds nothing for, on the map's day: its rows as the panel
    // keeps them, and everything they were told in turn (null: recovered).
    function startWithNothingStored() {
      setOfflineStore(NOTHING_STORED);
      const map = testMap();
      const { engine } = start(map, { client: undefined });
      const shown = rows(engine);
      const told: (LayerFailure | null)[] = [];
      engine.on('error', (e) => told.push(e.failure));
      engine.on('recovered', () => told.push(null));
      engine.setView({ time: '2025-06-02' });
      return { map, engine, shown, told };
    }

    // The day each instance's row names, as the engine last told it.
    function marks(engine: OceanEngine): Record<string, string | null> {
      const told: Record<string, string | null> = {};
      engine.on('served', (e) => (told[e.uid] = e.day));
      return told;
    }

    it('names the day of the store’s data drawn, and asks each layer drawn from it anew', async () => {
      const map = testMap();
      const { engine } = start(map, { client: undefined });
      const told = marks(engine);
      link = 'cut';
      engine.setView({ time: '2025-06-02' });
      engine.setLayers([
        ...stack(),
        { uid: 'c', layerId: 'ocean-currents', presentation: 'color', ...manual },
      ]);
      await vi.advanceTimersByTimeAsync(0);
      await draw(map, 'a', 1, [[6, 50, 28]]);
      await draw(map, 'd', 1, [[6, 50, 28]]);
      // A timeless layer names no day, but what the store stood in for is asked for again.
      expect(told).toEqual({ a: STORED_DAY, b: STORED_DAY });

      await vi.advanceTimersByTimeAsync(31_000);
      link = 'up';
      await draw(map, 'c', 1, [[6, 50, 28]]);
      expect(map.getSource('oceano-a-color-src-2')).toBeDefined();
      expect(map.getSource('oceano-d-color-src-2')).toBeDefined();
      expect(map.getSource('oceano-c-color-src-2')).toBeUndefined();
      // The lines are the host's now; the field draws the store's tiles until its new ones come.
      expect(told).toEqual({ a: STORED_DAY, b: null });
      await draw(map, 'a', 2, [[6, 50, 28]]);
      expect(told).toEqual({ a: null, b: null });
    });

    it('asks a field anew once a data token arrives, its tile answered 401 with nothing stored', async () => {
      const stopFollowing = followDataToken();
      setOfflineStore({
        cachedOceanAnswer: async () => undefined,
        storeOceanAnswer: async () => undefined,
        storeValueTile: async () => undefined,
        offlineValueTile: async () => undefined,
      });
      const map = testMap();
      const { engine } = start(map, { client: undefined });
      const errors: ErrorEvent[] = [];
      engine.on('error', (e) => errors.push(e));
      engine.setView({ time: '2025-06-02' });
      engine.setLayers([temp('a', manual)]);
      await vi.advanceTimersByTimeAsync(0);
      // The map library's tile request failing as the ocean protocol fails it.
      vi.stubGlobal(
        'fetch',
        vi.fn(async () => new Response('{"detail":"token required"}', { status: 401 })),
      );
      const error = await ask(map, 'a', 1, [[6, 50, 28]]).catch((failure: unknown) => failure);
      map.fire('error', { sourceId: 'oceano-a-color-src-1', error });
      expect(errors).toHaveLength(1);
      expect(map.getSource('oceano-a-color-src-2')).toBeUndefined();
      setDataToken('t1');
      await vi.advanceTimersByTimeAsync(0);
      expect(map.getSource('oceano-a-color-src-2')).toBeDefined();
      setDataToken('');
      stopFollowing();
    });

    it('asks, once a data token arrives, only what the store stood in for in place of the host’s 401; what it stood in for after the host’s 500 waits for the host', async () => {
      const stopFollowing = followDataToken();
      const map = testMap();
      const { engine } = start(map, { client: undefined });
      const told = marks(engine);
      const linesAsked = () =>
        vi.mocked(fetch).mock.calls.filter(([url]) => String(url).includes('/contours')).length;
      engine.setView({ time: '2025-06-02' });
      link = 500;
      const currents = { uid: 'c', layerId: 'ocean-currents', presentation: 'color', ...manual };
      engine.setLayers([currents]);
      await vi.advanceTimersByTimeAsync(0);
      await draw(map, 'c', 1, [[6, 50, 28]]);
      link = 401;
      engine.setLayers([currents, temp('a', manual), temp('b', { presentation: 'isoline' })]);
      await vi.advanceTimersByTimeAsync(0);
      await draw(map, 'a', 1, [[6, 50, 28]]);
      expect(told).toEqual({ a: STORED_DAY, b: STORED_DAY, c: STORED_DAY });
      expect(linesAsked()).toBe(1);

      link = 'up';
      setDataToken('t1');
      await vi.advanceTimersByTimeAsync(0);
      // The temperature field and its lines are the host's refusals for want of a token.
      expect(map.getSource('oceano-a-color-src-2')).toBeDefined();
      expect(linesAsked()).toBe(2);
      expect(told.b).toBeNull();
      expect(map.getSource('oceano-c-color-src-2')).toBeUndefined();
      // The host's answer to them is the host back, told on its ladder: the currents' field then.
      await vi.advanceTimersByTimeAsync(31_000);
      expect(map.getSource('oceano-c-color-src-2')).toBeDefined();
      setDataToken('');
      stopFollowing();
    });

    it('drops the mark once the store’s tiles leave the chart, the link still cut', async () => {
      const map = testMap();
      const { engine } = start(map, { client: undefined });
      const told = marks(engine);
      engine.setView({ time: '2025-06-02' });
      engine.setLayers([temp('a', manual)]);
      await vi.advanceTimersByTimeAsync(0);
      await draw(map, 'a', 1, [[6, 50, 28]]);
      link = 'cut';
      await draw(map, 'a', 1, [[6, 51, 28]]);
      expect(told).toEqual({ a: STORED_DAY });
      // Back over the sea seen online: the map draws only the host's tile it kept.
      map.drawnTiles.set('oceano-a-color-src-1', [[6, 50, 28]]);
      map.fire('idle');
      await vi.advanceTimersByTimeAsync(0);
      expect(told).toEqual({ a: null });
    });

    it('counts the value labels only from zoom 7, where they are drawn, and asks for them again there', async () => {
      const map = testMap();
      map.zoom = 7;
      const { engine } = start(map, { client: undefined });
      const told = marks(engine);
      const zoomTo = async (zoom: number) => {
        map.zoom = zoom;
        map.fire('moveend');
        map.fire('idle');
        await vi.advanceTimersByTimeAsync(300);
      };
      link = 'cut';
      engine.setView({ time: '2025-06-02' });
      engine.setLayers([temp('a', manual)]);
      await vi.advanceTimersByTimeAsync(0);
      expect(told).toEqual({ a: STORED_DAY });
      await zoomTo(6);
      expect(told).toEqual({ a: null });
      // The host answers again while the labels are not drawn; zoomed in, they are its own.
      await vi.advanceTimersByTimeAsync(31_000);
      link = 'up';
      await draw(map, 'a', 1, [[6, 50, 28]]);
      await zoomTo(7);
      expect(told).toEqual({ a: null });
    });

    it.each([
      ['its tiles and statistics', 'tiles'],
      ['the statistics of a pan', 'stats'],
    ] as const)(
      'shows a field hidden while the host came back with the host’s data for %s the store gave',
      async (_name, stood) => {
        const map = testMap();
        const { engine } = start(map, { client: undefined });
        const told = marks(engine);
        const stack = (visible: boolean) => [
          temp('a', { zoomValues: false, visible }),
          { uid: 'c', layerId: 'ocean-currents', presentation: 'color', ...manual },
        ];
        engine.setView({ time: '2025-06-02' });
        if (stood === 'tiles') link = 'cut';
        engine.setLayers(stack(true));
        await vi.advanceTimersByTimeAsync(0);
        await draw(map, 'a', 1, [[6, 50, 28]]);
        if (stood === 'stats') {
          link = 'cut';
          map.bounds = [100.5, 5, 115.5, 20];
          map.fire('moveend');
          await vi.advanceTimersByTimeAsync(300);
        }
        expect(told).toEqual({ a: STORED_DAY });
        // A hidden field draws nothing, and nothing of it is asked for when the host is back.
        engine.setLayers(stack(false));
        await vi.advanceTimersByTimeAsync(31_000);
        expect(told).toEqual({ a: null });
        link = 'up';
        await draw(map, 'c', 1, [[6, 50, 28]]);
        engine.setLayers(stack(true));
        await vi.advanceTimersByTimeAsync(0);
        if (stood === 'tiles') {
          expect(told).toEqual({ a: STORED_DAY });
          await draw(map, 'a', 2, [[6, 50, 28]]);
        }
        expect(told).toEqual({ a: null });
      },
    );

    it('asks again for a tile the store gave before the host answered and the map drew after', async () => {
      const map = testMap();
      const { engine } = start(map, { client: undefined });
      const told = marks(engine);
      link = 'cut';
      engine.setView({ time: '2025-06-02' });
      engine.setLayers([
        temp('a', manual),
        { uid: 'c', layerId: 'ocean-currents', presentation: 'color', ...manual },
      ]);
      await vi.advanceTimersByTimeAsync(0);
      await ask(map, 'a', 1, [[6, 50, 28]]);
      await vi.advanceTimersByTimeAsync(31_000);
      link = 'up';
      // The host answers another layer's tile while the store's is still on its way to the chart.
      await draw(map, 'c', 1, [[6, 50, 28]]);
      map.drawnTiles.set('oceano-a-color-src-1', [[6, 50, 28]]);
      map.fire('sourcedata', { sourceId: 'oceano-a-color-src-1', tile: {} });
      await vi.advanceTimersByTimeAsync(0);
      expect(told.a).toBe(STORED_DAY);
      expect(map.getSource('oceano-a-color-src-2')).toBeDefined();
      await draw(map, 'a', 2, [[6, 50, 28]]);
      expect(told).toEqual({ a: null });
    });

    it.each([
      ['the link is back and the statistics are answered first', 'cut', 'stats'],
      ['the host answered 503, then answers a tile', 503, 'tile'],
      ['a proxy answered with its 403 page, then the host answers a tile', 'proxy page', 'tile'],
      ['a proxy answered with its 403 page, then the host answers the statistics', 'proxy page', 'stats'],
      ["one tile of the host is drawn beside the store's", 'cut', 'tile'],
    ] as const)('%s: the mark stays until the host’s data is drawn', async (_name, outage, first) => {
      const map = testMap();
      const { engine } = start(map, { client: undefined });
      const served: unknown[] = [];
      engine.on('served', (e) => served.push([e.uid, e.day]));
      link = outage;
      engine.setView({ time: '2025-06-02' });
      engine.setLayers([temp('a', { zoomValues: false })]);
      await vi.advanceTimersByTimeAsync(0);
      await draw(map, 'a', 1, [
        [6, 50, 28],
        [6, 51, 28],
      ]);
      expect(served).toEqual([['a', STORED_DAY]]);

      // Past the 30 s a failure counts as offline, the host answers again.
      await vi.advanceTimersByTimeAsync(31_000);
      link = 'up';
      if (first === 'stats') {
        map.bounds = [100.5, 5, 115.5, 20];
        map.fire('moveend');
        await vi.advanceTimersByTimeAsync(300);
      } else {
        await draw(map, 'a', 1, [[6, 52, 28]]);
      }
      // The store's tiles are still drawn: the mark stays, and the layer is asked anew.
      expect(served).toEqual([['a', STORED_DAY]]);
      expect(map.getSource('oceano-a-color-src-2')).toBeDefined();

      await draw(map, 'a', 2, [
        [6, 50, 28],
        [6, 51, 28],
        [6, 52, 28],
      ]);
      expect(map.getSource('oceano-a-color-src-1')).toBeUndefined();
      expect(served).toEqual([
        ['a', STORED_DAY],
        ['a', null],
      ]);
    });

    // Whatever draws data clears a row's failure, for every kind of layer, once the host
    // answers again and the chart moves; nothing else does.
    it.each([
      ['contour lines', 'the host’s own 500', { layerId: 'ocean-temp-depth', presentation: 'isoline' }, 500],
      ['contour lines', 'a cut link', { layerId: 'ocean-temp-depth', presentation: 'isoline' }, 'cut'],
      ['current arrows', 'the host’s own 500', { layerId: 'ocean-currents', presentation: 'arrow' }, 500],
      ['current arrows', 'a cut link', { layerId: 'ocean-currents', presentation: 'arrow' }, 'cut'],
    ] as const)(
      '%s failed by %s: the row clears once they draw the host’s data',
      async (_n, _o, over, outage) => {
        setOfflineStore(NOTHING_STORED);
        const map = testMap();
        const { engine } = start(map, { client: undefined });
        const shown = rows(engine);
        link = outage;
        engine.setView({ time: '2025-06-02' });
        engine.setLayers([temp('x', over)]);
        await vi.advanceTimersByTimeAsync(0);
        expect(shown.x).toEqual(
          outage === 500
            ? {
                reason: 'host',
                layerId: over.layerId,
                word: 'failing',
                detail: 'Model store unavailable',
                status: 500,
              }
            : { reason: 'link', layerId: over.layerId },
        );
        await vi.advanceTimersByTimeAsync(31_000);
        link = 'up';
        map.bounds = [100.5, 5, 115.5, 20];
        map.fire('moveend');
        await vi.advanceTimersByTimeAsync(300);
        expect(shown).toEqual({ x: null });
      },
    );

    // A field with some tiles failed and others drawn: its row says some areas could not be
    // loaded, whichever tile came last, for as long as the failed tiles are on the chart.
    // Fields that measure no statistics emit no range: a manual colour field, a footprint,
    // a habitat grid (always manual).
    it.each([
      ['a colour field of a fixed range', 'failed first', temp('x', manual)],
      ['a colour field of a fixed range', 'drawn first', temp('x', manual)],
      ['a footprint', 'failed first', temp('x', { presentation: 'footprint', ...manual })],
      ['a footprint', 'drawn first', temp('x', { presentation: 'footprint', ...manual })],
    ])(
      '%s with a tile failed and others drawn (%s): the row says so until the failed tile goes',
      async (_n, order, instance) => {
        const { map, engine, shown, told } = startWithNothingStored();
        engine.setLayers([instance]);
        await vi.advanceTimersByTimeAsync(0);
        const slot = instance.presentation === 'footprint' ? 'footprint' : 'color';
        const sourceId = `oceano-x-${slot}-src-1`;
        // A tile drawn, as the map tells it (of the store's: the host is not told back).
        const drawTile = async (tile: [number, number, number]) => {
          map.drawTile(sourceId, tile);
          await vi.advanceTimersByTimeAsync(0);
        };
        const failTile = async (tile: [number, number, number]) => {
          link = 500;
          await failTiles(map, 'x', 1, tile, slot);
        };
        const hostSays = {
          reason: 'host',
          layerId: 'ocean-temp-depth',
          word: 'failing',
          detail: 'Model store unavailable',
          status: 500,
        };
        if (order === 'failed first') {
          await failTile([6, 50, 28]);
          expect(shown.x).toEqual(hostSays);
          await drawTile([6, 51, 28]);
        } else {
          await drawTile([6, 51, 28]);
          await failTile([6, 50, 28]);
        }
        expect(shown.x).toEqual({ ...hostSays, partial: true });
        // More tiles fail and draw, in any order: the row keeps saying it, told no more.
        const toldSoFar = told.length;
        await failTile([6, 52, 28]);
        await drawTile([6, 53, 28]);
        await failTile([6, 54, 28]);
        map.fire('idle');
        expect(shown.x).toEqual({ ...hostSays, partial: true });
        expect(told).toHaveLength(toldSoFar);
        // The view leaves the failed tiles: nothing is missing.
        await viewShows(map, sourceId, [[6, 51, 28]]);
        expect(shown).toEqual({ x: null });
      },
    );

    // The map library never asks a failed tile again by itself: a tile the host failed
    // beside others that drew is asked again, the field reloaded, once the host is told
    // back, here on its ladder after an earlier outage.
    it('a field whose failed tile sits beside drawn ones is asked again once the host is told back', async () => {
      const { map, engine, shown } = startWithNothingStored();
      engine.setLayers([temp('x', manual)]);
      await vi.advanceTimersByTimeAsync(0);
      // An earlier outage, told back a moment ago: the next telling waits its turn.
      noteHostWord('failing');
      noteHostWord('data');
      link = 500;
      await failTiles(map, 'x', 1, [6, 50, 28]);
      link = 'up';
      await draw(map, 'x', 1, [[6, 51, 28]]);
      expect(shown.x).toMatchObject({ reason: 'host', partial: true });
      expect(map.getSource('oceano-x-color-src-2')).toBeUndefined();
      await vi.advanceTimersByTimeAsync(RETRY_STEPS_MS[0]);
      expect(map.getSource('oceano-x-color-src-2')).toBeDefined();
      // The row keeps its words until the field's new tiles are there.
      expect(shown.x).toMatchObject({ reason: 'host', partial: true });
      await draw(map, 'x', 2, [
        [6, 50, 28],
        [6, 51, 28],
      ]);
      expect(map.getSource('oceano-x-color-src-1')).toBeUndefined();
      expect(shown).toEqual({ x: null });
    });

    // A layer hidden and shown again starts anew in the engine as on its row: a failure
    // after it is shown again is told, and the host back asks for it.
    it.each([
      ['contour lines', false, { presentation: 'isoline' }],
      ['a colour field', true, manual],
    ] as const)('%s hidden and shown again: a failure then is told anew', async (_n, field, over) => {
      setOfflineStore(NOTHING_STORED);
      const map = testMap();
      const { engine } = start(map, { client: undefined });
      const told: (string | null)[] = [];
      engine.on('error', (e) => told.push(e.failure.reason));
      engine.on('recovered', () => told.push(null));
      const stack = (visible: boolean) => [temp('x', { ...over, zoomValues: false, visible })];
      engine.setView({ time: '2025-06-02' });
      link = 500;
      engine.setLayers(stack(true));
      await vi.advanceTimersByTimeAsync(0);
      if (field) await failTiles(map, 'x', 1);
      expect(told).toEqual(['host']);
      engine.setLayers(stack(false));
      await vi.advanceTimersByTimeAsync(0);
      expect(told).toEqual(['host', null]);
      link = 'cut';
      engine.setLayers(stack(true));
      await vi.advanceTimersByTimeAsync(0);
      if (field) await failTiles(map, 'x', 1);
      expect(told).toEqual(['host', null, 'link']);
    });

    it('a field of automatic range whose tiles failed: its statistics alone do not clear the row', async () => {
      const { map, engine, shown } = startWithNothingStored();
      engine.setLayers([temp('a', { zoomValues: false })]);
      await vi.advanceTimersByTimeAsync(0);
      link = 500;
      await failTiles(map, 'a', 1);
      expect(shown.a).toMatchObject({ reason: 'host', word: 'failing' });
      link = 'up';
      map.bounds = [100.5, 5, 115.5, 20];
      map.fire('moveend');
      await vi.advanceTimersByTimeAsync(300);
      // New statistics, a new range, and still no tile to draw.
      expect(shown.a).not.toBeNull();
      await draw(map, 'a', 1, [[6, 50, 28]]);
      expect(shown).toEqual({ a: null });
    });

    // The map library drops a tile answered 404 without its error event: the protocol hands
    // it on without the status, so the row says it as any other failure.
    it.each([
      [
        'the host’s refusal in its own words',
        404,
        {
          reason: 'host',
          layerId: 'ocean-temp-depth',
          word: 'refused',
          detail: 'Unknown layer ocean-temp-depth',
        },
      ],
      ['a page in front of the host', 'page 404', { reason: 'link', layerId: 'ocean-temp-depth' }],
    ] as const)('a value tile answered 404 by %s: the row says it', async (_n, outage, said) => {
      const { map, engine, shown } = startWithNothingStored();
      engine.setLayers([temp('x', manual)]);
      await vi.advanceTimersByTimeAsync(0);
      link = outage;
      await failTiles(map, 'x', 1);
      expect(shown.x).toEqual(said);
    });

    // What nobody will ask for again is not missing: the row stops saying it then, and the
    // host back asks for nothing of it.
    it.each([
      [
        'a filter question, once the field draws',
        'a',
        async (_map: MapDouble, engine: OceanEngine) => {
          engine.setLayers([temp('a', { ...manual, zoomValues: false })]);
          await vi.advanceTimersByTimeAsync(0);
          await engine.autoFilter({ lng: 110, lat: 10 }, 10);
        },
        async (map: MapDouble) => {
          map.drawTile('oceano-a-color-src-1', [6, 50, 28]);
        },
      ],
      [
        'the statistics of a field of automatic range, once it is set to a fixed range',
        'a',
        async (_map: MapDouble, engine: OceanEngine) => {
          engine.setLayers([temp('a', { zoomValues: false })]);
        },
        async (_map: MapDouble, engine: OceanEngine) => {
          engine.setLayers([temp('a', { ...manual, zoomValues: false })]);
        },
      ],
      [
        'the value labels of a field, once the chart is zoomed out below where they are drawn',
        'a~values',
        async (map: MapDouble, engine: OceanEngine) => {
          map.zoom = 7;
          engine.setLayers([temp('a', manual)]);
        },
        async (map: MapDouble) => {
          map.zoom = 6;
          map.fire('moveend');
        },
      ],
    ] as const)(
      'what failed with the link cut is missing no more: %s',
      async (_n, uid, failing, unwanted) => {
        const { map, engine, shown } = startWithNothingStored();
        link = 'cut';
        await failing(map, engine);
        await vi.advanceTimersByTimeAsync(0);
        expect(shown[uid]).toEqual({ reason: 'link', layerId: 'ocean-temp-depth' });
        await vi.advanceTimersByTimeAsync(31_000);
        link = 'up';
        await unwanted(map, engine);
        await vi.advanceTimersByTimeAsync(300);
        expect(shown[uid]).toBeNull();
        // The host back asks for nothing.
        const asked = vi.mocked(fetch).mock.calls.length;
        const added = map.calls.filter((c) => c.op === 'addSource').length;
        noteHostWord('data');
        await vi.advanceTimersByTimeAsync(0);
        expect(vi.mocked(fetch).mock.calls.length).toBe(asked);
        expect(map.calls.filter((c) => c.op === 'addSource')).toHaveLength(added);
        expect(shown[uid]).toBeNull();
      },
    );

    it('a row says the failure of a part still missing: a failed filter question goes once the field draws, its failed tile stays', async () => {
      const { map, engine, shown } = startWithNothingStored();
      const sourceId = 'oceano-x-color-src-1';
      engine.setLayers([temp('x', { ...manual, zoomValues: false })]);
      await vi.advanceTimersByTimeAsync(0);
      link = 500;
      await failTiles(map, 'x', 1, [6, 50, 28]);
      map.drawTile(sourceId, [6, 51, 28]);
      const tileSaid = {
        reason: 'host',
        layerId: 'ocean-temp-depth',
        word: 'failing',
        detail: 'Model store unavailable',
        status: 500,
        partial: true,
      };
      expect(shown.x).toEqual(tileSaid);
      link = 'cut';
      await engine.autoFilter({ lng: 110, lat: 10 }, 10);
      expect(shown.x).toEqual({ reason: 'link', layerId: 'ocean-temp-depth' });
      map.drawTile(sourceId, [6, 52, 28]);
      expect(shown.x).toEqual(tileSaid);
    });

    // The seabed's shading tiles are fetched by the map library itself, which never asks a
    // failed one again: the host back asks for them in their source, the tiles it draws
    // kept, and the row keeps its words until they are in. The map library takes the source
    // for loaded all the while, as it does from a tile's error until it adds a tile.
    it.each([
      ['draws', null],
      ['fails again', { reason: 'tiles', layerId: 'ocean-depth', status: 503 }],
      ['never answers', { reason: 'tiles', layerId: 'ocean-depth', status: 0 }],
    ] as const)(
      'a shading tile failed with the link cut is asked again once the host is back, and %s',
      async (outcome, after) => {
        const { map, engine, shown, told } = startWithNothingStored();
        const shade = 'oceano-d-dem';
        const mapLibreError = (status: number, message: string) =>
          Object.assign(new Error(message), { name: 'AJAXError', status });
        engine.setLayers([
          {
            uid: 'd',
            layerId: 'ocean-depth',
            presentation: 'color',
            ...manual,
            terrainShading: 0.5,
            zoomValues: false,
          },
        ]);
        await vi.advanceTimersByTimeAsync(0);
        map.drawTile(shade, [6, 51, 28]);
        link = 'cut';
        await failTiles(map, 'd', 1, [6, 50, 28]);
        map.failTile(shade, [6, 50, 28], mapLibreError(0, 'Failed to fetch'));
        expect(shown.d).toMatchObject({ reason: 'tiles', layerId: 'ocean-depth', status: 0 });

        await vi.advanceTimersByTimeAsync(31_000);
        link = 'up';
        // The host answers a tile of the field: it is back.
        await draw(map, 'd', 1, [[6, 51, 28]]);
        expect(map.getSource('oceano-d-color-src-2')).toBeDefined();
        expect(map.calls).toContainEqual({ op: 'refreshTiles', id: shade, tiles: [{ z: 6, x: 50, y: 28 }] });
        // Its tile drawn stays: the source is not made anew.
        expect(map.calls).not.toContainEqual({ op: 'removeSource', id: shade });
        await draw(map, 'd', 2, [
          [6, 50, 28],
          [6, 51, 28],
        ]);
        // The field drew whole; its shading's tile is still on its way.
        expect(map.isSourceLoaded(shade)).toBe(true);
        map.fire('idle');
        expect(shown.d).toMatchObject({ reason: 'tiles', layerId: 'ocean-depth' });
        if (outcome === 'draws') map.drawTile(shade, [6, 50, 28]);
        if (outcome === 'fails again')
          map.failTile(shade, [6, 50, 28], mapLibreError(503, 'Service Unavailable'));
        await vi.advanceTimersByTimeAsync(0);
        map.fire('idle');
        expect(shown.d ?? null).toEqual(after === null ? null : { ...after, partial: true });
        // Never told gone while it was asked again.
        expect(told.indexOf(null)).toBe(after === null ? told.length - 1 : -1);
      },
    );

    it('a front whose statistics failed: its tiles alone do not clear the row, as it shows nothing without them', async () => {
      const { map, engine, shown } = startWithNothingStored();
      link = 500;
      engine.setLayers([temp('f', { presentation: 'front' })]);
      await vi.advanceTimersByTimeAsync(0);
      expect(shown.f).toMatchObject({ reason: 'host', word: 'failing' });
      link = 'up';
      const sourceId = 'oceano-f-front-src-1';
      map.drawnTiles.set(sourceId, [[6, 50, 28]]);
      map.fire('sourcedata', { sourceId, dataType: 'source', tile: { state: 'loaded' } });
      expect(shown.f).not.toBeNull();
      map.bounds = [100.5, 5, 115.5, 20];
      map.fire('moveend');
      await vi.advanceTimersByTimeAsync(300);
      expect(shown).toEqual({ f: null });
    });
  });
});
