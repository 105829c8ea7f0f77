import type { GeoJSONSourceSpecification, LayerSpecification } from 'maplibre-gl';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { asMap, MapDouble } from '../../map/testing/mapDouble';
import { vesselPosition } from '../testing/fixtures';
import type { LiveSnapshot } from '../types';
import { installLiveLayer } from './liveLayer';
import { AIS_LAYER_ORDER } from './liveLayers';

const NOW = Date.parse('2026-05-01T08:00:00.000Z');
const LIVE_LAYERS = AIS_LAYER_ORDER.slice(2);

function snapshot(count: number): LiveSnapshot {
  return {
    at: new Date(NOW).toISOString(),
    own: null,
    targets: Array.from({ length: count }, (_, i) =>
      vesselPosition(NOW, { mmsi: 574000000 + i, name: `Boat ${i}`, lat: 10 + i * 0.01, cog: 90, sog: 5 }),
    ),
  };
}

const baseStyle = {
  version: 8 as const,
  sources: { base: { type: 'geojson' as const, data: { type: 'FeatureCollection' as const, features: [] } } },
  layers: [{ id: 'sea', type: 'background' as const }],
};

function liveData(map: MapDouble): GeoJSON.FeatureCollection {
  return (map.sources['sv-ais-live'] as GeoJSONSourceSpecification).data as GeoJSON.FeatureCollection;
}

let hidden = false;
beforeEach(() => {
  vi.useFakeTimers({ now: NOW });
  hidden = false;
  vi.spyOn(document, 'hidden', 'get').mockImplementation(() => hidden);
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('the live-target layer', () => {
  it('draws every target of the snapshot above the chart and keeps its layers on top', async () => {
    const map = new MapDouble({ style: baseStyle });
    const fetchLive = vi.fn(async () => snapshot(3));
    const layer = installLiveLayer(asMap(map), { fetchLive, now: () => Date.now() });
    await vi.advanceTimersByTimeAsync(0);
    expect(map.layerIds()).toEqual(['sea', ...LIVE_LAYERS]);
    expect(liveData(map).features.map((f) => f.properties?.mmsi)).toEqual([574000000, 574000001, 574000002]);

    // A layer added above them later goes below at the next render; so does a custom
    // layer (flow particles, a weather layer), which the style document leaves out.
    map.addLayer({ id: 'weather', type: 'background' });
    map.fire('styledata');
    await vi.advanceTimersByTimeAsync(2000);
    expect(map.layerIds()).toEqual(['sea', 'weather', ...LIVE_LAYERS]);
    map.addLayer({ id: 'flow-particles', type: 'custom' } as unknown as LayerSpecification);
    map.fire('styledata');
    await vi.advanceTimersByTimeAsync(2000);
    expect(map.layerIds()).toEqual(['sea', 'weather', 'flow-particles', ...LIVE_LAYERS]);
    map.removeLayer('flow-particles');

    // A new style drops them; the style load brings them back with the last targets.
    map.loadStyle(baseStyle);
    expect(map.layerIds()).toEqual(['sea', ...LIVE_LAYERS]);
    expect(liveData(map).features).toHaveLength(3);

    layer.destroy();
    expect(map.layerIds()).toEqual(['sea']);
    expect(map.sources['sv-ais-live']).toBeUndefined();
    const calls = fetchLive.mock.calls.length;
    await vi.advanceTimersByTimeAsync(20_000);
    expect(fetchLive).toHaveBeenCalledTimes(calls);
  });

  it('adds its layers with the first target and hides them while there is none', async () => {
    const map = new MapDouble({ style: baseStyle });
    let targets = 0;
    const layer = installLiveLayer(asMap(map), {
      fetchLive: async () => snapshot(targets),
      now: () => Date.now(),
    });
    const shown = () =>
      LIVE_LAYERS.map((id) =>
        map.getLayer(id) ? (map.getLayoutProperty(id, 'visibility') ?? 'visible') : 'absent',
      );
    await vi.advanceTimersByTimeAsync(0);
    expect(map.layerIds()).toEqual(['sea']);
    expect(map.sources['sv-ais-live']).toBeUndefined();
    targets = 2;
    await vi.advanceTimersByTimeAsync(2000);
    // Targets without an own vessel: no heading vector of the own vessel to draw.
    expect(Object.fromEntries(LIVE_LAYERS.map((id, i) => [id, shown()[i]]))).toEqual({
      'sv-ais-live-vector-casing': 'none',
      'sv-ais-live-vector': 'none',
      'sv-ais-live-selected': 'visible',
      'sv-ais-live-icons': 'visible',
      'sv-ais-live-labels': 'visible',
    });
    targets = 0;
    await vi.advanceTimersByTimeAsync(2000);
    expect(shown()).toEqual(LIVE_LAYERS.map(() => 'none'));
    layer.destroy();
  });

  it('sends the map only the targets that changed since the last poll, and all of them to a new style', async () => {
    const map = new MapDouble({ style: baseStyle });
    let answer = snapshot(3);
    const layer = installLiveLayer(asMap(map), { fetchLive: async () => answer, now: () => Date.now() });
    await vi.advanceTimersByTimeAsync(0);
    const updates = () => map.calls.filter((call) => call.op === 'updateData');
    const mmsis = () => liveData(map).features.map((f) => f.properties?.mmsi);

    expect(mmsis()).toEqual([574000000, 574000001, 574000002]);
    map.calls = [];
    const vector = map.sources['sv-ais-live-vector'] as GeoJSONSourceSpecification;
    const vectorData = vector.data;
    await layer.poll(); // nothing new: the map is not touched
    expect(updates()).toEqual([]);
    expect(vector.data).toBe(vectorData);

    // One target moved, one is gone, one is new.
    const [first, second] = answer.targets;
    answer = {
      ...answer,
      targets: [
        first,
        { ...second, lat: 11.5 },
        vesselPosition(NOW, { mmsi: 574000009, lat: 12, cog: 90, sog: 5 }),
      ],
    };
    await layer.poll();
    expect(
      updates().map(({ add, remove }) => [(add as GeoJSON.Feature[]).map((f) => f.properties?.mmsi), remove]),
    ).toEqual([[[574000001, 574000009], [574000002]]]);
    expect(mmsis().sort()).toEqual([574000000, 574000001, 574000009]);
    expect(liveData(map).features.find((f) => f.properties?.mmsi === 574000001)?.geometry).toEqual({
      type: 'Point',
      coordinates: [second.lon, 11.5],
    });

    // Seven minutes on, every target turns stale: each one is sent again.
    await vi.advanceTimersByTimeAsync(7 * 60 * 1000);
    expect((updates().at(-1)?.add as GeoJSON.Feature[]).map((f) => f.properties?.stale)).toEqual([
      true,
      true,
      true,
    ]);

    // A new style drops the source; the next render puts every target back.
    map.loadStyle(baseStyle);
    expect(mmsis().sort()).toEqual([574000000, 574000001, 574000009]);
    layer.destroy();
  });

  it('polls every 2 s, every 10 s after more than three failures in a row, and not while hidden', async () => {
    const map = new MapDouble({ style: baseStyle });
    let failing = true;
    const fetchLive = vi.fn(async () => {
      if (failing) throw new Error('os error 111');
      return snapshot(1);
    });
    const layer = installLiveLayer(asMap(map), { fetchLive });
    await vi.advanceTimersByTimeAsync(0);
    await vi.advanceTimersByTimeAsync(3 * 2000); // failures 2, 3, 4
    expect(fetchLive).toHaveBeenCalledTimes(4);
    await vi.advanceTimersByTimeAsync(9000);
    expect(fetchLive).toHaveBeenCalledTimes(4);
    expect(console.warn).toHaveBeenCalledTimes(1);
    failing = false;
    await vi.advanceTimersByTimeAsync(1000);
    expect(fetchLive).toHaveBeenCalledTimes(5);
    await vi.advanceTimersByTimeAsync(2000);
    expect(fetchLive).toHaveBeenCalledTimes(6);

    hidden = true;
    await vi.advanceTimersByTimeAsync(2000); // this tick finds the page hidden and stops
    const whileHidden = fetchLive.mock.calls.length;
    await vi.advanceTimersByTimeAsync(30_000);
    expect(fetchLive).toHaveBeenCalledTimes(whileHidden);
    hidden = false;
    document.dispatchEvent(new Event('visibilitychange'));
    await vi.advanceTimersByTimeAsync(0);
    expect(fetchLive).toHaveBeenCalledTimes(whileHidden + 1);
    layer.destroy();
  });

  it('keeps one poll in flight at a time', async () => {
    const map = new MapDouble({ style: baseStyle });
    let finish: (value: LiveSnapshot) => void = () => {};
    const fetchLive = vi.fn(() => new Promise<LiveSnapshot>((resolve) => (finish = resolve)));
    const layer = installLiveLayer(asMap(map), { fetchLive });
    void layer.poll();
    void layer.poll();
    expect(fetchLive).toHaveBeenCalledTimes(1);
    finish(snapshot(2));
    await vi.advanceTimersByTimeAsync(0);
    expect(liveData(map).features).toHaveLength(2);
    layer.destroy();
  });
});
