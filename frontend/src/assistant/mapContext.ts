// Where the map is when a question is asked, for the assistant's turn context.
import { currentMap } from '../map/currentMap';
import { useMapStore } from '../map/mapStore';

export type MapContext = {
  center?: [number, number];
  zoom?: number;
  bounds?: [number, number, number, number];
  date?: string;
};

// The chart's centre, zoom and box, and the day it shows; without a map, the day alone.
export function mapContextNow(): MapContext {
  const context: MapContext = {};
  const map = currentMap();
  if (map) {
    const center = map.getCenter();
    const bounds = map.getBounds();
    context.center = [center.lng, center.lat];
    context.zoom = map.getZoom();
    context.bounds = [bounds.getWest(), bounds.getSouth(), bounds.getEast(), bounds.getNorth()];
  }
  const timestamp = useMapStore.getState().timestamp;
  if (timestamp) context.date = timestamp.slice(0, 10);
  return context;
}
