// What every style load does to the basemap: its own labels and sea borders hidden,
// the application's overlays added, and their stacking kept after every change.
import type { FilterSpecification, Map as MapLibreMap } from 'maplibre-gl';

import { OFFLINE_LABEL_KEY } from '../overlays/labelLanguage';
import { addReferenceOverlays } from '../overlays/reference';
import { keepReferenceOrder, keepVietnamOverlayOrder } from '../overlays/stacking';
import { addVietnamIslandsOverlay } from '../overlays/vnIslands';
import { fontFor } from './fonts';

const registry = new WeakMap<MapLibreMap, Set<string>>();

export function basemapLayerIds(map: MapLibreMap): Set<string> | undefined {
  return registry.get(map);
}

function hideBasemapLabelsAndSeaBorders(map: MapLibreMap): void {
  for (const layer of map.getStyle()?.layers ?? []) {
    const metadata = layer.metadata as Record<string, unknown> | undefined;
    if (layer.type === 'symbol' && !metadata?.[OFFLINE_LABEL_KEY]) {
      map.setLayoutProperty(layer.id, 'visibility', 'none');
    } else if (layer.type === 'line' && layer['source-layer'] === 'boundary') {
      const landOnly: FilterSpecification = ['!=', ['get', 'maritime'], 1];
      map.setFilter(
        layer.id,
        layer.filter ? (['all', layer.filter, landOnly] as FilterSpecification) : landOnly,
      );
    }
  }
}

function step(label: string, run: () => void): void {
  try {
    run();
  } catch (error) {
    console.warn(label, error);
  }
}

export function installStyleHooks(map: MapLibreMap): void {
  map.on('style.load', () => {
    registry.set(map, new Set((map.getStyle()?.layers ?? []).map((l) => l.id)));
    step('[map] basemap labels/boundaries', () => hideBasemapLabelsAndSeaBorders(map));
    step('[map] Vietnam islands overlay', () =>
      addVietnamIslandsOverlay(map, { regular: fontFor(map, false), bold: fontFor(map, true) }),
    );
    step('[map] reference overlays', () => addReferenceOverlays(map, fontFor(map, false)));
  });

  let frame: number | null = null;
  map.on('styledata', () => {
    if (frame !== null) return;
    frame = requestAnimationFrame(() => {
      frame = null;
      try {
        keepVietnamOverlayOrder(map);
        keepReferenceOrder(map);
      } catch {
        // The style is changing under us; the next "styledata" tries again.
      }
    });
  });
  map.on('remove', () => {
    if (frame !== null) cancelAnimationFrame(frame);
    frame = null;
  });
}
