// Moving the chart for the assistant: a "fly_to" from its show_on_map tool, a point of a
// mini-map card, a proposal's place. The target is kept inside the box the chart is
// bounded to; a target beyond it moves the chart to the nearest edge and says so.
import type { Map as MapLibreMap } from 'maplibre-gl';

import { currentMap, subscribeCurrentMap } from '../map/currentMap';
import type { Language } from '../i18n/locale';
import { notify } from '../ui/notify';
import { assistantText } from './assistantTexts';

export interface MapTarget {
  lat: number;
  lon: number;
  zoom: number;
}

const FLIGHT_MS = 900;
export const CHART_WAIT_MS = 20_000;

function clamp(value: number, low: number, high: number): number {
  return Math.min(Math.max(value, low), high);
}

// The target inside the chart's bounds, and whether it had to be moved there.
export function clampToView(
  map: MapLibreMap,
  target: MapTarget,
): { lat: number; lon: number; beyond: boolean } {
  const box = map.getMaxBounds();
  if (!box) return { lat: target.lat, lon: target.lon, beyond: false };
  const lat = clamp(target.lat, box.getSouth(), box.getNorth());
  const lon = clamp(target.lon, box.getWest(), box.getEast());
  return { lat, lon, beyond: lat !== target.lat || lon !== target.lon };
}

function fly(map: MapLibreMap, target: MapTarget, language: Language): void {
  const { lat, lon, beyond } = clampToView(map, target);
  map.flyTo({
    center: [lon, lat],
    zoom: Math.max(map.getZoom(), target.zoom),
    duration: FLIGHT_MS,
    essential: true,
  });
  if (beyond) notify.info(assistantText('showOnMapBeyond', language));
}

// Flies the chart there (never zooming out). A chart still loading its first tiles is
// waited for; only a chart that is not there after the wait is reported.
export function moveMapTo(target: MapTarget, language: Language): void {
  const map = currentMap();
  if (map) {
    fly(map, target, language);
    return;
  }
  let stop = (): void => undefined;
  const timer = window.setTimeout(() => {
    stop();
    notify.warning(assistantText('mapNotReady', language));
  }, CHART_WAIT_MS);
  stop = subscribeCurrentMap((ready) => {
    window.clearTimeout(timer);
    stop();
    fly(ready, target, language);
  });
}

// The map move of a "fly_to" action, when its members are usable.
export function flyToTarget(action: Record<string, unknown>): MapTarget | null {
  const { lat, lon, zoom } = action;
  if (typeof lat !== 'number' || typeof lon !== 'number' || !Number.isFinite(lat) || !Number.isFinite(lon))
    return null;
  return { lat, lon, zoom: typeof zoom === 'number' && Number.isFinite(zoom) ? zoom : 9 };
}
