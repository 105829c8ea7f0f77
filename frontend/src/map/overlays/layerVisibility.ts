// The page's own data layers on the chart (saved zones, live targets, the auto-filter
// circle) cost nothing while they have nothing to draw:
// - live targets and saved zones are added only once there is something to draw (their
//   owners try again until the chart takes them): each source added to a chart just drawn
//   makes the map work its style and place its labels again, which on a software
//   renderer delayed the first full chart by a few hundred ms;
// - once there, they are hidden whenever their data is empty: the map cuts tiles of a
//   GeoJSON source for every new view as long as one of its layers is shown, empty ones
//   too, and takes each back from its workers, and while a software-rendered chart pans a
//   handful of empty sources cost a noticeable share of every frame. A source whose
//   layers are all hidden is left alone.
import type { Map as MapLibreMap } from 'maplibre-gl';

// Shows or hides a layer the chart has, touching it only when that changes (a layout
// change makes the map evaluate the layer again).
export function setVisible(map: MapLibreMap, id: string, visible: boolean): void {
  if (!map.getLayer(id)) return;
  const want = visible ? 'visible' : 'none';
  const now = map.getLayoutProperty(id, 'visibility') ?? 'visible';
  if (now !== want) map.setLayoutProperty(id, 'visibility', want);
}

export function showWhenFilled(map: MapLibreMap, layerIds: readonly string[], filled: boolean): void {
  for (const id of layerIds) setVisible(map, id, filled);
}
