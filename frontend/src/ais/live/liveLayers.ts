// The five layers of the live targets, and the order every AIS layer keeps on top of
// the chart.
import type { FilterSpecification, LayerSpecification } from 'maplibre-gl';

export const LIVE_SOURCE = 'sv-ais-live';
export const VECTOR_SOURCE = 'sv-ais-live-vector';
export const ICONS_LAYER = 'sv-ais-live-icons';
export const SELECTED_LAYER = 'sv-ais-live-selected';
export const VECTOR_CASING_LAYER = 'sv-ais-live-vector-casing';

// Bottom to top: the history tracks of the AIS tab, then the live layers.
export const AIS_LAYER_ORDER = [
  'sv-ais-line-casing',
  'sv-ais-line',
  VECTOR_CASING_LAYER,
  'sv-ais-live-vector',
  SELECTED_LAYER,
  ICONS_LAYER,
  'sv-ais-live-labels',
] as const;

const DARK = 'rgba(3, 8, 15, 0.92)';
const STALE = ['get', 'stale'];

export function selectedFilter(mmsi: number): FilterSpecification {
  return ['==', ['get', 'mmsi'], mmsi];
}

export function liveLayers(selected: number): LayerSpecification[] {
  return [
    {
      id: VECTOR_CASING_LAYER,
      type: 'line',
      source: VECTOR_SOURCE,
      layout: { 'line-cap': 'round' },
      paint: { 'line-color': DARK, 'line-width': 5, 'line-opacity': 0.75 },
    },
    {
      id: 'sv-ais-live-vector',
      type: 'line',
      source: VECTOR_SOURCE,
      layout: { 'line-cap': 'round' },
      paint: { 'line-color': '#ffc533', 'line-width': 2.2 },
    },
    {
      id: SELECTED_LAYER,
      type: 'circle',
      source: LIVE_SOURCE,
      filter: selectedFilter(selected),
      paint: {
        'circle-radius': [
          'interpolate',
          ['linear'],
          ['zoom'],
          5,
          ['case', ['get', 'own'], 12, 9],
          11,
          ['case', ['get', 'own'], 19, 14],
        ],
        'circle-color': 'rgba(0, 0, 0, 0)',
        'circle-stroke-color': '#ffffff',
        'circle-stroke-width': 1.8,
        'circle-stroke-opacity': 0.95,
      },
    },
    {
      id: ICONS_LAYER,
      type: 'symbol',
      source: LIVE_SOURCE,
      layout: {
        'icon-image': ['get', 'icon'],
        'icon-size': ['interpolate', ['linear'], ['zoom'], 4, 0.55, 8, 0.75, 11, 1, 14, 1.15],
        'icon-rotate': ['get', 'rot'],
        'icon-rotation-alignment': 'map',
        'icon-pitch-alignment': 'map',
        'icon-allow-overlap': true,
        'icon-ignore-placement': true,
        'symbol-sort-key': ['get', 'sort'],
      },
      paint: {
        'icon-color': [
          'match',
          ['get', 'tone'],
          'own',
          '#ffc533',
          'a',
          '#2dd4bf',
          'b',
          '#7dd3fc',
          'stale',
          '#9ca3af',
          '#cbd5e1',
        ],
        'icon-opacity': ['case', STALE, 0.5, 1],
        'icon-halo-color': DARK,
        'icon-halo-width': 1.6,
        'icon-halo-blur': 0.3,
      },
    },
    {
      id: 'sv-ais-live-labels',
      type: 'symbol',
      source: LIVE_SOURCE,
      minzoom: 9,
      layout: {
        'text-field': ['get', 'label'],
        'text-font': ['Noto Sans Bold'],
        'text-size': ['interpolate', ['linear'], ['zoom'], 9, 10.5, 12, 12],
        'text-variable-anchor': ['left', 'right', 'top', 'bottom'],
        'text-radial-offset': ['case', ['get', 'own'], 1.45, 1],
        'text-justify': 'auto',
        'text-max-width': 14,
        'text-padding': 2,
        'symbol-sort-key': ['get', 'prio'],
      },
      paint: {
        'text-color': ['case', ['get', 'own'], '#ffe6a1', STALE, '#c3cad4', '#f1f6fb'],
        'text-opacity': ['case', STALE, 0.75, 1],
        'text-halo-color': DARK,
        'text-halo-width': 1.5,
      },
    },
  ] as LayerSpecification[];
}

// True when some AIS layer lies below a layer that is not one of them.
export function aisLayersBuried(layerIds: readonly string[]): boolean {
  const ais = new Set<string>(AIS_LAYER_ORDER);
  const firstAis = layerIds.findIndex((id) => ais.has(id));
  if (firstAis < 0) return false;
  return layerIds.slice(firstAis).some((id) => !ais.has(id));
}

// The layers of each source, hidden while it has nothing to draw.
const layersOf = (source: string) =>
  liveLayers(0)
    .filter((layer) => 'source' in layer && layer.source === source)
    .map((layer) => layer.id);
export const LIVE_LAYERS = layersOf(LIVE_SOURCE);
export const VECTOR_LAYERS = layersOf(VECTOR_SOURCE);
