// The panel's own copy of the ocean catalog: retried 20 s after a failure, refreshed
// on window focus or every 15 minutes once 5 minutes have passed, and replaced only
// when its text changed, so that an unchanged catalog redraws nothing. A catalog the
// offline store gave in the host's place is asked for again as soon as the host answers
// again, or a data token arrives: the host's may hold layers the stored one lacks.
import { useCallback, useEffect, useRef, useState } from 'react';

import { onNetworkBack } from '../networkState';
import { answeredFromStore, fetchCatalog } from '../oceanClient';
import type { OceanCatalog } from '../types';

export const CATALOG_RETRY_MS = 20_000;
export const CATALOG_REFRESH_EVERY_MS = 15 * 60_000;
export const CATALOG_REFRESH_GAP_MS = 5 * 60_000;

export type CatalogLoader = (signal?: AbortSignal) => Promise<OceanCatalog>;

export interface OwnCatalog {
  catalog: OceanCatalog | null;
  error: string | null;
  retry(): void;
}

async function loadChecked(load: CatalogLoader, signal: AbortSignal): Promise<OceanCatalog> {
  const catalog = await load(signal);
  if (!catalog || !Array.isArray(catalog.layers) || !Array.isArray(catalog.palettes)) {
    throw new Error('invalid catalog');
  }
  return catalog;
}

export function useOwnCatalog(load: CatalogLoader = fetchCatalog): OwnCatalog {
  const [catalog, setCatalog] = useState<OceanCatalog | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [attempt, setAttempt] = useState(0);
  const text = useRef('');
  const loadedAt = useRef(0);
  // Whether the catalog held is the offline store's.
  const stored = useRef(false);

  // First load and its retries.
  useEffect(() => {
    if (catalog) return;
    const abort = new AbortController();
    let timer: ReturnType<typeof setTimeout> | undefined;
    loadChecked(load, abort.signal).then(
      (fresh) => {
        stored.current = answeredFromStore(fresh);
        text.current = JSON.stringify(fresh);
        loadedAt.current = Date.now();
        setError(null);
        setCatalog(fresh);
      },
      (failure: unknown) => {
        if (abort.signal.aborted) return;
        setError(failure instanceof Error ? failure.message : String(failure));
        timer = setTimeout(() => setAttempt((n) => n + 1), CATALOG_RETRY_MS);
      },
    );
    return () => {
      abort.abort();
      if (timer) clearTimeout(timer);
    };
  }, [catalog, attempt, load]);

  // Refreshes once loaded; their failures keep the catalog there is.
  useEffect(() => {
    if (!catalog) return;
    const abort = new AbortController();
    const refresh = (soon = false) => {
      if (!soon && Date.now() - loadedAt.current < CATALOG_REFRESH_GAP_MS) return;
      loadedAt.current = Date.now();
      loadChecked(load, abort.signal).then(
        (fresh) => {
          stored.current = answeredFromStore(fresh);
          const next = JSON.stringify(fresh);
          if (next === text.current) return;
          text.current = next;
          setCatalog(fresh);
        },
        () => undefined,
      );
    };
    const onTime = () => refresh();
    const timer = setInterval(onTime, CATALOG_REFRESH_EVERY_MS);
    window.addEventListener('focus', onTime);
    const stopBack = onNetworkBack(() => {
      if (stored.current) refresh(true);
    });
    return () => {
      abort.abort();
      clearInterval(timer);
      window.removeEventListener('focus', onTime);
      stopBack();
    };
  }, [catalog, load]);

  const retry = useCallback(() => {
    setError(null);
    setAttempt((n) => n + 1);
  }, []);
  return { catalog, error, retry };
}
