// Start-up of the map-data host: the offline cache behind every ocean request, the
// host's address from the native side, then a data token kept fresh through the page's
// request function while someone is signed in. Outside the application (development
// server, tests) the build's address stands and no token is asked for.

import { currentBackendBase } from '../../http/addresses';
import { onTokenRefused } from '../../http/dataToken';
import { requestApi } from '../../http/pageRequest';
import { SIGNED_IN_EVENT, SIGNED_OUT_EVENT } from '../../http/signedOut';
import { isInsideApp } from '../../native/bridge';
import { DataTokenKeeper } from './dataToken';
import { loadMapDataHost } from './mapDataHost';
import { followDataToken, onNetworkBack } from './networkState';
import { fetchPoint } from './oceanClient';
import { offlineStore, setOfflineStore } from './offlineStore';
import { valueTileKey } from './valueTiles';
import { cacheAsOceanStore, openCache } from './offline/openCache';
import type { CacheUsage } from './offline/offlineCache';

declare global {
  interface Window {
    // The offline cache as the page uses it, for the end-to-end tests and the benchmark:
    // the cursor readout's point question, a stored tile found and decoded as the chart
    // finds it without a network, and what is stored.
    __PELORA_OFFLINE__?: {
      point: typeof fetchPoint;
      tile(url: string): Promise<{ z: number; width: number } | null>;
      usage(): Promise<CacheUsage>;
    };
  }
}

export function startMapData(): DataTokenKeeper | null {
  // Opened on the first request; without IndexedDB it stores and finds nothing.
  setOfflineStore(cacheAsOceanStore());
  window.__PELORA_OFFLINE__ = {
    point: fetchPoint,
    tile: async (url) => {
      const key = valueTileKey(url);
      const tile = key ? await offlineStore().offlineValueTile(key) : undefined;
      return tile ? { z: tile.z, width: tile.width } : null;
    },
    usage: async () => (await openCache()).cacheUsage(),
  };
  if (!isInsideApp()) return null;
  // The keeper retries on its own, so a failure (signed out, offline) is no notice.
  const keeper = new DataTokenKeeper(
    (url, options) => requestApi(url, { ...options, skipErrorHandler: true }),
    currentBackendBase,
  );
  // A token outlives no session, and a new session gets one at once.
  window.addEventListener(SIGNED_OUT_EVENT, () => keeper.signedOut());
  window.addEventListener(SIGNED_IN_EVENT, () => void keeper.signedIn());
  onNetworkBack(() => void keeper.networkBack());
  // The host's 401 to the token held asks for another; a token arriving is the host back.
  onTokenRefused(() => keeper.tokenRefused());
  followDataToken();
  void loadMapDataHost()
    .catch((error: unknown) => console.warn('[map-data] address not available:', error))
    .then(() => keeper.renew());
  return keeper;
}
