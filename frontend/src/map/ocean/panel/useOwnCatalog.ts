// The panel's own copy of the ocean catalog: retried 20 s after a failure, refreshed
// on window focus or every 15 minutes once 5 minutes have passed, and replaced only
// when its text changed, so that an unchanged catalog redraws nothing.
import { useCallback, useEffect, useRef, useState } from 'react';

import { fetchCatalog } from '../oceanClient';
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

  // First load and its retries.
  useEffect(() => {
    if (catalog) return;
    const abort = new AbortController();
    let timer: ReturnType<typeof setTimeout> | undefined;
    loadChecked(load, abort.signal).then(
      (fresh) => {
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
    const refresh = () => {
      if (Date.now() - loadedAt.current < CATALOG_REFRESH_GAP_MS) return;
      loadedAt.current = Date.now();
      loadChecked(load, abort.signal).then(
        (fresh) => {
          const next = JSON.stringify(fresh);
          if (next === text.current) return;
          text.current = next;
          setCatalog(fresh);
        },
        () => undefined,
      );
    };
    const timer = setInterval(refresh, CATALOG_REFRESH_EVERY_MS);
    window.addEventListener('focus', refresh);
    return () => {
      abort.abort();
      clearInterval(timer);
      window.removeEventListener('focus', refresh);
    };
  }, [catalog, load]);

  const retry = useCallback(() => {
    setError(null);
    setAttempt((n) => n + 1);
  }, []);
  return { catalog, error, retry };
}
