// Start-up of the map-data host: the offline cache behind every ocean request, the
// host's address from the native side, then a data token kept fresh through the page's
// request function while someone is signed in. Outside the application (development
// server, tests) the build's address stands and no token is asked for.

import { currentBackendBase } from '../../http/addresses';
import { requestApi } from '../../http/pageRequest';
import { SIGNED_IN_EVENT, SIGNED_OUT_EVENT } from '../../http/signedOut';
import { isInsideApp } from '../../native/bridge';
import { DataTokenKeeper } from './dataToken';
import { loadMapDataHost } from './mapDataHost';
import { setOfflineStore } from './offlineStore';
import { cacheAsOceanStore } from './offline/openCache';

export function startMapData(): DataTokenKeeper | null {
  // Opened on the first request; without IndexedDB it stores and finds nothing.
  setOfflineStore(cacheAsOceanStore());
  if (!isInsideApp()) return null;
  // The keeper retries on its own, so a failure (signed out, offline) is no notice.
  const keeper = new DataTokenKeeper(
    (url, options) => requestApi(url, { ...options, skipErrorHandler: true }),
    currentBackendBase,
  );
  // A token outlives no session, and a new session gets one at once.
  window.addEventListener(SIGNED_OUT_EVENT, () => keeper.signedOut());
  window.addEventListener(SIGNED_IN_EVENT, () => void keeper.signedIn());
  void loadMapDataHost()
    .catch((error: unknown) => console.warn('[map-data] address not available:', error))
    .then(() => keeper.renew());
  return keeper;
}
