// Vietnam's island districts and archipelagos, in Vietnamese on every basemap.
import type { ExpressionSpecification, LayerSpecification, Map as MapLibreMap } from 'maplibre-gl';

import { dataset } from './geodata';
import { keepVietnamOverlayOrder } from './stacking';

export const VN_SOURCE = 'sv-vn-islands';
export const GOLD = '#f5c451';
export const PALE_GOLD = '#ffe6a1';
export const DARK_HALO = 'rgba(3, 8, 15, 0.9)';

export interface OverlayFonts {
  regular: string[];
  bold: string[];
}

const isArchipelagoDistrict: ExpressionSpecification = ['!=', ['coalesce', ['get', 'archipelago'], ''], ''];

function islandLabel(
  id: string,
  minzoom: number,
  fromSize: number,
  offset: number,
  font: string[],
): LayerSpecification {
  return {
    id,
    type: 'symbol',
    source: VN_SOURCE,
    minzoom,
    filter:
      id === 'sv-vn-feature-labels'
        ? ['==', ['get', 'kind'], 'feature']
        : ['in', ['get', 'kind'], ['literal', ['zone-label', 'island-label']]],
    layout: {
      'text-field': ['get', 'label'],
      'text-font': font,
      'text-size': ['interpolate', ['linear'], ['zoom'], minzoom, fromSize, 10, 13],
      'text-variable-anchor': ['left', 'right', 'top', 'bottom'],
      'text-radial-offset': offset,
      'text-justify': 'auto',
      'text-padding': 2,
    },
    paint: { 'text-color': PALE_GOLD, 'text-halo-color': DARK_HALO, 'text-halo-width': 1.4 },
  };
}

export function vietnamIslandLayers(fonts: OverlayFonts): LayerSpecification[] {
  return [
    {
      id: 'sv-vn-zone-fill',
      type: 'fill',
      source: VN_SOURCE,
      filter: ['all', ['==', ['get', 'kind'], 'zone'], isArchipelagoDistrict],
      paint: {
        'fill-color': GOLD,
        'fill-opacity': ['interpolate', ['linear'], ['zoom'], 4, 0.55, 8, 0.35, 10, 0],
      },
    },
    {
      id: 'sv-vn-zone-line',
      type: 'line',
      source: VN_SOURCE,
      filter: ['in', ['get', 'kind'], ['literal', ['zone', 'island']]],
      paint: {
        'line-color': GOLD,
        'line-width': ['interpolate', ['linear'], ['zoom'], 4, 0.6, 10, 1.4],
        'line-opacity': [
          'interpolate',
          ['linear'],
          ['zoom'],
          8,
          0.95,
          10,
          ['case', isArchipelagoDistrict, 0, 0.95],
        ],
      },
    },
    {
      id: 'sv-vn-feature-dots',
      type: 'circle',
      source: VN_SOURCE,
      minzoom: 6.5,
      filter: ['==', ['get', 'kind'], 'feature'],
      paint: {
        'circle-radius': ['interpolate', ['linear'], ['zoom'], 6.5, 2, 10, 3.5],
        'circle-color': GOLD,
        'circle-stroke-color': DARK_HALO,
        'circle-stroke-width': 1,
      },
    },
    islandLabel('sv-vn-feature-labels', 6.5, 10.5, 0.6, fonts.regular),
    islandLabel('sv-vn-island-labels', 5, 10.5, 0.8, fonts.regular),
    {
      id: 'sv-vn-archipelago-labels',
      type: 'symbol',
      source: VN_SOURCE,
      filter: ['==', ['get', 'kind'], 'archipelago'],
      layout: {
        'text-field': ['get', 'label'],
        'text-font': fonts.bold,
        'text-size': ['interpolate', ['linear'], ['zoom'], 3, 10, 5, 13, 8, 16],
        'text-line-height': 1.25,
        'text-anchor': 'center',
        'text-allow-overlap': true,
        'text-ignore-placement': true,
      },
      paint: { 'text-color': '#ffffff', 'text-halo-color': DARK_HALO, 'text-halo-width': 1.6 },
    },
  ];
}

export function addVietnamIslandsOverlay(map: MapLibreMap, fonts: OverlayFonts): void {
  const data = dataset('vn-islands');
  if (!data) return;
  if (!map.getSource(VN_SOURCE)) map.addSource(VN_SOURCE, { type: 'geojson', data });
  for (const layer of vietnamIslandLayers(fonts)) if (!map.getLayer(layer.id)) map.addLayer(layer);
  keepVietnamOverlayOrder(map);
}
