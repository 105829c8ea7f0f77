import { useSyncExternalStore } from 'react';

import { oceanCatalogState, type OceanCatalogState, subscribeOceanCatalog } from '../ocean/catalogStore';

export function useOceanCatalog(): OceanCatalogState {
  return useSyncExternalStore(subscribeOceanCatalog, oceanCatalogState);
}
