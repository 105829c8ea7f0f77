// The ping at the point the weather point drawer was opened for: a marker that takes no
// clicks (a click goes through to the chart) and goes by itself after a minute; a newer
// ping replaces an older one.
import maplibregl, { type Map as MapLibreMap } from 'maplibre-gl';

export const PING_MS = 60_000;

let current: { marker: maplibregl.Marker; timer: ReturnType<typeof setTimeout> } | null = null;

export function removePing(): void {
  if (!current) return;
  clearTimeout(current.timer);
  current.marker.remove();
  current = null;
}

export function placePing(map: MapLibreMap, at: { lng: number; lat: number }): void {
  removePing();
  const element = document.createElement('div');
  element.className = 'xw-ping';
  element.setAttribute('aria-hidden', 'true');
  const marker = new maplibregl.Marker({ element }).setLngLat([at.lng, at.lat]).addTo(map);
  const placed = { marker, timer: setTimeout(() => current === placed && removePing(), PING_MS) };
  current = placed;
}
