// The hooks into the offline ocean-data cache. Until that cache is installed the page
// works online only: nothing is stored and nothing is found.

export interface StoredValueTile {
  // The day of the stored data: the day asked for, or the nearest one stored.
  day: string;
  z: number;
  x: number;
  y: number;
  width: number;
  height: number;
  q16: Uint16Array;
  opaque: Uint8Array;
}

export interface ValueTileKey {
  layer: string;
  series: string;
  time: string;
  z: number;
  x: number;
  y: number;
  size: number;
  key: string;
}

// A stored JSON answer and the day it is for (none for answers of no one day: the
// catalog, and point answers, whose values carry their own days).
export interface StoredAnswer {
  answer: unknown;
  day: string | null;
}

export interface OfflineOceanStore {
  cachedOceanAnswer(url: string): Promise<StoredAnswer | undefined>;
  storeOceanAnswer(url: string, body: unknown): Promise<void>;
  // The stored tile of the key's series closest in time, at its zoom or an ancestor up
  // to 8 levels up.
  offlineValueTile(key: ValueTileKey): Promise<StoredValueTile | undefined>;
  storeValueTile(url: string, bytes: ArrayBuffer): Promise<void>;
}

const none: OfflineOceanStore = {
  cachedOceanAnswer: async () => undefined,
  storeOceanAnswer: async () => undefined,
  offlineValueTile: async () => undefined,
  storeValueTile: async () => undefined,
};

let store: OfflineOceanStore = none;

export function offlineStore(): OfflineOceanStore {
  return store;
}

export function setOfflineStore(next: OfflineOceanStore | null): void {
  store = next ?? none;
}
