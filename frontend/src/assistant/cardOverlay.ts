// A mini-map card drawn on the main chart: its lines and its points in their kinds'
// colours, labelled when the chart's style has fonts, and the chart fitted around them.
// One card is shown at a time; the toggle on the card reads which.
import type { GeoJSONSource, LngLatBoundsLike, Map as MapLibreMap } from 'maplibre-gl';
import { create } from 'zustand';

import { currentMap } from '../map/currentMap';
import { notify } from '../ui/notify';
import { assistantText } from './assistantTexts';
import type { MapCard } from './cards/cardTypes';
import { KIND_COLOURS } from './cards/mapSketch';
import { clampToView, FLIGHT_MS } from './mapMoves';

export const OVERLAY_SOURCE = 'sv-assistant-overlay';
export const OVERLAY_LINE = 'sv-assistant-overlay-line';
export const OVERLAY_POINT = 'sv-assistant-overlay-point';
export const OVERLAY_LABEL = 'sv-assistant-overlay-label';
const LINE_COLOUR = '#38bdf8';
const FIT_MAX_ZOOM = 10;
const MARGIN = { top: 90, bottom: 140, right: 80 };
const MIN_LEFT = 60;
const PANEL_GAP = 40;
const CANVAS_KEEP = 320;

export const useShownCard = create<{ id: string | null; card: MapCard | null }>(() => ({
  id: null,
  card: null,
}));

function overlayData(card: MapCard): GeoJSON.FeatureCollection {
  return {
    type: 'FeatureCollection',
    features: [
      ...card.lines.map((line): GeoJSON.Feature => ({
        type: 'Feature',
        properties: { label: line.label ?? '' },
        geometry: { type: 'LineString', coordinates: line.coords },
      })),
      ...card.points.map((point): GeoJSON.Feature => ({
        type: 'Feature',
        properties: { label: point.label ?? '', color: KIND_COLOURS[point.kind] ?? LINE_COLOUR },
        geometry: { type: 'Point', coordinates: [point.lon, point.lat] },
      })),
    ],
  };
}

function addLayers(map: MapLibreMap): void {
  if (!map.getLayer(OVERLAY_LINE))
    map.addLayer({
      id: OVERLAY_LINE,
      type: 'line',
      source: OVERLAY_SOURCE,
      filter: ['==', ['geometry-type'], 'LineString'],
      paint: { 'line-color': LINE_COLOUR, 'line-width': 3, 'line-dasharray': [2, 1] },
    });
  if (!map.getLayer(OVERLAY_POINT))
    map.addLayer({
      id: OVERLAY_POINT,
      type: 'circle',
      source: OVERLAY_SOURCE,
      filter: ['==', ['geometry-type'], 'Point'],
      paint: {
        'circle-radius': 7,
        'circle-color': ['get', 'color'],
        'circle-stroke-color': '#ffffff',
        'circle-stroke-width': 2,
      },
    });
  if (!map.getLayer(OVERLAY_LABEL) && map.getStyle().glyphs)
    map.addLayer({
      id: OVERLAY_LABEL,
      type: 'symbol',
      source: OVERLAY_SOURCE,
      // A line's label would sit on its first point and hide that point's own name.
      filter: ['==', ['geometry-type'], 'Point'],
      layout: {
        'text-field': ['get', 'label'],
        'text-size': 12,
        'text-offset': [0, 1.3],
        'text-anchor': 'top',
        'text-optional': true,
      },
      paint: { 'text-color': '#eaf2fb', 'text-halo-color': 'rgba(10,20,32,0.9)', 'text-halo-width': 1.4 },
    });
}

// Space on the left for the assistant's panel when it lies on the left half of the window.
function leftMargin(map: MapLibreMap): number {
  const panel = document.querySelector('.sv-as-panel')?.getBoundingClientRect();
  const covers = panel && panel.width > 0 && panel.left + panel.width / 2 < window.innerWidth / 2;
  const p = covers ? panel.right : 0;
  const width = map.getCanvas().clientWidth;
  return Math.min(Math.max(MIN_LEFT, p + PANEL_GAP), Math.max(MIN_LEFT, width - CANVAS_KEEP));
}

// The box to fit: of the positions inside the view box, or of all of them clamped when
// none was inside; and whether any had to be clamped.
export function fitBox(
  map: MapLibreMap,
  positions: readonly [number, number][],
): { box: [number, number, number, number] | null; beyond: boolean } {
  const clamped = positions.map(([lon, lat]) => clampToView(map, { lat, lon }));
  const inside = clamped.filter((position) => !position.beyond);
  const used = inside.length ? inside : clamped;
  if (!used.length) return { box: null, beyond: false };
  const lons = used.map((position) => position.lon);
  const lats = used.map((position) => position.lat);
  return {
    box: [Math.min(...lons), Math.min(...lats), Math.max(...lons), Math.max(...lats)],
    beyond: inside.length < clamped.length,
  };
}

function addOverlay(map: MapLibreMap, card: MapCard): void {
  const data = overlayData(card);
  const source = map.getSource<GeoJSONSource>(OVERLAY_SOURCE);
  if (source) source.setData(data);
  else map.addSource(OVERLAY_SOURCE, { type: 'geojson', data });
  addLayers(map);
}

function draw(map: MapLibreMap, card: MapCard): void {
  addOverlay(map, card);
  const positions = [
    ...card.points.map((point): [number, number] => [point.lon, point.lat]),
    ...card.lines.flatMap((line) => line.coords),
  ];
  const { box, beyond } = fitBox(map, positions);
  if (box) {
    const bounds: LngLatBoundsLike = [
      [box[0], box[1]],
      [box[2], box[3]],
    ];
    map.fitBounds(bounds, {
      duration: FLIGHT_MS,
      maxZoom: FIT_MAX_ZOOM,
      padding: { ...MARGIN, left: leftMargin(map) },
    });
  }
  if (beyond) notify.info((l) => assistantText('mapCardBeyond', l));
  useShownCard.setState({ id: card.id, card });
}

export async function showCardOnMap(card: MapCard): Promise<void> {
  const map = currentMap();
  if (!map) {
    notify.warning((l) => assistantText('mapNotReady', l));
    return;
  }
  if (!map.isStyleLoaded()) await map.once('idle');
  draw(map, card);
}

export function hideCardFromMap(): void {
  const map = currentMap();
  if (map) {
    for (const id of [OVERLAY_LABEL, OVERLAY_POINT, OVERLAY_LINE]) if (map.getLayer(id)) map.removeLayer(id);
    if (map.getSource(OVERLAY_SOURCE)) map.removeSource(OVERLAY_SOURCE);
  }
  useShownCard.setState({ id: null, card: null });
}

// A new style (another basemap) drops the overlay; the shown card is put back, where it was.
export function restoreShownCard(map: MapLibreMap): void {
  const { card } = useShownCard.getState();
  if (card && map.isStyleLoaded() && !map.getSource(OVERLAY_SOURCE)) addOverlay(map, card);
}
