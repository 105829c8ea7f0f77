// The closures on the map: one GeoJSON source, the hatch picture of active areas and
// five layers (reference fills, active hatch, legal and approximate outlines, centre
// points).
import type { ExpressionSpecification, Map as MapLibreMap } from 'maplibre-gl';

import { orderClosures, type Properties } from './closureModel';

export const CLOSURES_SOURCE = 'fishing-closures-source';
export const HATCH_IMAGE = 'fishing-closures-hatch';
export const CLOSURE_LAYERS = {
  fillReference: 'fishing-closures-fill-reference',
  fillActive: 'fishing-closures-fill-active',
  lineLegal: 'fishing-closures-line-legal',
  lineApprox: 'fishing-closures-line-approx',
  center: 'fishing-closures-center',
} as const;

const HATCH_SIZE = 16;

// 16 × 16 pixels: a light red wash and three diagonal strokes placed so tiles join.
export function drawHatch(doc: Document = document): ImageData | null {
  const canvas = doc.createElement('canvas');
  canvas.width = HATCH_SIZE;
  canvas.height = HATCH_SIZE;
  let context: CanvasRenderingContext2D | null = null;
  try {
    context = canvas.getContext('2d');
  } catch {
    return null;
  }
  if (!context) return null;
  context.fillStyle = 'rgba(220, 38, 38, 0.10)';
  context.fillRect(0, 0, HATCH_SIZE, HATCH_SIZE);
  context.strokeStyle = 'rgba(220, 38, 38, 0.85)';
  context.lineWidth = 2;
  context.beginPath();
  for (const [x1, y1, x2, y2] of [
    [-8, 8, 8, -8],
    [0, 16, 16, 0],
    [8, 24, 24, 8],
  ]) {
    context.moveTo(x1, y1);
    context.lineTo(x2, y2);
  }
  context.stroke();
  return context.getImageData(0, 0, HATCH_SIZE, HATCH_SIZE);
}

const STATUS_COLOUR: ExpressionSpecification = [
  'match',
  ['get', 'status'],
  'active',
  '#DC2626',
  'upcoming',
  '#F59E0B',
  'protected',
  '#087E88',
  '#64748B',
];
const POLYGON: ExpressionSpecification = ['in', ['geometry-type'], ['literal', ['Polygon', 'MultiPolygon']]];
const COASTAL: ExpressionSpecification = [
  'any',
  ['==', ['get', 'coastline_derived'], true],
  ['==', ['get', 'coastline_derived'], 'true'],
];
const ACTIVE: ExpressionSpecification = ['==', ['get', 'status'], 'active'];

function addLayers(map: MapLibreMap, hatch: boolean): void {
  map.addLayer({
    id: CLOSURE_LAYERS.fillReference,
    type: 'fill',
    source: CLOSURES_SOURCE,
    filter: ['all', POLYGON, ['!', ACTIVE]],
    paint: {
      'fill-color': STATUS_COLOUR,
      'fill-opacity': ['case', ['==', ['get', 'status'], 'inactive'], 0.09, 0.22],
    },
  });
  map.addLayer({
    id: CLOSURE_LAYERS.fillActive,
    type: 'fill',
    source: CLOSURES_SOURCE,
    filter: ['all', POLYGON, ACTIVE],
    paint: hatch
      ? { 'fill-pattern': HATCH_IMAGE, 'fill-opacity': 0.9 }
      : { 'fill-color': '#DC2626', 'fill-opacity': 0.24 },
  });
  map.addLayer({
    id: CLOSURE_LAYERS.lineLegal,
    type: 'line',
    source: CLOSURES_SOURCE,
    filter: ['all', POLYGON, ['==', ['get', 'precision'], 'legal_vertices'], ['!', COASTAL]],
    paint: { 'line-color': STATUS_COLOUR, 'line-width': 1.8, 'line-opacity': 0.9 },
  });
  map.addLayer({
    id: CLOSURE_LAYERS.lineApprox,
    type: 'line',
    source: CLOSURES_SOURCE,
    filter: ['all', POLYGON, ['any', ['==', ['get', 'precision'], 'approximate'], COASTAL]],
    paint: { 'line-color': STATUS_COLOUR, 'line-width': 2, 'line-opacity': 0.9, 'line-dasharray': [3, 2] },
  });
  map.addLayer({
    id: CLOSURE_LAYERS.center,
    type: 'circle',
    source: CLOSURES_SOURCE,
    filter: ['all', ['==', ['geometry-type'], 'Point'], ['==', ['get', 'precision'], 'official_center']],
    paint: {
      'circle-color': '#087E88',
      'circle-radius': 5,
      'circle-stroke-color': '#FFFFFF',
      'circle-stroke-width': 2,
    },
  });
}

// Puts `answer` on the map: new data for an existing source, else picture, source and layers.
export function showClosures(map: MapLibreMap, answer: GeoJSON.FeatureCollection): void {
  const source = map.getSource(CLOSURES_SOURCE) as { setData?: (data: unknown) => void } | undefined;
  if (source?.setData) {
    source.setData(answer);
    return;
  }
  let hatch = map.hasImage(HATCH_IMAGE);
  if (!hatch) {
    const picture = drawHatch();
    if (picture) {
      map.addImage(HATCH_IMAGE, picture);
      hatch = true;
    }
  }
  map.addSource(CLOSURES_SOURCE, { type: 'geojson', data: answer });
  addLayers(map, hatch);
}

export function removeClosures(map: MapLibreMap): void {
  if (!map.style) return;
  for (const id of Object.values(CLOSURE_LAYERS)) if (map.getLayer(id)) map.removeLayer(id);
  if (map.getSource(CLOSURES_SOURCE)) map.removeSource(CLOSURES_SOURCE);
  if (map.hasImage(HATCH_IMAGE)) map.removeImage(HATCH_IMAGE);
}

// The closures drawn at a screen point, one per id in status order.
export function pickClosures(map: MapLibreMap, point: [number, number]): Properties[] {
  if (!map.getLayer(CLOSURE_LAYERS.center)) return [];
  const layers = [CLOSURE_LAYERS.fillActive, CLOSURE_LAYERS.fillReference, CLOSURE_LAYERS.center];
  return orderClosures(map.queryRenderedFeatures(point, { layers }));
}
