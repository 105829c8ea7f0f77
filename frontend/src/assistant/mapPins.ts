// The assistant's markers on the chart: "picked" at the picked point and "focus" where the
// assistant or the fisher moved the chart. Each is a dot with an optional label, anchored
// at its centre; the label is outside text, so it is only ever set as text.
import maplibregl, { type Map as MapLibreMap } from 'maplibre-gl';

export type PinKind = 'picked' | 'focus';

const pins = new Map<PinKind, maplibregl.Marker>();

function pinElement(kind: PinKind, label: string): HTMLElement {
  const root = document.createElement('div');
  root.className = `sv-as-pin ${kind}`;
  root.dataset.pin = kind;
  const dot = document.createElement('span');
  dot.className = 'sv-as-pin-dot';
  root.append(dot);
  if (label) {
    const text = document.createElement('span');
    text.className = 'sv-as-pin-label';
    text.textContent = label;
    root.append(text);
  }
  return root;
}

export function setPin(map: MapLibreMap, kind: PinKind, lon: number, lat: number, label = ''): void {
  clearPin(kind);
  const marker = new maplibregl.Marker({ element: pinElement(kind, label), anchor: 'center' })
    .setLngLat([lon, lat])
    .addTo(map);
  pins.set(kind, marker);
}

export function clearPin(kind: PinKind): void {
  pins.get(kind)?.remove();
  pins.delete(kind);
}
