import type { Map as MapLibreMap } from 'maplibre-gl';
import { describe, expect, it, vi } from 'vitest';

import { speciesHabitat } from '../requests/zoneRequests';
import { MapDouble } from '../testing/mapDouble';
import { drawZoneLayers, forgetHabitatAnswers, habitatLayers, zoneIds } from './zoneLayers';

import { newInstance } from '../ocean/stack/instances';
import { testLayerSpec } from '../ocean/testing/layerSpec';
import { syncedStack } from './habitatGrid';
import { fillOpacities, topRankFilter } from './habitatStyle';
import { regionOf, speciesAvailableAt, speciesName } from './species';

vi.mock('../requests/zoneRequests', () => ({
  speciesHabitat: vi.fn(({ time }: { time?: string }) =>
    Promise.resolve({ layers: { asked: time ?? 'latest' } }),
  ),
}));

describe('sea regions and species', () => {
  it.each([
    [10, 102, 'gulf_of_thailand'],
    [8, 98, 'andaman'],
    [16, 108, 'vn_scs'],
    [8, 104.9, 'vn_scs'],
    [5.6, 101.3, 'andaman'],
    [12, 100, 'gulf_of_thailand'],
    [4, 100, 'vn_scs'],
  ])('regionOf(%d, %d) is %s', (lat, lon, region) => {
    expect(regionOf(lat, lon)).toBe(region);
  });

  it('keeps oceanic species out of the gulf and lets unknown species live anywhere', () => {
    const gulf = [
      'ca_noi_nho',
      'ca_ngu_dai_duong',
      'ca_ngu_vay_vang',
      'ca_thu',
      'ca_chich',
      'muc',
      'ca_bac_ma',
    ].filter((id) => speciesAvailableAt(id, 'gulf_of_thailand'));
    expect(gulf).toEqual(['ca_noi_nho', 'ca_thu', 'ca_chich', 'ca_bac_ma']);
    expect(speciesAvailableAt('muc', 'andaman')).toBe(true);
    expect(speciesAvailableAt('unknown', 'gulf_of_thailand')).toBe(true);
  });

  it('names a species by message, then table with fallbacks, then the rail name', () => {
    expect(speciesName('ca_ngu_dai_duong', 'zh-TW')).toBe('大目鮪');
    expect(speciesName('muc', 'en', (key) => (key === 'map.muc' ? 'Squid (message)' : null))).toBe(
      'Squid (message)',
    );
    expect(speciesName('other', 'vi')).toBe('other');
  });
});

describe('habitat styling', () => {
  it.each([
    [0.4, [0.11, 0.225, 0.35]],
    [0.8, [0.22, 0.45, 0.7]],
    [1.5, [0.275, 0.563, 0.875]],
    [-1, [0, 0, 0]],
  ])('opacity %d gives fill opacities %j at 75, 85, 95', (opacity, expected) => {
    expect(fillOpacities(opacity)).toEqual(expected);
  });

  it('outlines only the largest probability rank present', () => {
    const ranked = [1, 2, 3].map((rank) => ({ properties: { probability_rank: rank } }));
    expect(topRankFilter(ranked)).toEqual(['==', ['to-number', ['get', 'probability_rank']], 3]);
    expect(topRankFilter([{ properties: {} }])).toBeUndefined();
  });
});

describe('the habitat grid in the Ocean stack', () => {
  const catalog = {
    layers: [
      testLayerSpec('ocean-temp-depth', { presentations: ['color', 'isoline'] }),
      testLayerSpec('fish-habitat-ca_thu', { group: 'pelora' }),
      testLayerSpec('fish-habitat-muc', { available: false }),
    ],
    palettes: [],
  };

  it('adds one instance above the colour layers when a gridded species goes on, and only hides it later', () => {
    const sst = newInstance(catalog.layers[0], 'color', []);
    const arrows = newInstance(catalog.layers[0], 'isoline', [sst]);
    const on = syncedStack([sst, arrows], catalog, ['ca_thu', 'muc']);
    expect(on.map((i) => i.uid)).toEqual([sst.uid, 'pelora-habitat-ca_thu', arrows.uid]);
    expect(on[1]).toMatchObject({
      layerId: 'fish-habitat-ca_thu',
      rangeMode: 'manual',
      range: [75, 95],
      opacity: 0.9,
    });
    const off = syncedStack(on, catalog, []);
    expect(off.map((i) => i.uid)).toEqual(on.map((i) => i.uid));
    expect(off[1].visible).toBe(false);
    expect(syncedStack(off, catalog, ['ca_thu'])[1].visible).toBe(true);
  });
});

describe('habitat zones on the chart', () => {
  const square = (props: Record<string, unknown>) => ({
    type: 'Feature',
    properties: props,
    geometry: {
      type: 'Polygon',
      coordinates: [
        [
          [108, 10],
          [109, 10],
          [109, 11],
          [108, 10],
        ],
      ],
    },
  });
  const answer = {
    habitat: { geojson: { type: 'FeatureCollection', features: [square({ habitat_score: 88 })] } },
    probability: {
      geojson: { type: 'FeatureCollection', features: [1, 2, 3].map((r) => square({ probability_rank: r })) },
    },
  };

  it('draws fill, outline and the top-rank dash, hidden in the grid form, and clears on a bad answer', () => {
    const map = new MapDouble();
    const ids = zoneIds('ca_thu');
    drawZoneLayers(map as unknown as MapLibreMap, 'ca_thu', answer, false);
    expect(map.layerIds()).toEqual([ids.fill, ids.line, ids.prob]);
    expect(map.getLayoutProperty(ids.fill, 'visibility')).toBe('none');
    expect(map.getFilter(ids.prob)).toEqual(['==', ['to-number', ['get', 'probability_rank']], 3]);
    drawZoneLayers(map as unknown as MapLibreMap, 'ca_thu', [answer], true);
    expect(map.layerIds()).toEqual([]);
    expect(map.getSource(ids.habitatSource)).toBeUndefined();
  });
});

describe('habitat answers kept for the chart', () => {
  // A style reload, or the weather engine's hours of one day, ask nothing again; the
  // latest zones are asked again on a new day, a chart open overnight among them.
  it('keeps a day’s answer, and the latest for the day it was asked on', async () => {
    forgetHabitatAnswers();
    const asks = [
      ['ca_thu', '2026-12-17', '2026-12-15'],
      ['ca_thu', '2026-12-17', '2026-12-16'],
      ['ca_thu', undefined, '2026-12-15'],
      ['ca_thu', undefined, '2026-12-15'],
      ['ca_thu', undefined, '2026-12-16'],
      ['muc', undefined, '2026-12-16'],
    ] as const;
    for (const [species, time, today] of asks) await habitatLayers(species, time, today);
    expect(
      vi.mocked(speciesHabitat).mock.calls.map(([request]) => [request.speciesId, request.time]),
    ).toEqual([
      ['ca_thu', '2026-12-17'],
      ['ca_thu', undefined],
      ['ca_thu', undefined],
      ['muc', undefined],
    ]);
  });
});
