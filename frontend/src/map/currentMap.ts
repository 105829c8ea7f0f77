// The chart every page part works on: the largest loaded map the page registered, offered
// to whoever subscribes. When that map goes, the largest one left takes its place, so a
// chart made again (while the old one was still there) is never left out.
import type { Map as MapLibreMap } from 'maplibre-gl';

type Listener = (map: MapLibreMap) => void;

const listeners = new Set<Listener>();
// Loaded maps not yet removed, in the order they loaded.
const loaded: MapLibreMap[] = [];
let current: MapLibreMap | null = null;

function canvasArea(map: MapLibreMap): number {
  const canvas = map.getCanvas();
  return canvas.width * canvas.height;
}

// The largest loaded map, the later one of two of the same size.
function largest(): MapLibreMap | null {
  let best: MapLibreMap | null = null;
  for (const map of loaded) if (!best || canvasArea(map) >= canvasArea(best)) best = map;
  return best;
}

function choose(): void {
  const next = largest();
  if (next === current) return;
  current = next;
  if (next) for (const listener of [...listeners]) listener(next);
}

export function registerMap(map: MapLibreMap): void {
  const add = () => {
    loaded.push(map);
    choose();
  };
  if (map.loaded()) add();
  else map.once('load', add);
  map.on('remove', () => {
    const at = loaded.indexOf(map);
    if (at >= 0) loaded.splice(at, 1);
    choose();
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
  loaded.length = 0;
  current = null;
}
