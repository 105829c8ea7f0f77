// The one rule for a copy of the map-data host's ocean catalog, kept by the page's shared
// copy (`catalogStore.ts`) and the Ocean panel's own (`panel/useOwnCatalog.ts`). A load
// that fails is tried again 20 s later, or as soon as the host is back. Once loaded, the
// catalog is asked again on window focus or every 15 minutes when 5 minutes have passed
// since the last load, and one the offline store gave in the host's place as soon as the
// host is back (it answers again, or, for one that stood in for the host's 401, a data
// token arrives): the host's may hold layers the stored one lacks, or mark as having data
// a layer that had none on the day it was stored. A fresh catalog replaces the one held
// only when its text changed, so an unchanged one redraws nothing; a failed refresh keeps
// the one there is.
import { onNetworkBack } from './networkState';
import { refusedForToken } from './hostAnswer';
import { answeredFromStore, standsInForToken } from './oceanClient';
import type { OceanCatalog } from './types';

export const CATALOG_RETRY_MS = 20_000;
export const CATALOG_REFRESH_EVERY_MS = 15 * 60_000;
export const CATALOG_REFRESH_GAP_MS = 5 * 60_000;

export type CatalogLoader = (signal?: AbortSignal) => Promise<OceanCatalog>;

export interface KeptCatalog {
  catalog: OceanCatalog | null;
  // Why the last load of a catalog not yet held failed; a failed refresh says nothing.
  error: string | null;
  // What that load failed with, for a pill to word as every failure of the host is.
  failure?: unknown;
  // A load of the catalog not yet held is under way.
  loading: boolean;
}

export interface CatalogKeeper {
  // Asks at once for the catalog while none is held; resolves when that load ends.
  ask(): Promise<void>;
  // Ends its loads, timers and listeners: nothing is told after.
  stop(): void;
}

async function loadChecked(load: CatalogLoader, signal: AbortSignal): Promise<OceanCatalog> {
  const catalog = await load(signal);
  if (!catalog || !Array.isArray(catalog.layers) || !Array.isArray(catalog.palettes)) {
    throw new Error('invalid catalog');
  }
  return catalog;
}

const messageOf = (failure: unknown) => (failure instanceof Error ? failure.message : String(failure));

// Keeps a catalog loaded by `load`, telling `onChange` each new state. Its timers and
// listeners are installed here, once, until `stop`.
export function keepCatalog(load: CatalogLoader, onChange: (kept: KeptCatalog) => void): CatalogKeeper {
  let kept: KeptCatalog = { catalog: null, error: null, loading: false };
  let text = '';
  let loadedAt = 0;
  // Whether the catalog last taken is the offline store's: it waits for the host, and for
  // a data token too when it stood in for the host's 401.
  let stored = false;
  let storedForToken = false;
  // The latest load: an earlier one's answer coming after it is not taken.
  let latest = 0;
  let loading: Promise<void> | null = null;
  let retry: ReturnType<typeof setTimeout> | undefined;
  const abort = new AbortController();

  const change = (next: Partial<KeptCatalog>) => {
    kept = { ...kept, ...next };
    onChange(kept);
  };

  const take = (fresh: OceanCatalog) => {
    stored = answeredFromStore(fresh);
    storedForToken = standsInForToken(fresh);
    const next = JSON.stringify(fresh);
    if (kept.catalog && next === text) return;
    text = next;
    change({ catalog: fresh, error: null, failure: undefined, loading: false });
  };

  function ask(): Promise<void> {
    if (kept.catalog || abort.signal.aborted) return Promise.resolve();
    if (loading) return loading;
    clearTimeout(retry);
    latest += 1;
    change({ loading: true, error: null });
    loading = loadChecked(load, abort.signal)
      .then(
        (fresh) => {
          if (abort.signal.aborted) return;
          loadedAt = Date.now();
          take(fresh);
        },
        (failure: unknown) => {
          if (abort.signal.aborted) return;
          change({ error: messageOf(failure), failure, loading: false });
          retry = setTimeout(() => void ask(), CATALOG_RETRY_MS);
        },
      )
      .finally(() => {
        loading = null;
      });
    return loading;
  }

  function refresh(soon: boolean): void {
    if (!kept.catalog || abort.signal.aborted) return;
    if (!soon && Date.now() - loadedAt < CATALOG_REFRESH_GAP_MS) return;
    loadedAt = Date.now();
    const mine = (latest += 1);
    loadChecked(load, abort.signal).then(
      (fresh) => {
        if (mine !== latest || abort.signal.aborted) return;
        // The store standing in for a refresh is a refresh that failed: the host's catalog
        // held stays, and is not marked as the store's.
        if (!stored && answeredFromStore(fresh)) return;
        take(fresh);
      },
      () => undefined,
    );
  }

  const onTime = () => refresh(false);
  const every = setInterval(onTime, CATALOG_REFRESH_EVERY_MS);
  globalThis.addEventListener?.('focus', onTime);
  // Only the store's catalog, or none at all, waits for the host: the host's own is not
  // asked again at each sign of it. A data token mends only what the host refused for
  // want of one.
  const stopBack = onNetworkBack((cause) => {
    const forToken = kept.catalog ? storedForToken : refusedForToken(kept.failure);
    if (cause === 'token' && !forToken) return;
    if (!kept.catalog) void ask();
    else if (stored) refresh(true);
  });

  return {
    ask,
    stop() {
      abort.abort();
      clearTimeout(retry);
      clearInterval(every);
      globalThis.removeEventListener?.('focus', onTime);
      stopBack();
    },
  };
}
