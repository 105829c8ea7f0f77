// Moving the chart for the assistant: a "fly_to" from its show_on_map tool, a point of a
// mini-map card, a proposal's place. The target is kept inside the box the chart is
// bounded to; a target beyond it moves the chart to the nearest edge and says so.
import type { Map as MapLibreMap } from 'maplibre-gl';

import { currentMap } from '../map/currentMap';
import type { Language } from '../i18n/locale';
import { notify } from '../ui/notify';
import { assistantText } from './assistantTexts';

export interface MapTarget {
  lat: number;
  lon: number;
  zoom: number;
}

const FLIGHT_MS = 900;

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

// Flies the chart there (never zooming out), or tells the user the chart is not there yet.
export function moveMapTo(target: MapTarget, language: Language): void {
  const map = currentMap();
  if (!map) {
    notify.warning(assistantText('mapNotReady', language));
    return;
  }
  const { lat, lon, beyond } = clampToView(map, target);
  map.flyTo({
    center: [lon, lat],
    zoom: Math.max(map.getZoom(), target.zoom),
    duration: FLIGHT_MS,
    essential: true,
  });
  if (beyond) notify.info(assistantText('showOnMapBeyond', language));
}

// The map move of a "fly_to" action, when its members are usable.
export function flyToTarget(action: Record<string, unknown>): MapTarget | null {
  const { lat, lon, zoom } = action;
  if (typeof lat !== 'number' || typeof lon !== 'number' || !Number.isFinite(lat) || !Number.isFinite(lon))
    return null;
  return { lat, lon, zoom: typeof zoom === 'number' && Number.isFinite(zoom) ? zoom : 9 };
}
