// Stacking rules of the application's overlays: the live AIS targets on top, the
// Vietnamese islands directly below them, the reference overlays below those.
import type { Map as MapLibreMap } from 'maplibre-gl';

import { layerOrder } from './layerOrder';

export const AIS_LAYER_IDS = [
  'sv-ais-line-casing',
  'sv-ais-line',
  'sv-ais-live-vector-casing',
  'sv-ais-live-vector',
  'sv-ais-live-selected',
  'sv-ais-live-icons',
  'sv-ais-live-labels',
];

export const VN_OVERLAY_LAYERS = [
  'sv-vn-zone-fill',
  'sv-vn-zone-line',
  'sv-vn-feature-dots',
  'sv-vn-feature-labels',
  'sv-vn-island-labels',
  'sv-vn-archipelago-labels',
];

export const REFERENCE_ORDER = [
  'sv-ref-mpa-fill',
  'sv-ref-mpa-line',
  'sv-ref-boundary-line',
  'sv-ref-th-island-dot',
  'sv-ref-mpa-label',
  'sv-ref-boundary-label',
  'sv-ref-th-island-label-minor',
  'sv-ref-th-island-label-major',
];

function occupies(order: string[], start: number, ids: string[]): boolean {
  return start >= 0 && ids.every((id, i) => order[start + i] === id);
}

// Moves `ids` (in order) directly below `anchor`, or to the top without one, unless
// they already sit there; gives whether anything moved.
function placeBelow(map: MapLibreMap, ids: string[], anchor: string | undefined): boolean {
  const order = layerOrder(map);
  const end = anchor === undefined ? order.length : order.indexOf(anchor);
  if (occupies(order, end - ids.length, ids)) return false;
  for (const id of ids) map.moveLayer(id, anchor);
  return true;
}

export function keepVietnamOverlayOrder(map: MapLibreMap): boolean {
  const order = layerOrder(map);
  const present = VN_OVERLAY_LAYERS.filter((id) => order.includes(id));
  if (!present.length) return false;
  const others = order.filter((id) => !VN_OVERLAY_LAYERS.includes(id));
  let anchor: string | undefined;
  for (let i = others.length - 1; i >= 0 && AIS_LAYER_IDS.includes(others[i]); i--) anchor = others[i];
  return placeBelow(map, present, anchor);
}

export function keepReferenceOrder(map: MapLibreMap): boolean {
  const order = layerOrder(map);
  const present = REFERENCE_ORDER.filter((id) => order.includes(id));
  if (!present.length) return false;
  const anchor = VN_OVERLAY_LAYERS.find((id) => order.includes(id));
  return placeBelow(map, present, anchor);
}
