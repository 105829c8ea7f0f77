import { useSyncExternalStore } from 'react';

import { currentPathname, subscribePath } from '../navigation/history';

export function usePathname(): string {
  return useSyncExternalStore(subscribePath, currentPathname);
}
