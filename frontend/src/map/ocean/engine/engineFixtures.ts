// A small catalog, a basemap style and a fake map-data client for the engine's tests.
import type { StyleSpecification } from 'maplibre-gl';
import { vi } from 'vitest';

import { MapDouble } from '../../testing/mapDouble';
import { testLayerSpec } from '../testing/layerSpec';
import type { OceanCatalog, OceanFeatureCollection, OceanLayerSpec, OceanStats } from '../types';
import type { OceanDataClient } from './types';

function layer(id: string, over: Partial<OceanLayerSpec>): OceanLayerSpec {
  return testLayerSpec(id, {
    decimals: 1,
    scaleBounds: [0, 40],
    defaultRange: [20, 30],
    defaultPalette: 'thermal',
    presentations: ['color', 'isoline', 'value', 'front', 'footprint'],
    times: ['2025-06-01', '2025-06-02'],
    bounds: [99, 0, 120, 25],
    encoding: { min: 0, max: 40 },
    gradientEncoding: { min: 0, max: 0.1 },
    ...over,
  });
}

export const CATALOG: OceanCatalog = {
  layers: [
    layer('ocean-temp-depth', {
      unit: '°C',
      depths: [0, 10, 60],
      label: { vi: 'Nhiệt độ nước', en: 'Water temperature' },
    }),
    layer('ocean-currents', {
      unit: 'm/s',
      vector: true,
      depths: [0, 10],
      defaultRange: [0, 1],
      presentations: ['color', 'arrow', 'particles', 'value'],
    }),
    layer('ocean-depth', {
      unit: 'm',
      times: [],
      defaultRange: [0, 4000],
      scaleBounds: [0, 6000],
      defaultPalette: 'deep',
    }),
    layer('ocean-salinity', { unit: 'PSU', available: false, label: { en: 'Salinity' } }),
  ],
  palettes: [
    {
      id: 'thermal',
      name: 'Thermal',
      stops: [
        { t: 0, color: '#000080' },
        { t: 1, color: '#ff0000' },
      ],
    },
    {
      id: 'deep',
      name: 'Deep',
      stops: [
        { t: 0, color: '#ffffff' },
        { t: 1, color: '#000000' },
      ],
    },
  ],
};

export const STATS: OceanStats = {
  count: 100,
  min: 24,
  max: 31,
  p2: 25,
  p50: 28,
  p98: 30,
  histogram: { edges: [24, 26, 28, 30, 32], counts: [10, 40, 40, 10] },
};

export const LINES: OceanFeatureCollection = {
  type: 'FeatureCollection',
  features: [
    {
      type: 'Feature',
      geometry: {
        type: 'LineString',
        coordinates: [
          [105, 10],
          [106, 11],
        ],
      },
      properties: { label: '28.0', major: true, value: 28 },
    },
  ],
};

export function basemapStyle(): StyleSpecification {
  return {
    version: 8,
    name: 'test basemap',
    sources: { basemap: { type: 'vector', tiles: ['https://tiles.invalid/{z}/{x}/{y}.pbf'] } },
    layers: [
      { id: 'background', type: 'background' },
      { id: 'water', type: 'fill', source: 'basemap', 'source-layer': 'water' },
      { id: 'water-dark', type: 'fill', source: 'basemap', 'source-layer': 'water' },
      { id: 'roads', type: 'line', source: 'basemap', 'source-layer': 'transportation' },
      {
        id: 'place-label',
        type: 'symbol',
        source: 'basemap',
        'source-layer': 'place',
        layout: { 'text-font': ['Noto Sans Italic'] },
      },
      { id: 'sv-ref-mpa-fill', type: 'fill', source: 'basemap', 'source-layer': 'water' },
    ],
  };
}

export function testMap(): MapDouble {
  return new MapDouble({ style: basemapStyle() });
}

export function fakeClient() {
  const client = {
    stats: vi.fn<OceanDataClient['stats']>(async () => STATS),
    point: vi.fn<OceanDataClient['point']>(async (lat, lon, layers, opts) => ({
      lat,
      lon,
      time: opts.time ?? null,
      depth: opts.depth ?? null,
      values: Object.fromEntries(
        layers.map((id) => [
          id,
          { value: 20 + (opts.depth ?? 0) / 10, unit: '°C', date: null, depth: opts.depth ?? null },
        ]),
      ),
    })),
    contours: vi.fn<OceanDataClient['contours']>(async () => LINES),
    samples: vi.fn<OceanDataClient['samples']>(async () => ({
      type: 'FeatureCollection',
      features: [],
      spacing: 24,
    })),
  };
  return client;
}

// A reduced-motion preference the test switches.
export function motionQuery(matches = false) {
  const listeners = new Set<() => void>();
  return {
    matches,
    addEventListener: (_: string, listener: () => void) => listeners.add(listener),
    removeEventListener: (_: string, listener: () => void) => listeners.delete(listener),
    set(next: boolean) {
      this.matches = next;
      for (const listener of listeners) listener();
    },
  };
}

export const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
