// The engine's own overlays: the coastline over the ocean colours, the reference circle
// of the auto-filter, and the arrow picture of current arrows.
import type { GeoJSONSource, LineLayerSpecification, Map as MapLibreMap } from 'maplibre-gl';

import { findWaterFill, WATER_DARK } from '../../basemap/water';
import { setVisible, showWhenFilled } from '../../overlays/layerVisibility';
import { layerOrder } from '../../overlays/layerOrder';
import { removeLayer, removeSource } from './mapUtils';

export const COASTLINE = 'oceano-coastline';
export const REFERENCE_SOURCE = 'oceano-reference-src';
export const REFERENCE_LINE = 'oceano-reference-line';
export const REFERENCE_DOT = 'oceano-reference-dot';
export const OVERLAY_LAYERS = [COASTLINE, REFERENCE_LINE, REFERENCE_DOT];
export const ARROW_IMAGE = 'oceano-arrow-sdf';

const EARTH_RADIUS_KM = 6371.0088;
const CIRCLE_SEGMENTS = 96;

export interface Reference {
  lng: number;
  lat: number;
}

// The circle around a point on the sphere (great-circle destinations), closed.
export function circleRing(centre: Reference, radiusKm: number): [number, number][] {
  const d = radiusKm / EARTH_RADIUS_KM;
  const phi = (centre.lat * Math.PI) / 180;
  const lambda = (centre.lng * Math.PI) / 180;
  const ring: [number, number][] = [];
  for (let i = 0; i <= CIRCLE_SEGMENTS; i++) {
    const bearing = ((i % CIRCLE_SEGMENTS) / CIRCLE_SEGMENTS) * 2 * Math.PI;
    const lat = Math.asin(Math.sin(phi) * Math.cos(d) + Math.cos(phi) * Math.sin(d) * Math.cos(bearing));
    const lon =
      lambda +
      Math.atan2(
        Math.sin(bearing) * Math.sin(d) * Math.cos(phi),
        Math.cos(d) - Math.sin(phi) * Math.sin(lat),
      );
    ring.push([(((lon * 180) / Math.PI + 540) % 360) - 180, (lat * 180) / Math.PI]);
  }
  return ring;
}

export function referenceData(reference: Reference | null, radiusKm: number): GeoJSON.FeatureCollection {
  if (!reference) return { type: 'FeatureCollection', features: [] };
  return {
    type: 'FeatureCollection',
    features: [
      {
        type: 'Feature',
        properties: { radiusKm },
        geometry: { type: 'Polygon', coordinates: [circleRing(reference, radiusKm)] },
      },
      {
        type: 'Feature',
        properties: {},
        geometry: { type: 'Point', coordinates: [reference.lng, reference.lat] },
      },
    ],
  };
}

// The coastline drawn over the ocean colours, made the first time a colour field is shown
// (`showCoastline`). Not before: a layer added to the basemap's tile source makes the map
// work all that source's tiles again, which on a bare chart would only delay its first
// full drawing; and shown over the bare chart it would draw the basemap's own coast a
// second time, on a software renderer as costly a part of each frame as all the
// basemap's other lines together.
export function coastlineLayer(map: MapLibreMap): LineLayerSpecification | null {
  const water = findWaterFill(map);
  if (!water) return null;
  return {
    id: COASTLINE,
    type: 'line',
    source: water.sourceId,
    'source-layer': water.sourceLayer,
    layout: { 'line-join': 'round' },
    paint: {
      'line-color': 'rgba(230,230,230,0.55)',
      'line-width': ['interpolate', ['linear'], ['zoom'], 4, 0.5, 12, 1.2],
    },
  };
}

export function addOverlays(map: MapLibreMap): void {
  if (!map.getSource(REFERENCE_SOURCE))
    map.addSource(REFERENCE_SOURCE, { type: 'geojson', data: referenceData(null, 10) });
  if (!map.getLayer(REFERENCE_LINE)) {
    map.addLayer({
      id: REFERENCE_LINE,
      type: 'line',
      source: REFERENCE_SOURCE,
      filter: ['==', ['geometry-type'], 'Polygon'],
      paint: { 'line-color': '#ff2a2a', 'line-width': 2.2, 'line-opacity': 0.95 },
    });
  }
  if (!map.getLayer(REFERENCE_DOT)) {
    map.addLayer({
      id: REFERENCE_DOT,
      type: 'circle',
      source: REFERENCE_SOURCE,
      filter: ['==', ['geometry-type'], 'Point'],
      paint: {
        'circle-radius': 4,
        'circle-color': '#ff2a2a',
        'circle-stroke-color': '#ffffff',
        'circle-stroke-width': 1.5,
      },
    });
  }
}

// The basemap's own outlines of the water: the lines the engine's coastline repeats.
function basemapCoastlines(map: MapLibreMap): string[] {
  const water = findWaterFill(map);
  if (!water) return [];
  return (map.getStyle()?.layers ?? [])
    .filter(
      (layer) =>
        layer.type === 'line' &&
        layer.id !== COASTLINE &&
        layer.source === water.sourceId &&
        layer['source-layer'] === water.sourceLayer,
    )
    .map((layer) => layer.id);
}

// Over a colour field the engine's coastline takes the place of the basemap's outline of
// the water, which lies under the field with the same lines: hidden meanwhile, the coast
// is drawn once a frame, not twice. `hidden` holds the basemap lines hidden here, so that
// only those are shown again; the engine empties it for each new style, and the style
// is read for them once, not on every reordering.
export function showCoastline(map: MapLibreMap, shown: boolean, hidden: Set<string>): void {
  setVisible(map, COASTLINE, shown);
  if (shown && map.getLayer(COASTLINE)) {
    if (hidden.size > 0) return;
    for (const id of basemapCoastlines(map)) {
      if (map.getLayoutProperty(id, 'visibility') === 'none') continue;
      setVisible(map, id, false);
      hidden.add(id);
    }
    return;
  }
  for (const id of hidden) setVisible(map, id, true);
  hidden.clear();
}

export function overlaysPresent(map: MapLibreMap): boolean {
  return Boolean(
    map.getSource(REFERENCE_SOURCE) && map.getLayer(REFERENCE_LINE) && map.getLayer(REFERENCE_DOT),
  );
}

export function drawReference(map: MapLibreMap, reference: Reference | null, radiusKm: number): void {
  (map.getSource(REFERENCE_SOURCE) as GeoJSONSource | undefined)?.setData(referenceData(reference, radiusKm));
  showWhenFilled(map, [REFERENCE_LINE, REFERENCE_DOT], reference !== null);
}

export function removeOverlays(map: MapLibreMap): void {
  for (const id of OVERLAY_LAYERS) removeLayer(map, id);
  removeSource(map, REFERENCE_SOURCE);
}

// The dark water the ocean colours lie on goes directly above the basemap's water fill.
export function placeDarkWater(map: MapLibreMap): void {
  const water = findWaterFill(map);
  if (!water || !map.getLayer(WATER_DARK)) return;
  const order = layerOrder(map);
  const at = order.indexOf(water.layerId);
  if (order[at + 1] === WATER_DARK) return;
  map.moveLayer(WATER_DARK, order[at + 1]);
}

// ---- the arrow ---------------------------------------------------------------------

const ARROW_SIZE = 64;
const ARROW_OUTLINE: [number, number][] = [
  [0.5, 0.1],
  [0.79, 0.44],
  [0.575, 0.4],
  [0.575, 0.9],
  [0.425, 0.9],
  [0.425, 0.4],
  [0.21, 0.44],
];

function segmentDistance(px: number, py: number, a: [number, number], b: [number, number]): number {
  const dx = b[0] - a[0];
  const dy = b[1] - a[1];
  const t = Math.max(0, Math.min(1, ((px - a[0]) * dx + (py - a[1]) * dy) / (dx * dx + dy * dy)));
  return Math.hypot(px - (a[0] + t * dx), py - (a[1] + t * dy));
}

function insideOutline(px: number, py: number, outline: [number, number][]): boolean {
  let inside = false;
  for (let i = 0, j = outline.length - 1; i < outline.length; j = i++) {
    const [xi, yi] = outline[i];
    const [xj, yj] = outline[j];
    if (yi > py !== yj > py && px < ((xj - xi) * (py - yi)) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

// A signed-distance picture of an upward arrow, white; the map tints it per arrow.
export function arrowSdf(size = ARROW_SIZE): { width: number; height: number; data: Uint8Array } {
  const outline = ARROW_OUTLINE.map(([x, y]): [number, number] => [x * size, y * size]);
  const data = new Uint8Array(size * size * 4);
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      const px = x + 0.5;
      const py = y + 0.5;
      let d = Infinity;
      for (let i = 0; i < outline.length; i++)
        d = Math.min(d, segmentDistance(px, py, outline[i], outline[(i + 1) % outline.length]));
      if (insideOutline(px, py, outline)) d = -d;
      const o = (y * size + x) * 4;
      data[o] = data[o + 1] = data[o + 2] = 255;
      data[o + 3] = Math.max(0, Math.min(255, Math.round(255 - 255 * (d / 8 + 0.25))));
    }
  }
  return { width: size, height: size, data };
}

export function addArrowImage(map: MapLibreMap): void {
  if (map.hasImage?.(ARROW_IMAGE)) return;
  map.addImage(ARROW_IMAGE, arrowSdf(), { sdf: true, pixelRatio: 2 });
}

export function removeArrowImage(map: MapLibreMap): void {
  try {
    if (map.hasImage?.(ARROW_IMAGE)) map.removeImage(ARROW_IMAGE);
  } catch {
    // the style is already gone
  }
}
