// The day each layer's data on the chart is for, as the layer's requests were last
// answered: a day the offline store served in place of the one asked for, or nothing
// once the host answers again. The engine reads it for every layer it draws, so the
// panel can name the day drawn while it is not the map's.

import type { LayerView } from './oceanUrls';

// Value tiles, statistics, contour lines and samples of one layer: a point question
// names several layers, and its values carry their own days.
const LAYER_PATH = /\/api\/ocean\/([^/]+)\/(?:values\/|stats$|contours$|samples$)/;

const served = new Map<string, string>();
const listeners = new Set<() => void>();

const keyOf = (layer: string, time: string, depth: string) => JSON.stringify([layer, time, depth]);

function addressKey(url: string): string | null {
  let address: URL;
  try {
    address = new URL(url, globalThis.location?.href);
  } catch {
    return null;
  }
  const m = LAYER_PATH.exec(address.pathname);
  if (!m) return null;
  let layer: string;
  try {
    layer = decodeURIComponent(m[1]);
  } catch {
    return null;
  }
  const q = address.searchParams;
  return keyOf(layer, (q.get('time') ?? '').slice(0, 10), q.get('depth') ?? '');
}

// An answer to `url`: from the offline store for `storeDay`, or (null) from the host.
export function noteServed(url: string, storeDay: string | null): void {
  const key = addressKey(url);
  if (key === null || (served.get(key) ?? null) === storeDay) return;
  if (storeDay === null) served.delete(key);
  else served.set(key, storeDay);
  for (const listener of [...listeners]) listener();
}

// The day the offline store last served for a layer's view; none while the host answers.
export function servedDay(layer: string, view: LayerView): string | undefined {
  return served.get(keyOf(layer, view.time ? view.time.slice(0, 10) : '', String(view.depth ?? '')));
}

export function onServedChange(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

// For tests: nothing served.
export function forgetServed(): void {
  served.clear();
}
