// The sea's fill in the basemap, and the black layer over it that ocean data is drawn on.
import type { Map as MapLibreMap } from 'maplibre-gl';

import { layerOrder } from '../overlays/layerOrder';

export const WATER_DARK = 'water-dark';

export interface WaterFill {
  layerId: string;
  sourceId: string;
  sourceLayer: string;
}

export function findWaterFill(map: MapLibreMap): WaterFill | undefined {
  for (const layer of map.getStyle()?.layers ?? []) {
    if (layer.type !== 'fill' || layer.id === WATER_DARK || typeof layer.source !== 'string') continue;
    if (layer['source-layer'] !== 'water') continue;
    if ((map.getSource(layer.source) as { type?: string } | undefined)?.type !== 'vector') continue;
    return { layerId: layer.id, sourceId: layer.source, sourceLayer: 'water' };
  }
  return undefined;
}

export function layerAfterWater(map: MapLibreMap): string | undefined {
  const fill = findWaterFill(map);
  if (!fill) return undefined;
  const order = layerOrder(map).filter((id) => id !== WATER_DARK);
  return order[order.indexOf(fill.layerId) + 1];
}

export function ensureWaterDark(map: MapLibreMap): boolean {
  if (map.getLayer(WATER_DARK)) return true;
  const fill = findWaterFill(map);
  if (!fill) return false;
  map.addLayer(
    {
      id: WATER_DARK,
      type: 'fill',
      source: fill.sourceId,
      'source-layer': fill.sourceLayer,
      paint: { 'fill-color': '#000000', 'fill-opacity': 1 },
    },
    layerAfterWater(map),
  );
  return true;
}
