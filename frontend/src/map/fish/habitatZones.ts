// Keeps the zones of the active species on the current chart: drawn when a species is
// switched on, drawn again when the map date changes and after a style reload, and
// shown only in the zone form.
import type { Map as MapLibreMap } from 'maplibre-gl';

import { currentMap, subscribeCurrentMap } from '../currentMap';
import { oceanCatalogState, subscribeOceanCatalog } from '../ocean/catalogStore';
import { useMapStore } from '../mapStore';
import { setZoneLayerHooks } from './fishSwitch';
import { gridSpecies, habitatForm } from './habitatGrid';
import {
  drawZoneLayers,
  habitatLayers,
  removeZoneLayers,
  setZoneVisibility,
  useHabitatOpacity,
} from './zoneLayers';

const isZoneForm = (species: string): boolean =>
  habitatForm(species, gridSpecies(oceanCatalogState().catalog)) === 'zones';

async function drawOn(map: MapLibreMap, species: string): Promise<void> {
  let layers: unknown;
  try {
    layers = await habitatLayers(species, useMapStore.getState().timestamp);
  } catch {
    // The species stays on without zones; its grid, where it has one, still shows.
    removeZoneLayers(map, species);
    return;
  }
  if (currentMap() !== map) return;
  drawZoneLayers(map, species, layers, isZoneForm(species));
}

const active = () => useMapStore.getState().activeFishLayerIds;

function redrawAll(map: MapLibreMap): void {
  for (const species of active()) void drawOn(map, species);
}

function applyVisibility(map: MapLibreMap): void {
  for (const species of active()) setZoneVisibility(map, species, isZoneForm(species));
}

// Installed once at start.
export function installHabitatZones(): () => void {
  setZoneLayerHooks({
    draw: async (species) => {
      const map = currentMap();
      if (map) await drawOn(map, species);
    },
    remove: (species) => {
      const map = currentMap();
      if (map) removeZoneLayers(map, species);
    },
  });
  let detach: (() => void) | null = null;
  const stopMap = subscribeCurrentMap((map) => {
    detach?.();
    const onStyle = () => redrawAll(map);
    map.on('style.load', onStyle);
    detach = () => map.off('style.load', onStyle);
  });
  const stopStore = useMapStore.subscribe((state, previous) => {
    const map = currentMap();
    if (!map) return;
    if (state.timestamp !== previous.timestamp) redrawAll(map);
    else if (state.activeFishLayerIds !== previous.activeFishLayerIds) applyVisibility(map);
  });
  const stopCatalog = subscribeOceanCatalog(() => {
    const map = currentMap();
    if (map) applyVisibility(map);
  });
  const stopOpacity = useHabitatOpacity.subscribe((state, previous) => {
    const map = currentMap();
    if (!map) return;
    for (const species of active()) {
      if (state.opacity[species] !== previous.opacity[species]) void drawOn(map, species);
    }
  });
  return () => {
    setZoneLayerHooks({ draw: async () => {}, remove: () => {} });
    stopMap();
    detach?.();
    stopStore();
    stopCatalog();
    stopOpacity();
  };
}
