// Where the ocean layers sit in the map's layer list: all of them directly below the
// first basemap label layer, colour fields lowest, then weather fills of the weather
// layers, lines, arrows and labels, weather overlays, and the engine's own overlays.
import type { Map as MapLibreMap } from 'maplibre-gl';

import { basemapLayerIds } from '../../basemap/styleHooks';
import { WATER_DARK } from '../../basemap/water';
import { layerOrder } from '../../overlays/layerOrder';
import { OVERLAY_LAYERS } from './overlays';

export const ENGINE_PREFIX = 'oceano-';
const FOREIGN_OVERLAY_WORDS = ['particles', 'contour', 'barbs', 'arrows', 'labels', 'text'];

const layerType = (map: MapLibreMap, id: string): string | undefined => map.getLayer(id)?.type;

// The layer every engine layer goes below.
export function findAnchor(map: MapLibreMap, cached?: string): string | undefined {
  if (cached && map.getLayer(cached)) return cached;
  const own = basemapLayerIds(map);
  const ids = layerOrder(map);
  const isBasemap = (id: string) =>
    own ? own.has(id) : !id.startsWith(ENGINE_PREFIX) && !id.startsWith('sv-');
  const label = ids.find((id) => isBasemap(id) && layerType(map, id) === 'symbol');
  if (label) return label;
  return ids.find((id) => !isBasemap(id) && !id.startsWith(ENGINE_PREFIX) && id !== WATER_DARK);
}

// Custom layers of the weather-map SDK, split into fills and the overlays drawn above.
export function foreignLayers(map: MapLibreMap): { fills: string[]; overlays: string[] } {
  const fills: string[] = [];
  const overlays: string[] = [];
  for (const id of layerOrder(map)) {
    if (layerType(map, id) !== 'custom' || id.startsWith(ENGINE_PREFIX) || id.includes('.')) continue;
    (FOREIGN_OVERLAY_WORDS.some((w) => id.includes(w)) ? overlays : fills).push(id);
  }
  return { fills, overlays };
}

export function wantedOrder(map: MapLibreMap, lower: string[], upper: string[]): string[] {
  const { fills, overlays } = foreignLayers(map);
  const present = new Set(layerOrder(map));
  return [...lower, ...fills, ...upper, ...overlays, ...OVERLAY_LAYERS].filter((id) => present.has(id));
}

// Moves the wanted layers directly below the anchor unless they already lie there;
// gives whether anything moved.
export function placeBelowAnchor(map: MapLibreMap, wanted: string[], anchor: string | undefined): boolean {
  const order = layerOrder(map);
  const end = anchor === undefined ? order.length : order.indexOf(anchor);
  const start = end - wanted.length;
  if (start >= 0 && wanted.every((id, i) => order[start + i] === id)) return false;
  let before = anchor;
  for (let i = wanted.length - 1; i >= 0; i--) {
    map.moveLayer(wanted[i], before);
    before = wanted[i];
  }
  return true;
}
