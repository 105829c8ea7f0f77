// One shared copy of the ocean catalog for the whole page, kept by the catalog's one rule
// (`catalogKeeper.ts`) from its first load to the page's end: whichever reader loads it
// first starts it, and the readers after share its one keeper.

import { keepCatalog, type CatalogKeeper, type KeptCatalog } from './catalogKeeper';
import { fetchCatalog } from './oceanClient';
import type { OceanLayerSpec } from './types';

export interface OceanCatalogState extends KeptCatalog {
  specs: Record<string, OceanLayerSpec>;
}

type Listener = (state: OceanCatalogState) => void;

const EMPTY: OceanCatalogState = { catalog: null, specs: {}, error: null, loading: false };
let state = EMPTY;
const listeners = new Set<Listener>();
let keeper: CatalogKeeper | null = null;

function set(kept: KeptCatalog): void {
  const specs =
    kept.catalog === state.catalog
      ? state.specs
      : Object.fromEntries((kept.catalog?.layers ?? []).map((l) => [l.id, l]));
  state = { ...kept, specs };
  for (const listener of listeners) listener(state);
}

export function oceanCatalogState(): OceanCatalogState {
  return state;
}

export function subscribeOceanCatalog(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

// Loads the catalog now if none is held nor being loaded; resolves when that load ends.
export function loadOceanCatalog(): Promise<void> {
  keeper ??= keepCatalog(fetchCatalog, set);
  return keeper.ask();
}

// For tests: forget the catalog, and end its keeper's loads, timers and listeners.
export function resetOceanCatalog(): void {
  keeper?.stop();
  keeper = null;
  state = EMPTY;
}
