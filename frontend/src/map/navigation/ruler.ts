// The ruler: a polyline measured click by click, each leg labelled with its great-circle
// length halfway along the great circle between its ends.
import distance from '@turf/distance';
import midpoint from '@turf/midpoint';
import type { GeoJSONSource, Map as MapLibreMap, MapMouseEvent } from 'maplibre-gl';
import { create } from 'zustand';

import type { Language } from '../../i18n/locale';
import { formatDecimal } from '../../i18n/numbers';
import { fontFor } from '../basemap/fonts';
import type { LonLat } from '../mapStore';

export const RULER_SOURCE = 'ruler';
export const RULER_LAYERS = ['ruler-line', 'ruler-points', 'ruler-labels'] as const;
const RULER_COLOUR = '#006e16';

export interface RulerState {
  active: boolean;
  points: LonLat[];
  distanceKm: number;
}

export const useRuler = create<RulerState>(() => ({ active: false, points: [], distanceKm: 0 }));

export function legKm(from: LonLat, to: LonLat): number {
  return distance(from, to, { units: 'kilometers' });
}

export function rulerFeatures(points: readonly LonLat[], language: Language): GeoJSON.FeatureCollection {
  const features: GeoJSON.Feature[] = points.map((p) => ({
    type: 'Feature',
    properties: { type: 'point' },
    geometry: { type: 'Point', coordinates: p },
  }));
  if (points.length >= 2) {
    features.push({
      type: 'Feature',
      properties: { type: 'line' },
      geometry: { type: 'LineString', coordinates: [...points] },
    });
    for (let i = 1; i < points.length; i++) {
      features.push({
        type: 'Feature',
        properties: {
          type: 'segment-label',
          label: `${formatDecimal(legKm(points[i - 1], points[i]), 2, language)} km`,
        },
        geometry: midpoint(points[i - 1], points[i]).geometry,
      });
    }
  }
  return { type: 'FeatureCollection', features };
}

export function totalKm(points: readonly LonLat[]): number {
  let sum = 0;
  for (let i = 1; i < points.length; i++) sum += legKm(points[i - 1], points[i]);
  return sum;
}

export const ruler = {
  start: () => useRuler.setState({ active: true, points: [], distanceKm: 0 }),
  clear: () => useRuler.setState({ active: false, points: [], distanceKm: 0 }),
  stop: () => useRuler.setState({ active: false }),
  add: (point: LonLat) =>
    useRuler.setState((s) => {
      const points = [...s.points, point];
      return { points, distanceKm: totalKm(points) };
    }),
};

function ensureLayers(map: MapLibreMap): void {
  if (!map.getSource(RULER_SOURCE))
    map.addSource(RULER_SOURCE, { type: 'geojson', data: { type: 'FeatureCollection', features: [] } });
  if (!map.getLayer('ruler-line'))
    map.addLayer({
      id: 'ruler-line',
      type: 'line',
      source: RULER_SOURCE,
      filter: ['==', ['geometry-type'], 'LineString'],
      paint: { 'line-color': RULER_COLOUR, 'line-width': 2 },
    });
  if (!map.getLayer('ruler-points'))
    map.addLayer({
      id: 'ruler-points',
      type: 'circle',
      source: RULER_SOURCE,
      filter: ['==', ['get', 'type'], 'point'],
      paint: { 'circle-radius': 5, 'circle-color': RULER_COLOUR },
    });
  if (!map.getLayer('ruler-labels'))
    map.addLayer({
      id: 'ruler-labels',
      type: 'symbol',
      source: RULER_SOURCE,
      filter: ['==', ['get', 'type'], 'segment-label'],
      layout: {
        'text-field': ['get', 'label'],
        'text-font': fontFor(map, false),
        'text-size': 12,
        'text-anchor': 'center',
        'text-offset': [0, 0.8],
        'text-allow-overlap': true,
      },
      paint: { 'text-color': '#00a90c', 'text-halo-color': '#FFFFFF', 'text-halo-width': 1 },
    });
}

// Draws the ruler's state on `map`, its lengths written in `language`, and appends
// clicked points while it is active.
export function attachRuler(map: MapLibreMap, language: Language): () => void {
  let waiting = false;
  const draw = () => {
    const { active, points } = useRuler.getState();
    if (!active && points.length === 0 && !map.getSource(RULER_SOURCE)) return;
    // Sources may still be loading tiles: the style takes new layers once it is idle.
    if (!map.isStyleLoaded()) {
      if (!waiting) {
        waiting = true;
        map.once('idle', () => {
          waiting = false;
          draw();
        });
      }
      return;
    }
    ensureLayers(map);
    map.getSource<GeoJSONSource>(RULER_SOURCE)?.setData(rulerFeatures(points, language));
  };
  const onClick = (e: MapMouseEvent) => {
    if (useRuler.getState().active) ruler.add([e.lngLat.lng, e.lngLat.lat]);
  };
  const stop = useRuler.subscribe(draw);
  map.on('click', onClick);
  map.on('style.load', draw);
  draw();
  return () => {
    stop();
    map.off('click', onClick);
    map.off('style.load', draw);
  };
}
