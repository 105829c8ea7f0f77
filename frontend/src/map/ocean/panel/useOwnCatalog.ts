// The panel's own copy of the ocean catalog, kept by the catalog's one rule
// (`../catalogKeeper.ts`) while the panel is open, with the retry its failure pill offers.
import { useCallback, useEffect, useRef, useState } from 'react';

import { keepCatalog, type CatalogKeeper, type CatalogLoader, type KeptCatalog } from '../catalogKeeper';
import { fetchCatalog } from '../oceanClient';
import type { OceanCatalog } from '../types';

export type { CatalogLoader } from '../catalogKeeper';

export interface OwnCatalog {
  catalog: OceanCatalog | null;
  error: string | null;
  // What the load that set `error` failed with.
  failure?: unknown;
  retry(): void;
}

const NONE: KeptCatalog = { catalog: null, error: null, loading: false };

export function useOwnCatalog(load: CatalogLoader = fetchCatalog): OwnCatalog {
  const [kept, setKept] = useState(NONE);
  // The loader of the latest render, for every load the keeper makes.
  const loader = useRef(load);
  const keeper = useRef<CatalogKeeper | null>(null);

  useEffect(() => {
    loader.current = load;
  }, [load]);

  useEffect(() => {
    const own = keepCatalog((signal) => loader.current(signal), setKept);
    keeper.current = own;
    void own.ask();
    return () => {
      own.stop();
      keeper.current = null;
    };
  }, []);

  const retry = useCallback(() => void keeper.current?.ask(), []);
  return { catalog: kept.catalog, error: kept.error, failure: kept.failure, retry };
}
