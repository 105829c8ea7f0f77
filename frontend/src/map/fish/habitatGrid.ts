// Species with a habitat grid in the ocean catalogue, and the grid form kept in the
// Ocean stack: one colour instance per species, shown while the species is on.
import { oceanCatalogState, subscribeOceanCatalog } from '../ocean/catalogStore';
import {
  HABITAT_UID_PREFIX,
  type LayerInstance,
  isFieldPresentation,
  newInstance,
} from '../ocean/stack/instances';
import { useOceanStackStore } from '../ocean/stack/stackStore';
import type { OceanCatalog } from '../ocean/types';
import { useMapStore } from '../mapStore';
import { SCORE_HIGH, SCORE_LOW } from './habitatStyle';

export const GRID_PREFIX = 'fish-habitat-';

export function gridSpecies(catalog: OceanCatalog | null): Set<string> {
  return new Set(
    (catalog?.layers ?? [])
      .filter((spec) => spec.id.startsWith(GRID_PREFIX) && spec.available)
      .map((spec) => spec.id.slice(GRID_PREFIX.length)),
  );
}

export type HabitatForm = 'grid' | 'zones';

export function habitatForm(speciesId: string, withGrid: ReadonlySet<string>): HabitatForm {
  return withGrid.has(speciesId) ? 'grid' : 'zones';
}

export const habitatUid = (speciesId: string): string => `${HABITAT_UID_PREFIX}${speciesId}`;

// The stack after one sync: instances are made visible, created or hidden, never removed.
export function syncedStack(
  stack: readonly LayerInstance[],
  catalog: OceanCatalog | null,
  active: readonly string[],
): LayerInstance[] {
  const withGrid = gridSpecies(catalog);
  const next = [...stack];
  const existing = next
    .filter((i) => i.uid.startsWith(HABITAT_UID_PREFIX))
    .map((i) => i.uid.slice(HABITAT_UID_PREFIX.length));
  for (const species of new Set([...active, ...existing])) {
    const uid = habitatUid(species);
    const index = next.findIndex((i) => i.uid === uid);
    const wanted = active.includes(species) && habitatForm(species, withGrid) === 'grid';
    if (index >= 0) {
      if ((next[index].visible !== false) !== wanted) next[index] = { ...next[index], visible: wanted };
      continue;
    }
    const spec = catalog?.layers.find((l) => l.id === `${GRID_PREFIX}${species}`);
    if (!wanted || !spec) continue;
    const instance: LayerInstance = {
      ...newInstance(spec, 'color', next),
      uid,
      rangeMode: 'manual',
      range: [SCORE_LOW, SCORE_HIGH],
      hideOutOfRange: false,
      zoomValues: false,
      opacity: 0.9,
    };
    let after = -1;
    next.forEach((i, k) => {
      if (isFieldPresentation(i.presentation)) after = k;
    });
    next.splice(after + 1, 0, instance);
  }
  return next;
}

function sync(): void {
  const store = useOceanStackStore.getState();
  const next = syncedStack(
    store.stack,
    oceanCatalogState().catalog,
    useMapStore.getState().activeFishLayerIds,
  );
  if (next.length !== store.stack.length || next.some((i, k) => i !== store.stack[k])) store.setStack(next);
}

// Installed once at start; kept in step with the catalogue and the active species.
export function installHabitatGridSync(): () => void {
  const stopCatalog = subscribeOceanCatalog(sync);
  const stopActive = useMapStore.subscribe((state, previous) => {
    if (state.activeFishLayerIds !== previous.activeFishLayerIds) sync();
  });
  sync();
  return () => {
    stopCatalog();
    stopActive();
  };
}
