// Whether the chart's style takes new sources and layers now. It does once its document
// has loaded, tiles or no tiles: MapLibre's `isStyleLoaded` also waits for every source's
// tiles, which after a move on a busy machine can take many seconds, and a layer put off
// until then is missing for as long. `getStyle` answers nothing until the document is in.
import type { Map as MapLibreMap } from 'maplibre-gl';

export function styleTakesLayers(map: MapLibreMap): boolean {
  return map.getStyle() !== undefined;
}
