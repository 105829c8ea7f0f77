// Moving the chart for the assistant: a "fly_to" from its show_on_map tool, a point of a
// mini-map card, a saved spot, a proposal's place. The target is kept inside the box the
// chart is bounded to; a target beyond it moves the chart to the nearest edge and says so.
import type { Map as MapLibreMap } from 'maplibre-gl';

import { distanceNm } from '../ais/live/seaGeometry';
import { currentMap, subscribeCurrentMap } from '../map/currentMap';
import { notify } from '../ui/notify';
import { assistantText } from './assistantTexts';
import { clearPin, setPin } from './mapPins';
import { useSpotBook } from './spots/spotBook';

export interface MapTarget {
  lat: number;
  lon: number;
  zoom: number;
  label?: string;
}

export type MoveSource = 'assistant' | 'proposal';

export const FLIGHT_MS = 900;
export const CHART_WAIT_MS = 20_000;
const DEFAULT_ZOOM = 9;
// A saved spot this near already carries its name on the chart.
const SPOT_LABEL_NM = 0.03;

function clamp(value: number, low: number, high: number): number {
  return Math.min(Math.max(value, low), high);
}

// The position inside the chart's bounds, and whether it had to be moved there.
export function clampToView(
  map: MapLibreMap,
  target: { lat: number; lon: number },
): { lat: number; lon: number; beyond: boolean } {
  const box = map.getMaxBounds();
  if (!box) return { lat: target.lat, lon: target.lon, beyond: false };
  const lat = clamp(target.lat, box.getSouth(), box.getNorth());
  const lon = clamp(target.lon, box.getWest(), box.getEast());
  return { lat, lon, beyond: lat !== target.lat || lon !== target.lon };
}

function flyOn(map: MapLibreMap, lat: number, lon: number, zoom: number): void {
  map.flyTo({
    center: [lon, lat],
    zoom: Math.max(map.getZoom(), zoom),
    duration: FLIGHT_MS,
    essential: true,
  });
}

function nearSavedSpot(lat: number, lon: number): boolean {
  return useSpotBook
    .getState()
    .spots.some((spot) => distanceNm(lat, lon, spot.lat, spot.lon) <= SPOT_LABEL_NM);
}

// The "focus" pin at the point and the chart flown there, never zooming out.
export function focusPoint(lat: number, lon: number, zoom = DEFAULT_ZOOM, label = ''): void {
  const map = currentMap();
  if (!map) return;
  setPin(map, 'focus', lon, lat, nearSavedSpot(lat, lon) ? '' : label);
  flyOn(map, lat, lon, zoom);
}

function move(map: MapLibreMap, target: MapTarget, source: MoveSource): void {
  const { lat, lon, beyond } = clampToView(map, target);
  if (!beyond) {
    focusPoint(target.lat, target.lon, target.zoom, target.label ?? '');
    return;
  }
  clearPin('focus');
  flyOn(map, lat, lon, target.zoom);
  notify.info((l) => assistantText(source === 'proposal' ? 'proposalViewBeyond' : 'showOnMapBeyond', l));
}

// A chart still loading its first tiles is waited for; only a chart that is not there
// after the wait is reported.
export function moveMapTo(target: MapTarget, source: MoveSource = 'assistant'): void {
  const map = currentMap();
  if (map) {
    move(map, target, source);
    return;
  }
  let stop = (): void => undefined;
  const timer = window.setTimeout(() => {
    stop();
    notify.warning((l) => assistantText('mapNotReady', l));
  }, CHART_WAIT_MS);
  stop = subscribeCurrentMap((ready) => {
    window.clearTimeout(timer);
    stop();
    move(ready, target, source);
  });
}

// The map move of a "fly_to" action, when its members are usable.
export function flyToTarget(action: Record<string, unknown>): MapTarget | null {
  const { lat, lon, zoom, label } = action;
  if (typeof lat !== 'number' || typeof lon !== 'number' || !Number.isFinite(lat) || !Number.isFinite(lon))
    return null;
  return {
    lat,
    lon,
    zoom: typeof zoom === 'number' && Number.isFinite(zoom) ? zoom : DEFAULT_ZOOM,
    ...(typeof label === 'string' && label ? { label } : {}),
  };
}
