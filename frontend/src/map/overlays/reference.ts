// Reference overlays drawn over every basemap: agreed sea boundaries, protected areas
// and Thai island names, labelled in the chart's label language.
import type { ExpressionSpecification, LayerSpecification, Map as MapLibreMap } from 'maplibre-gl';

import { dataset } from './geodata';
import { localizedLabel, relabel } from './labelLanguage';
import { keepReferenceOrder } from './stacking';
import { DARK_HALO } from './vnIslands';

interface CatalogueEntry {
  key: 'protected' | 'boundaries' | 'thIslands';
  source: string;
  dataset: string;
}

// In the order they are added.
export const REFERENCE_CATALOGUE: CatalogueEntry[] = [
  { key: 'protected', source: 'sv-ref-protected-areas', dataset: 'marine-protected-areas' },
  { key: 'boundaries', source: 'sv-ref-boundaries', dataset: 'maritime-boundaries' },
  { key: 'thIslands', source: 'sv-ref-th-islands', dataset: 'th-islands' },
];

const isRank1: ExpressionSpecification = ['==', ['to-number', ['coalesce', ['get', 'rank'], 2]], 1];

function layersOf(key: CatalogueEntry['key'], source: string, font: string[]): LayerSpecification[] {
  const label = (extra: Record<string, unknown>) => ({
    'text-field': localizedLabel(),
    'text-font': font,
    ...extra,
  });
  switch (key) {
    case 'protected':
      return [
        {
          id: 'sv-ref-mpa-fill',
          type: 'fill',
          source,
          paint: { 'fill-color': '#4ade80', 'fill-opacity': 0.07 },
        },
        {
          id: 'sv-ref-mpa-line',
          type: 'line',
          source,
          paint: {
            'line-color': '#4ade80',
            'line-opacity': 0.75,
            'line-width': 1.2,
            'line-dasharray': [2, 2],
          },
        },
        {
          id: 'sv-ref-mpa-label',
          type: 'symbol',
          source,
          minzoom: 7.5,
          layout: label({ 'text-size': 11, 'text-max-width': 9 }),
          paint: { 'text-color': '#bbf7d0', 'text-halo-color': DARK_HALO, 'text-halo-width': 1.4 },
        },
      ];
    case 'boundaries':
      return [
        {
          id: 'sv-ref-boundary-line',
          type: 'line',
          source,
          layout: { 'line-join': 'round', 'line-cap': 'round' },
          paint: {
            'line-color': '#fb923c',
            'line-opacity': 0.9,
            'line-width': ['interpolate', ['linear'], ['zoom'], 4, 1, 9, 2.2],
            'line-dasharray': [3, 2],
          },
        },
        {
          id: 'sv-ref-boundary-label',
          type: 'symbol',
          source,
          minzoom: 6,
          layout: label({
            'text-size': 11,
            'symbol-placement': 'line',
            'symbol-spacing': 420,
            'text-offset': [0, -0.8],
            'text-max-angle': 35,
          }),
          paint: { 'text-color': '#fed7aa', 'text-halo-color': DARK_HALO, 'text-halo-width': 1.4 },
        },
      ];
    case 'thIslands': {
      const opacity = ['step', ['zoom'], ['case', isRank1, 1, 0], 7.5, 1];
      return [
        {
          id: 'sv-ref-th-island-dot',
          type: 'circle',
          source,
          minzoom: 5.5,
          paint: {
            'circle-radius': 2.2,
            'circle-color': '#e2e8f0',
            'circle-stroke-color': DARK_HALO,
            'circle-stroke-width': 1,
            'circle-opacity': opacity,
            'circle-stroke-opacity': opacity,
          },
        },
        {
          id: 'sv-ref-th-island-label-minor',
          type: 'symbol',
          source,
          minzoom: 7.5,
          filter: ['!', isRank1],
          layout: label({ 'text-size': 10, 'text-anchor': 'top', 'text-offset': [0, 0.5] }),
          paint: { 'text-color': '#e2e8f0', 'text-halo-color': DARK_HALO, 'text-halo-width': 1.3 },
        },
        {
          id: 'sv-ref-th-island-label-major',
          type: 'symbol',
          source,
          minzoom: 5.5,
          filter: isRank1,
          layout: label({ 'text-size': 11, 'text-anchor': 'top', 'text-offset': [0, 0.5] }),
          paint: { 'text-color': '#f1f5f9', 'text-halo-color': DARK_HALO, 'text-halo-width': 1.4 },
        },
      ] as LayerSpecification[];
    }
  }
}

export function addReferenceOverlays(map: MapLibreMap, font: string[]): void {
  const collected: LayerSpecification[] = [];
  for (const entry of REFERENCE_CATALOGUE) {
    const data = dataset(entry.dataset);
    if (!data) continue;
    if (!map.getSource(entry.source)) map.addSource(entry.source, { type: 'geojson', data });
    collected.push(...layersOf(entry.key, entry.source, font));
  }
  for (const layer of collected) if (!map.getLayer(layer.id)) map.addLayer(layer);
  keepReferenceOrder(map);
  relabel(map);
}
