// The saved spots on the chart: one amber circle per spot and its name from zoom 6, and
// the clicks on them. Redrawn after every style change, since a basemap switch replaces
// the whole style.
import type { GeoJSONSource, Map as MapLibreMap, MapLayerMouseEvent } from 'maplibre-gl';

import { styleTakesLayers } from '../../map/overlays/styleReady';
import type { FishingSpot } from './spotApi';

export const SPOTS_SOURCE = 'sv-assistant-spots';
export const SPOTS_CIRCLE_LAYER = 'sv-assistant-spots-circle';
export const SPOTS_LABEL_LAYER = 'sv-assistant-spots-label';

export function spotFeatures(spots: readonly FishingSpot[]): GeoJSON.FeatureCollection<GeoJSON.Point> {
  return {
    type: 'FeatureCollection',
    features: spots.map((spot) => ({
      type: 'Feature',
      id: spot.id,
      properties: { id: spot.id, name: spot.name, rating: spot.rating ?? 0 },
      geometry: { type: 'Point', coordinates: [spot.lon, spot.lat] },
    })),
  };
}

export function renderSpotLayers(map: MapLibreMap, spots: readonly FishingSpot[]): void {
  const data = spotFeatures(spots);
  const source = map.getSource(SPOTS_SOURCE) as GeoJSONSource | undefined;
  if (source) source.setData(data);
  if (!styleTakesLayers(map)) return;
  if (!map.getSource(SPOTS_SOURCE)) map.addSource(SPOTS_SOURCE, { type: 'geojson', data });
  if (!map.getLayer(SPOTS_CIRCLE_LAYER)) {
    map.addLayer({
      id: SPOTS_CIRCLE_LAYER,
      type: 'circle',
      source: SPOTS_SOURCE,
      paint: {
        'circle-radius': ['interpolate', ['linear'], ['zoom'], 4, 4, 10, 8],
        'circle-color': '#f59e0b',
        'circle-stroke-color': '#ffffff',
        'circle-stroke-width': 2,
      },
    });
  }
  if (!map.getLayer(SPOTS_LABEL_LAYER) && map.getStyle()?.glyphs) {
    // The name is a text field: the symbol layer draws characters, never markup.
    map.addLayer({
      id: SPOTS_LABEL_LAYER,
      type: 'symbol',
      source: SPOTS_SOURCE,
      minzoom: 6,
      layout: {
        'text-field': ['get', 'name'],
        'text-size': 12,
        'text-offset': [0, 1.2],
        'text-anchor': 'top',
        'text-optional': true,
      },
      paint: {
        'text-color': '#fff7e6',
        'text-halo-color': 'rgba(10,20,32,0.9)',
        'text-halo-width': 1.4,
      },
    });
  }
}

// True when a style change took the spot layers away (a basemap switch replaces the whole
// style); other style changes leave them, and their data, as they are.
export function spotLayersMissing(map: MapLibreMap): boolean {
  return (
    !map.getSource(SPOTS_SOURCE) ||
    !map.getLayer(SPOTS_CIRCLE_LAYER) ||
    (!map.getLayer(SPOTS_LABEL_LAYER) && Boolean(map.getStyle()?.glyphs))
  );
}

// Calls `onSpot` with the id and position of a clicked spot; returns the unbinding.
export function bindSpotClicks(
  map: MapLibreMap,
  onSpot: (id: number, at: { lng: number; lat: number }) => void,
): () => void {
  const click = (event: MapLayerMouseEvent) => {
    const id = event.features?.[0]?.properties?.id;
    if (typeof id === 'number' && Number.isFinite(id)) onSpot(id, event.lngLat);
  };
  const enter = () => {
    map.getCanvas().style.cursor = 'pointer';
  };
  const leave = () => {
    map.getCanvas().style.cursor = '';
  };
  map.on('click', SPOTS_CIRCLE_LAYER, click);
  map.on('mouseenter', SPOTS_CIRCLE_LAYER, enter);
  map.on('mouseleave', SPOTS_CIRCLE_LAYER, leave);
  return () => {
    map.off('click', SPOTS_CIRCLE_LAYER, click);
    map.off('mouseenter', SPOTS_CIRCLE_LAYER, enter);
    map.off('mouseleave', SPOTS_CIRCLE_LAYER, leave);
  };
}
