// One shared copy of the ocean catalog for the whole page, loaded once and retried
// 20 s after a failure.

import { fetchCatalog } from './oceanClient';
import type { OceanCatalog, OceanLayerSpec } from './types';

export const CATALOG_RETRY_MS = 20_000;

export interface OceanCatalogState {
  catalog: OceanCatalog | null;
  specs: Record<string, OceanLayerSpec>;
  error: string | null;
  loading: boolean;
}

type Listener = (state: OceanCatalogState) => void;

let state: OceanCatalogState = { catalog: null, specs: {}, error: null, loading: false };
const listeners = new Set<Listener>();
let retry: ReturnType<typeof setTimeout> | null = null;

function set(next: Partial<OceanCatalogState>): void {
  state = { ...state, ...next };
  for (const listener of listeners) listener(state);
}

export function oceanCatalogState(): OceanCatalogState {
  return state;
}

export function subscribeOceanCatalog(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export async function loadOceanCatalog(): Promise<void> {
  if (state.catalog || state.loading) return;
  if (retry) clearTimeout(retry);
  retry = null;
  set({ loading: true, error: null });
  try {
    const catalog = await fetchCatalog();
    if (!catalog || !Array.isArray(catalog.layers) || !Array.isArray(catalog.palettes)) {
      throw new Error('invalid catalog');
    }
    set({ catalog, specs: Object.fromEntries(catalog.layers.map((l) => [l.id, l])), loading: false });
  } catch (error) {
    set({ error: error instanceof Error ? error.message : String(error), loading: false });
    retry = setTimeout(() => void loadOceanCatalog(), CATALOG_RETRY_MS);
  }
}

// For tests: forget the catalog and any pending retry.
export function resetOceanCatalog(): void {
  if (retry) clearTimeout(retry);
  retry = null;
  state = { catalog: null, specs: {}, error: null, loading: false };
}
