// The chart every page part works on: the map the desktop view registered, or the
// larger of two when two exist, offered to whoever subscribes.
import type { Map as MapLibreMap } from 'maplibre-gl';

type Listener = (map: MapLibreMap) => void;

const listeners = new Set<Listener>();
let current: MapLibreMap | null = null;
let currentArea = 0;

function canvasArea(map: MapLibreMap): number {
  const canvas = map.getCanvas();
  return canvas.width * canvas.height;
}

function offer(map: MapLibreMap): void {
  const area = canvasArea(map);
  if (current && area < currentArea) return;
  current = map;
  currentArea = area;
  for (const listener of [...listeners]) listener(map);
}

export function registerMap(map: MapLibreMap): void {
  if (map.loaded()) offer(map);
  else map.once('load', () => offer(map));
  map.on('remove', () => {
    if (current !== map) return;
    current = null;
    currentArea = 0;
  });
}

export function subscribeCurrentMap(listener: Listener): () => void {
  listeners.add(listener);
  if (current) listener(current);
  return () => void listeners.delete(listener);
}

export function currentMap(): MapLibreMap | null {
  return current;
}

// Tests start from an empty registry.
export function resetCurrentMapForTests(): void {
  listeners.clear();
  current = null;
  currentArea = 0;
}
