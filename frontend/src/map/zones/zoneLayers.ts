// The saved zones on the map: polygons with the selected one highlighted, and a label
// at the middle of each named zone. The three layers stay above everything else.
import type { Map as MapLibreMap } from 'maplibre-gl';

import { fontFor } from '../basemap/fonts';
import { showWhenFilled } from '../overlays/layerVisibility';
import { zoneRing, type SavedZone } from './zoneGeometry';

export const ZONES_SOURCE = 'pelora-zones-source';
export const ZONES_LABEL_SOURCE = 'pelora-zones-label-source';
export const ZONE_LAYERS = ['pelora-zones-fill', 'pelora-zones-line', 'pelora-zones-label-layer'] as const;

export function zoneFeatures(
  zones: readonly SavedZone[],
  selectedId: string | null,
): { polygons: GeoJSON.FeatureCollection; labels: GeoJSON.FeatureCollection } {
  const polygons: GeoJSON.Feature[] = [];
  const labels: GeoJSON.Feature[] = [];
  for (const zone of zones) {
    const ring = zoneRing(zone);
    if (!zone.id || !ring) continue;
    const selected = zone.id === selectedId ? 1 : 0;
    const name = zone.name?.trim() ?? '';
    polygons.push({
      type: 'Feature',
      properties: { id: zone.id, name: name || '--', selected },
      geometry: { type: 'Polygon', coordinates: [[...ring, ring[0]]] },
    });
    if (!name) continue;
    const lon = ring.reduce((sum, p) => sum + p[0], 0) / ring.length;
    const lat = ring.reduce((sum, p) => sum + p[1], 0) / ring.length;
    labels.push({
      type: 'Feature',
      properties: { id: zone.id, name, selected },
      geometry: { type: 'Point', coordinates: [lon, lat] },
    });
  }
  return {
    polygons: { type: 'FeatureCollection', features: polygons },
    labels: { type: 'FeatureCollection', features: labels },
  };
}

function setData(map: MapLibreMap, id: string, data: GeoJSON.FeatureCollection): void {
  const source = map.getSource(id) as { setData?: (d: unknown) => void } | undefined;
  if (source?.setData) source.setData(data);
  else map.addSource(id, { type: 'geojson', data });
}

const SELECTED = ['==', ['get', 'selected'], 1] as const;

export function drawZones(map: MapLibreMap, zones: readonly SavedZone[], selectedId: string | null): void {
  try {
    const { polygons, labels } = zoneFeatures(zones, selectedId);
    // Nothing goes on the chart before there is a zone to draw (see layerVisibility).
    if (!map.getSource(ZONES_SOURCE) && polygons.features.length === 0) return;
    setData(map, ZONES_SOURCE, polygons);
    setData(map, ZONES_LABEL_SOURCE, labels);
    if (!map.getLayer(ZONE_LAYERS[0]))
      map.addLayer({
        id: ZONE_LAYERS[0],
        type: 'fill',
        source: ZONES_SOURCE,
        paint: {
          'fill-color': ['case', SELECTED, '#0284C7', '#1D4ED8'],
          'fill-opacity': ['case', SELECTED, 0.26, 0.14],
        },
      } as never);
    if (!map.getLayer(ZONE_LAYERS[1]))
      map.addLayer({
        id: ZONE_LAYERS[1],
        type: 'line',
        source: ZONES_SOURCE,
        paint: {
          'line-color': ['case', SELECTED, '#F97316', '#2563EB'],
          'line-width': ['case', SELECTED, 2.8, 2],
          'line-opacity': 0.95,
        },
      } as never);
    if (!map.getLayer(ZONE_LAYERS[2]))
      map.addLayer({
        id: ZONE_LAYERS[2],
        type: 'symbol',
        source: ZONES_LABEL_SOURCE,
        layout: {
          'text-field': ['get', 'name'],
          'text-font': fontFor(map, false),
          'text-size': ['case', SELECTED, 13, 11.5],
          'text-anchor': 'top',
          'text-offset': [0, -1.1],
          'text-allow-overlap': true,
        },
        paint: {
          'text-color': '#0F172A',
          'text-halo-color': '#FFFFFF',
          'text-halo-width': 1.5,
          'text-halo-blur': 0.1,
        },
      } as never);
    for (const id of ZONE_LAYERS) map.moveLayer(id);
    showWhenFilled(map, ZONE_LAYERS.slice(0, 2), polygons.features.length > 0);
    showWhenFilled(map, ZONE_LAYERS.slice(2), labels.features.length > 0);
  } catch (error) {
    // A style between loads: the next reload draws them.
    console.warn('[zones] layers not drawn', error);
  }
}
