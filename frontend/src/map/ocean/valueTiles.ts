// Value tiles: PNG images of the map-data host whose pixels code one field (red and
// green hold a 16-bit code, alpha below 128 means no data). They are decoded once, kept
// in memory, shared between the tile requests that want them, and fall back to a stored
// tile (or a cut-out of a stored ancestor) when the host cannot be reached or the network
// in front of it answers in its place (`hostAnswer.ts`). Only bytes that decode to a tile
// of the size asked for are the host's tile: a page, or a blocked picture's stand-in
// image, is a failed request, never drawn and never stored over the tile kept for use
// at sea.
//
// Memory keeps only what the host answered to an address: a stored tile stands in for
// the day it has while the host cannot be reached, and the next request of the address
// asks the host again. A tile of the host's latest day (no day in its address) is kept
// for the local day it was fetched on: after the day's turn the address means a newer
// day, as it does for the isolines, arrows and point values asked anew.

import { localDayOf } from '../mapDay';
import { LruCache } from './lru';
import { dataTokenVersion, noteTokenRefused } from '../../http/dataToken';
import { requestMapData } from '../../http/mapDataRequest';
import { isOffline, noteHostWord, noteStoreStoodIn } from './networkState';
import { UnreadableAnswerError } from './answerShapes';
import {
  answerFailure,
  hostTile,
  isCutLink,
  hostWord,
  readTileAnswer,
  refusesToken,
  STORE_STANDS_IN,
  type HostAnswer,
} from './hostAnswer';
import { tileAddressKey } from './offline/cacheKeys';
import { offlineStore, type StoredValueTile, type ValueTileKey } from './offlineStore';
import { noteTileServed } from './servedDays';
import type { ValueEncoding } from './types';
import { decodeRgba, type DecodedTile } from './valueTileDecode';
import { decodeValueTile } from './valueTileWorkerClient';

export { decodeRgba, readImagePixels, type DecodedTile } from './valueTileDecode';
export { decodeValueTile } from './valueTileWorkerClient';

export type { ValueTileKey } from './offlineStore';

export const TILE_CACHE_BYTES = 167_772_160;
export const ABANDON_GRACE_MS = 1500;

// ---- coding ----------------------------------------------------------------------

// The coded quantity of a 16-bit code: q = 0 gives min and q = 65535 exactly max.
export function codeQuantity(q: number, encoding: ValueEncoding): number {
  return encoding.min + ((q * 256 + Math.floor(q / 256)) * (encoding.max - encoding.min)) / 16_777_215;
}

// ---- keys ------------------------------------------------------------------------

// The tile's place in the offline cache, from its address.
export function valueTileKey(url: string): ValueTileKey | null {
  return tileAddressKey(url);
}

// ---- offline fallback ------------------------------------------------------------

// The requested tile cut out of a stored ancestor and resampled to size × size.
export function resampleFromAncestor(
  stored: StoredValueTile,
  key: Pick<ValueTileKey, 'z' | 'x' | 'y' | 'size'>,
): DecodedTile {
  const { size } = key;
  const scale = 2 ** (key.z - stored.z);
  const sx = stored.width / (size * scale);
  const sy = stored.height / (size * scale);
  const ox = key.x - stored.x * scale;
  const oy = key.y - stored.y * scale;
  const out = decodeRgba(new Uint8Array(0), size, size);
  const lastRow = stored.height - 1;
  const lastCol = stored.width - 1;
  const cols = Array.from({ length: size }, (_, j) => {
    const rx = (ox * size + j + 0.5) * sx - 0.5;
    const c0 = Math.min(lastCol, Math.max(0, Math.floor(rx)));
    return { c0, c1: Math.min(lastCol, c0 + 1), fx: Math.min(1, Math.max(0, rx - c0)) };
  });
  for (let i = 0; i < size; i++) {
    const ry = (oy * size + i + 0.5) * sy - 0.5;
    const r0 = Math.min(lastRow, Math.max(0, Math.floor(ry)));
    const r1 = Math.min(lastRow, r0 + 1);
    const fy = Math.min(1, Math.max(0, ry - r0));
    for (let j = 0; j < size; j++) {
      const { c0, c1, fx } = cols[j];
      const a = r0 * stored.width + c0;
      const b = r0 * stored.width + c1;
      const c = r1 * stored.width + c0;
      const d = r1 * stored.width + c1;
      const o = i * size + j;
      if (stored.opaque[a] && stored.opaque[b] && stored.opaque[c] && stored.opaque[d]) {
        const top = stored.q16[a] + (stored.q16[b] - stored.q16[a]) * fx;
        const bottom = stored.q16[c] + (stored.q16[d] - stored.q16[c]) * fx;
        out.q16[o] = Math.round(top + (bottom - top) * fy);
        out.opaque[o] = 1;
      } else {
        const nearest = (fy < 0.5 ? r0 : r1) * stored.width + (fx < 0.5 ? c0 : c1);
        if (stored.opaque[nearest]) {
          out.q16[o] = stored.q16[nearest];
          out.opaque[o] = 1;
        }
      }
    }
  }
  return out;
}

// A tile and, when the offline store served it, the day of its data.
interface Fetched {
  tile: DecodedTile;
  storeDay?: string;
}

// `forToken`: in place of the host's 401.
async function offlineTile(url: string, key: ValueTileKey, forToken = false): Promise<Fetched | null> {
  const stored = await offlineStore().offlineValueTile(key);
  if (!stored) return null;
  // Noted before the store counts as having stood in: a host answer that comes between
  // the two finds the tile noted and asks for it again.
  noteTileServed(url, stored.day, forToken);
  noteStoreStoodIn();
  if (stored.z === key.z && stored.width === key.size && stored.height === key.size) {
    const tile = {
      width: stored.width,
      height: stored.height,
      q16: stored.q16,
      opaque: stored.opaque,
      bytes: stored.width * stored.height * 3,
    };
    return { tile, storeDay: stored.day };
  }
  return { tile: resampleFromAncestor(stored, key), storeDay: stored.day };
}

// ---- positions -------------------------------------------------------------------

const MAX_LATITUDE = 85.05112878;

export function valueAt(
  tile: DecodedTile,
  z: number,
  x: number,
  y: number,
  lon: number,
  lat: number,
  encoding: ValueEncoding,
): number | null {
  const n = 2 ** z;
  const phi = (Math.min(MAX_LATITUDE, Math.max(-MAX_LATITUDE, lat)) * Math.PI) / 180;
  const tx = ((lon + 180) / 360) * n;
  const ty = ((1 - Math.log(Math.tan(phi) + 1 / Math.cos(phi)) / Math.PI) / 2) * n;
  const col = Math.floor((tx - x) * tile.width);
  const row = Math.floor((ty - y) * tile.height);
  if (col < 0 || row < 0 || col >= tile.width || row >= tile.height) return null;
  const i = row * tile.width + col;
  return tile.opaque[i] ? codeQuantity(tile.q16[i], encoding) : null;
}

// ---- shared downloads ------------------------------------------------------------

export function abortError(): Error {
  return new DOMException('The operation was aborted.', 'AbortError');
}

interface Download {
  controller: AbortController;
  promise: Promise<DecodedTile>;
  waiters: number;
  grace: ReturnType<typeof setTimeout> | null;
}

export interface ValueTileLoaderOptions {
  decode?: (bytes: ArrayBuffer) => Promise<DecodedTile>;
  cacheBytes?: number;
}

// A tile the host answered, and for an address without a day the local day it came on.
interface Remembered {
  tile: DecodedTile;
  latestOf?: string;
}

const today = () => localDayOf(new Date());

export class ValueTileLoader {
  readonly tiles: LruCache<string, Remembered>;
  private readonly downloads = new Map<string, Download>();
  private readonly decode: (bytes: ArrayBuffer) => Promise<DecodedTile>;

  constructor(options: ValueTileLoaderOptions = {}) {
    this.decode = options.decode ?? decodeValueTile;
    this.tiles = new LruCache(options.cacheBytes ?? TILE_CACHE_BYTES, (kept) => kept.tile.bytes);
  }

  get downloadsInFlight(): number {
    return this.downloads.size;
  }

  load(url: string, signal?: AbortSignal): Promise<DecodedTile> {
    const cached = this.remembered(url);
    if (cached) return Promise.resolve(cached);
    if (signal?.aborted) return Promise.reject(abortError());
    const download = this.downloads.get(url) ?? this.start(url);
    download.waiters++;
    if (download.grace) clearTimeout(download.grace);
    download.grace = null;
    return new Promise<DecodedTile>((resolve, reject) => {
      let left = false;
      const leave = () => {
        left = true;
        signal?.removeEventListener('abort', onAbort);
        download.waiters--;
        if (download.waiters === 0 && this.downloads.get(url) === download) {
          download.grace = setTimeout(() => {
            if (download.waiters > 0) return;
            download.controller.abort();
            if (this.downloads.get(url) === download) this.downloads.delete(url);
          }, ABANDON_GRACE_MS);
        }
      };
      const onAbort = () => {
        if (left) return;
        leave();
        reject(abortError());
      };
      signal?.addEventListener('abort', onAbort, { once: true });
      download.promise.then(
        (tile) => {
          if (left) return;
          signal?.removeEventListener('abort', onAbort);
          resolve(tile);
        },
        (error: unknown) => {
          if (left) return;
          signal?.removeEventListener('abort', onAbort);
          reject(error);
        },
      );
    });
  }

  clear(): void {
    this.tiles.clear();
  }

  private remembered(url: string): DecodedTile | undefined {
    const kept = this.tiles.get(url);
    if (!kept) return undefined;
    if (kept.latestOf === undefined || kept.latestOf === today()) return kept.tile;
    this.tiles.delete(url);
    return undefined;
  }

  private start(url: string): Download {
    const controller = new AbortController();
    const download: Download = {
      controller,
      waiters: 0,
      grace: null,
      promise: Promise.resolve(null as never),
    };
    download.promise = this.fetchTile(url, controller.signal).then(
      ({ tile, storeDay }) => {
        // The store's tiles are noted as the store gives them (offlineTile).
        if (storeDay === undefined) {
          noteTileServed(url, null);
          this.tiles.set(url, this.rememberedOf(url, tile));
        }
        this.settle(url, download);
        return tile;
      },
      (error: unknown) => {
        this.settle(url, download);
        throw error;
      },
    );
    download.promise.catch(() => undefined); // a failure nobody waits for any more
    this.downloads.set(url, download);
    return download;
  }

  private rememberedOf(url: string, tile: DecodedTile): Remembered {
    return valueTileKey(url)?.time === '' ? { tile, latestOf: today() } : { tile };
  }

  private settle(url: string, download: Download): void {
    if (download.grace) clearTimeout(download.grace);
    if (this.downloads.get(url) === download) this.downloads.delete(url);
  }

  private async fetchTile(url: string, signal: AbortSignal): Promise<Fetched> {
    const key = valueTileKey(url);
    if (key && isOffline()) {
      const stored = await offlineTile(url, key);
      if (stored) return stored;
    }
    const sentToken = dataTokenVersion();
    let answer: HostAnswer<ArrayBuffer>;
    try {
      answer = await requestMapData(url, { signal }, readTileAnswer);
    } catch (error) {
      if (!isCutLink(error)) throw error;
      noteHostWord('cut');
      const stored = key && (await offlineTile(url, key));
      if (stored) return stored;
      throw error;
    }
    // Only bytes that decode to a tile of the size asked for are the host's tile: a
    // page, an empty body or a picture of another size in its place is the network's.
    const tile = answer.kind === 'data' ? await hostTile(url, answer.body, this.decode) : null;
    const word = tile ? 'data' : answer.kind === 'data' ? 'network' : hostWord(answer);
    noteHostWord(word);
    if (refusesToken(answer)) noteTokenRefused(sentToken);
    if (answer.kind === 'data' && tile) {
      void offlineStore()
        .storeValueTile(url, answer.body)
        .catch(() => undefined);
      return { tile };
    }
    if (STORE_STANDS_IN[word]) {
      const stored = key && (await offlineTile(url, key, refusesToken(answer)));
      if (stored) return stored;
    }
    if (answer.kind === 'data') throw new UnreadableAnswerError(url);
    // Refused by the host in its own words, or by the network in front of it: the status
    // rides along, so the map's error event can name it, and so does the word.
    throw answerFailure(answer, 'HTTP ');
  }
}

const shared = new ValueTileLoader();

export function loadValueTile(url: string, signal?: AbortSignal): Promise<DecodedTile> {
  return shared.load(url, signal);
}

export function sharedValueTileLoader(): ValueTileLoader {
  return shared;
}
