// The page's one offline cache, opened on first use, and its place behind the ocean
// client's offline hooks.

import type { OfflineOceanStore } from '../offlineStore';
import { decodeValueTile } from '../valueTiles';
import { OfflineCache, openDatabase, type CacheOptions } from './offlineCache';

let opening: Promise<OfflineCache> | undefined;

// A missing, failing or blocked IndexedDB gives a cache that stores and finds nothing.
export function openCache(): Promise<OfflineCache> {
  opening ??= openDatabase().then((db) => {
    const cache = new OfflineCache(db);
    void cache.trimCache();
    return cache;
  });
  return opening;
}

export function cacheAsOceanStore(
  cache: () => Promise<OfflineCache> = openCache,
  decode: NonNullable<CacheOptions['decode']> = decodeValueTile,
): OfflineOceanStore {
  return {
    cachedOceanAnswer: async (url) => (await cache()).storedOceanAnswer(url),
    // What is seen online is kept when it can be; a failed write only costs the offline copy.
    storeOceanAnswer: async (url, body) => void (await (await cache()).storeOceanAnswer(url, body)),
    storeValueTile: async (url, bytes) => void (await (await cache()).storeValueTile(url, bytes)),
    offlineValueTile: async (key) => {
      const found = await (await cache()).findValueTile(key);
      if (!found) return undefined;
      try {
        const tile = await decode(found.data);
        return {
          day: found.time,
          z: found.z,
          x: found.x,
          y: found.y,
          width: tile.width,
          height: tile.height,
          q16: tile.q16,
          opaque: tile.opaque,
        };
      } catch (error) {
        console.warn('[offline] storage', error);
        return undefined;
      }
    },
  };
}
