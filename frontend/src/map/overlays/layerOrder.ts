// The chart's layer order, bottom first, as the map draws it. The style document
// MapLibre 5 hands out leaves custom layers out (flow particles, the weather library's
// layers): an order read from it never sees them, so a rule that keeps something on top
// or directly above another layer would let them lie over it unnoticed.
import type { Map as MapLibreMap } from 'maplibre-gl';

export function layerOrder(map: MapLibreMap): string[] {
  return map.getLayersOrder();
}
