// Start-up of the map-data host: its address from the native side, then a data token
// kept fresh through the page's request function. Outside the application (development
// server, tests) the build's address stands and no token is asked for.

import { currentBackendBase } from '../../http/addresses';
import { requestApi } from '../../http/pageRequest';
import { isInsideApp } from '../../native/bridge';
import { DataTokenKeeper } from './dataToken';
import { loadMapDataHost } from './mapDataHost';

export function startMapData(): DataTokenKeeper | null {
  if (!isInsideApp()) return null;
  // The keeper retries on its own, so a failure (signed out, offline) is no notice.
  const keeper = new DataTokenKeeper(
    (url, options) => requestApi(url, { ...options, skipErrorHandler: true }),
    currentBackendBase,
  );
  void loadMapDataHost()
    .catch((error: unknown) => console.warn('[map-data] address not available:', error))
    .then(() => keeper.renew());
  return keeper;
}
