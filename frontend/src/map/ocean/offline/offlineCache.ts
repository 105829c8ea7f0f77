// The offline ocean-data cache: value tiles and JSON answers kept in IndexedDB, so the
// map still has data at sea. Every storage failure is logged and gives the neutral
// result (nothing stored, nothing found): the caller then keeps its own failure.

import { LruCache } from '../lru';
import type { Bbox } from '../oceanUrls';
import { tileFraction } from '../tileMath';
import type { OceanCatalog, OceanFeatureCollection, PointAnswer, PointValue } from '../types';
import { decodeValueTile, valueAt, valueTileKey, type DecodedTile, type ValueTileKey } from '../valueTiles';
import { answerKey, boxesOverlap, nearestDay, type AnswerKey } from './cacheKeys';

export const DB_NAME = 'pelora-offline';
const HOUR = 3_600_000;
export const MAX_AGE_MS = 240 * HOUR;
export const TRIM_ABOVE_BYTES = 629_145_600;
export const TRIM_TO_BYTES = 524_288_000;
export const DOCS_PER_SERIES = 16;
export const MAX_UNPINNED_TILE_ZOOM = 7;
const SERIES_MEMORY_MS = 10_000;
const ANCESTOR_LEVELS = 8;
const POINT_ZOOM = 7;

type StoreName = 'tiles' | 'docs';

export interface CacheEntry {
  key: string;
  store: StoreName;
  series: string;
  time: string;
  zoom?: number;
  savedAt: number;
  bytes: number;
  pinned?: true;
  // The last planned day of the trip that pinned the entry (local YYYY-MM-DD): until it
  // has passed, the age rule leaves the entry alone.
  tripEnd?: string;
  variant?: string;
  bbox?: Bbox;
}

// How an item is stored: unpinned (seen online), pinned, or pinned for a trip.
export type Pinning = boolean | { tripEnd: string };

export interface FoundTile {
  data: ArrayBuffer;
  z: number;
  x: number;
  y: number;
  time: string;
}

export interface CacheUsage {
  bytes: number;
  tiles: number;
  docs: number;
  lastTrip?: number;
}

export interface CacheOptions {
  now?: () => number;
  decode?: (bytes: ArrayBuffer) => Promise<DecodedTile>;
}

// ---- IndexedDB in promises ------------------------------------------------------

function request<T>(r: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

function finished(tx: IDBTransaction): Promise<void> {
  return new Promise((resolve, reject) => {
    tx.oncomplete = () => resolve();
    tx.onerror = () => reject(tx.error);
    tx.onabort = () => reject(tx.error ?? new DOMException('Transaction aborted', 'AbortError'));
  });
}

// Opens (or creates) the database; null when IndexedDB is missing, fails or is blocked.
export function openDatabase(
  factory: IDBFactory | undefined = globalThis.indexedDB,
): Promise<IDBDatabase | null> {
  if (!factory) return Promise.resolve(null);
  return new Promise((resolve) => {
    let open: IDBOpenDBRequest;
    try {
      open = factory.open(DB_NAME, 1);
    } catch (error) {
      console.warn('[offline] storage', error);
      resolve(null);
      return;
    }
    open.onupgradeneeded = () => {
      const db = open.result;
      db.createObjectStore('tiles');
      db.createObjectStore('docs');
      const entries = db.createObjectStore('entries', { keyPath: 'key' });
      entries.createIndex('series', 'series');
      entries.createIndex('savedAt', 'savedAt');
    };
    open.onsuccess = () => resolve(open.result);
    open.onerror = () => {
      console.warn('[offline] storage', open.error);
      resolve(null);
    };
    open.onblocked = () => {
      console.warn('[offline] storage', 'blocked');
      resolve(null);
    };
  });
}

function localDay(ms: number): string {
  const d = new Date(ms);
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

function mergedPinning(
  next: Pinning,
  before: CacheEntry | undefined,
): Pick<CacheEntry, 'pinned' | 'tripEnd'> {
  const pinned = next !== false || before?.pinned === true;
  if (!pinned) return {};
  const ends = [typeof next === 'object' ? next.tripEnd : undefined, before?.tripEnd].filter(
    (day): day is string => typeof day === 'string' && day !== '',
  );
  return ends.length > 0 ? { pinned: true, tripEnd: ends.sort()[ends.length - 1] } : { pinned: true };
}

// ---- the cache ------------------------------------------------------------------

export class OfflineCache {
  private readonly now: () => number;
  private readonly decode: (bytes: ArrayBuffer) => Promise<DecodedTile>;
  private readonly seriesMemory = new Map<string, { at: number; entries: Promise<CacheEntry[]> }>();
  private readonly decoded = new LruCache<string, Promise<DecodedTile | null>>(8);
  private catalog: OceanCatalog | undefined;
  private readonly listeners = new Set<() => void>();

  constructor(
    private readonly db: IDBDatabase | null,
    options: CacheOptions = {},
  ) {
    this.now = options.now ?? Date.now;
    this.decode = options.decode ?? decodeValueTile;
  }

  get available(): boolean {
    return this.db !== null;
  }

  private async guarded<T>(neutral: T, work: (db: IDBDatabase) => Promise<T>): Promise<T> {
    if (!this.db) return neutral;
    try {
      return await work(this.db);
    } catch (error) {
      console.warn('[offline] storage', error);
      return neutral;
    }
  }

  // ---- change notifications ----

  onCacheChange(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  notifyCacheChange(): void {
    this.seriesMemory.clear();
    this.decoded.clear();
    for (const listener of [...this.listeners]) listener();
  }

  // ---- storing ----

  // Entry and data in one transaction; an entry pinned before stays pinned.
  private async put(
    db: IDBDatabase,
    store: StoreName,
    entry: CacheEntry,
    value: unknown,
    pin: Pinning,
  ): Promise<void> {
    const tx = db.transaction([store, 'entries'], 'readwrite');
    const done = finished(tx);
    const entries = tx.objectStore('entries');
    const existing = entries.get(entry.key);
    existing.onsuccess = () => {
      const stored: CacheEntry = {
        ...entry,
        ...mergedPinning(pin, existing.result as CacheEntry | undefined),
      };
      entries.put(stored);
      tx.objectStore(store).put(value, entry.key);
    };
    await done;
    this.seriesMemory.delete(entry.series);
  }

  storeValueTile(tile: ValueTileKey | string, bytes: ArrayBuffer, pin: Pinning = false): Promise<void> {
    const key = typeof tile === 'string' ? valueTileKey(tile) : tile;
    if (!key) return Promise.resolve();
    if (pin === false && key.z > MAX_UNPINNED_TILE_ZOOM) return Promise.resolve();
    return this.guarded(undefined, (db) =>
      this.put(
        db,
        'tiles',
        {
          key: key.key,
          store: 'tiles',
          series: key.series,
          time: key.time,
          zoom: key.z,
          savedAt: this.now(),
          bytes: bytes.byteLength,
        },
        bytes,
        pin,
      ),
    );
  }

  storeOceanAnswer(url: string, body: unknown, pin: Pinning = false): Promise<void> {
    const parsed = answerKey(url);
    if (!parsed || parsed.kind === 'point') return Promise.resolve();
    return this.guarded(undefined, async (db) => {
      const entry: CacheEntry = {
        key: parsed.key,
        store: 'docs',
        series: parsed.series,
        time: parsed.time,
        savedAt: this.now(),
        bytes: JSON.stringify(body)?.length ?? 0,
      };
      if (parsed.zoom !== undefined) entry.zoom = parsed.zoom;
      if (parsed.variant) entry.variant = parsed.variant;
      if (parsed.bbox) entry.bbox = parsed.bbox;
      await this.put(db, 'docs', entry, body, pin);
      if (parsed.kind === 'catalog') {
        this.catalog = body as OceanCatalog;
        return;
      }
      if (pin === false) await this.keepNewestDocs(db, parsed.series);
    });
  }

  // Pins items already stored, which a trip download found fresh and so did not fetch
  // again: they stay until that trip's last day like the ones it fetched.
  pinEntries(keys: Iterable<string>, pin: Exclude<Pinning, false>): Promise<void> {
    return this.guarded(undefined, async (db) => {
      const tx = db.transaction('entries', 'readwrite');
      const done = finished(tx);
      const entries = tx.objectStore('entries');
      for (const key of new Set(keys)) {
        const read = entries.get(key);
        read.onsuccess = () => {
          const entry = read.result as CacheEntry | undefined;
          if (entry) entries.put({ ...entry, ...mergedPinning(pin, entry) });
        };
      }
      await done;
    });
  }

  private async keepNewestDocs(db: IDBDatabase, series: string): Promise<void> {
    const all = await this.readSeries(db, series);
    const surplus = all
      .filter((entry) => entry.store === 'docs' && !entry.pinned)
      .sort((a, b) => b.savedAt - a.savedAt)
      .slice(DOCS_PER_SERIES);
    if (surplus.length > 0) await this.remove(db, surplus, false);
  }

  // ---- reading ----

  private async readSeries(db: IDBDatabase, series: string): Promise<CacheEntry[]> {
    const tx = db.transaction('entries', 'readonly');
    return (await request(tx.objectStore('entries').index('series').getAll(series))) as CacheEntry[];
  }

  private seriesEntries(db: IDBDatabase, series: string): Promise<CacheEntry[]> {
    const now = this.now();
    const memo = this.seriesMemory.get(series);
    if (memo && now - memo.at < SERIES_MEMORY_MS) return memo.entries;
    const entries = this.readSeries(db, series);
    this.seriesMemory.set(series, { at: now, entries });
    entries.catch(() => this.seriesMemory.delete(series));
    return entries;
  }

  private async read<T>(db: IDBDatabase, store: StoreName, key: string): Promise<T | undefined> {
    const tx = db.transaction(store, 'readonly');
    return (await request(tx.objectStore(store).get(key))) as T | undefined;
  }

  private async allEntries(db: IDBDatabase): Promise<CacheEntry[]> {
    const tx = db.transaction('entries', 'readonly');
    return (await request(tx.objectStore('entries').index('savedAt').getAll())) as CacheEntry[];
  }

  async knownEntries(keys: Iterable<string>, accept: (entry: CacheEntry) => boolean): Promise<Set<string>> {
    return this.guarded(new Set<string>(), async (db) => {
      const tx = db.transaction('entries', 'readonly');
      const store = tx.objectStore('entries');
      const found = await Promise.all(
        [...new Set(keys)].map((key) => request(store.get(key)) as Promise<CacheEntry | undefined>),
      );
      return new Set(found.filter((e): e is CacheEntry => e !== undefined && accept(e)).map((e) => e.key));
    });
  }

  // Every entry, oldest first.
  listEntries(): Promise<CacheEntry[]> {
    return this.guarded([], (db) => this.allEntries(db));
  }

  // What a clearing deletes: the catalog, which stays, is not counted.
  cacheUsage(): Promise<CacheUsage> {
    return this.guarded({ bytes: 0, tiles: 0, docs: 0 }, async (db) => {
      const usage: CacheUsage = { bytes: 0, tiles: 0, docs: 0 };
      for (const entry of await this.allEntries(db)) {
        if (entry.key === 'catalog') continue;
        usage.bytes += entry.bytes;
        usage[entry.store] += 1;
        if (entry.pinned && (usage.lastTrip === undefined || entry.savedAt > usage.lastTrip))
          usage.lastTrip = entry.savedAt;
      }
      return usage;
    });
  }

  // ---- lookups ----

  // The stored tile of the series on the nearest stored day, at the wanted zoom or the
  // closest ancestor up to 8 levels up.
  findValueTile(want: {
    series: string;
    time: string;
    z: number;
    x: number;
    y: number;
  }): Promise<FoundTile | undefined> {
    return this.guarded(undefined, async (db) => {
      const tiles = (await this.seriesEntries(db, want.series)).filter((entry) => entry.store === 'tiles');
      const day = nearestDay(
        tiles.map((entry) => entry.time),
        want.time,
      );
      if (day === undefined) return undefined;
      const known = new Set(tiles.map((entry) => entry.key));
      for (let up = 0; up <= ANCESTOR_LEVELS && want.z - up >= 0; up++) {
        const z = want.z - up;
        const x = Math.floor(want.x / 2 ** up);
        const y = Math.floor(want.y / 2 ** up);
        const key = [want.series, day, `${z}/${x}/${y}`].join('|');
        if (!known.has(key)) continue;
        const data = await this.read<ArrayBuffer>(db, 'tiles', key);
        if (isBuffer(data)) return { data, z, x, y, time: day };
      }
      return undefined;
    });
  }

  // The stored answer for a JSON request, or undefined.
  cachedOceanAnswer(url: string): Promise<unknown> {
    const parsed = answerKey(url);
    if (!parsed) return Promise.resolve(undefined);
    return this.guarded<unknown>(undefined, async (db) => {
      if (parsed.kind === 'point') return this.pointAnswer(db, parsed);
      if (parsed.kind === 'catalog') return this.storedCatalog(db);
      return this.storedDoc(db, parsed);
    });
  }

  private async storedCatalog(db: IDBDatabase): Promise<OceanCatalog | undefined> {
    this.catalog ??= await this.read<OceanCatalog>(db, 'docs', 'catalog');
    return this.catalog;
  }

  private async storedDoc(db: IDBDatabase, want: Omit<AnswerKey, 'key' | 'params'>): Promise<unknown> {
    const docs = (await this.seriesEntries(db, want.series)).filter((entry) => entry.store === 'docs');
    const day = nearestDay(
      docs.map((entry) => entry.time),
      want.time,
    );
    if (day === undefined) return undefined;
    const ofDay = docs.filter((entry) => entry.time === day);
    if (want.kind === 'stats') {
      const newest = ofDay.reduce((a, b) => (b.savedAt > a.savedAt ? b : a));
      return this.read(db, 'docs', newest.key);
    }
    const sameVariant = ofDay.filter((entry) => (entry.variant ?? '') === want.variant);
    let candidates = sameVariant.length > 0 ? sameVariant : ofDay;
    const box = want.bbox;
    if (box) candidates = candidates.filter((entry) => !entry.bbox || boxesOverlap(entry.bbox, box));
    if (candidates.length === 0) return undefined;
    const wantZoom = want.zoom ?? 0;
    const distance = (entry: CacheEntry) => Math.abs((entry.zoom ?? 0) - wantZoom);
    const best = candidates.reduce((a, b) =>
      distance(b) < distance(a) || (distance(b) === distance(a) && (b.zoom ?? 0) > (a.zoom ?? 0)) ? b : a,
    );
    const storedZoom = best.zoom ?? 0;
    const parts = (
      await Promise.all(
        candidates
          .filter((entry) => (entry.zoom ?? 0) === storedZoom)
          .map((entry) => this.read<OceanFeatureCollection>(db, 'docs', entry.key)),
      )
    ).filter((doc): doc is OceanFeatureCollection => doc !== undefined && doc !== null);
    if (parts.length === 0) return undefined;
    let features = parts.flatMap((doc) => (Array.isArray(doc.features) ? doc.features : []));
    if (want.kind === 'samples' && box) features = features.filter((feature) => pointInside(feature, box));
    const merged: OceanFeatureCollection = { ...parts[0], features };
    if (typeof merged.spacing === 'number' && want.zoom !== undefined)
      merged.spacing = merged.spacing * 2 ** (want.zoom - storedZoom);
    return merged;
  }

  private decodedTile(found: FoundTile, series: string): Promise<DecodedTile | null> {
    const key = [series, found.time, `${found.z}/${found.x}/${found.y}`].join('|');
    let tile = this.decoded.get(key);
    if (!tile) {
      tile = this.decode(found.data).catch((error: unknown) => {
        console.warn('[offline] storage', error);
        return null;
      });
      this.decoded.set(key, tile);
    }
    return tile;
  }

  private async pointAnswer(db: IDBDatabase, want: AnswerKey): Promise<PointAnswer | undefined> {
    const q = want.params;
    const catalog = await this.storedCatalog(db);
    const lat = Number(q.get('lat') ?? NaN);
    const lon = Number(q.get('lon') ?? NaN);
    if (!catalog || !Array.isArray(catalog.layers) || !Number.isFinite(lat) || !Number.isFinite(lon))
      return undefined;
    const time = q.get('time') || null;
    const depthText = q.get('depth') || '';
    const ids = (q.get('layers') ?? '').split(',').filter((id) => id !== '');
    const { x, y } = tileOf(lon, lat, POINT_ZOOM);
    const values: Record<string, PointValue> = {};
    for (const id of ids) {
      const spec = catalog.layers.find((layer) => layer.id === id);
      if (!spec) continue;
      const depth = (spec.depths?.length ?? 0) > 1 ? depthText : '';
      const series = [id, 'value', depth].join('|');
      const found = await this.findValueTile({
        series,
        time: (time ?? '').slice(0, 10),
        z: POINT_ZOOM,
        x,
        y,
      });
      const tile = found ? await this.decodedTile(found, series) : null;
      let value: number | null = null;
      if (found && tile && spec.encoding) {
        const coded = valueAt(tile, found.z, found.x, found.y, lon, lat, spec.encoding);
        value = coded === null ? null : spec.transfer === 'log10' ? 10 ** coded : coded;
      }
      const entry: PointValue = {
        value,
        unit: spec.unit,
        date: found?.time || null,
        depth: depth === '' ? null : Number(depth),
      };
      if (spec.vector && value !== null) {
        entry.speed = value;
        Object.assign(entry, await this.nearestFlow(db, id, depth, time, lon, lat));
      }
      values[id] = entry;
    }
    return { lat, lon, time, depth: depthText === '' ? null : Number(depthText), values };
  }

  private async nearestFlow(
    db: IDBDatabase,
    layer: string,
    depth: string,
    time: string | null,
    lon: number,
    lat: number,
  ): Promise<{ u?: number; v?: number; direction?: number }> {
    const samples = (await this.storedDoc(db, {
      kind: 'samples',
      series: ['samples', layer, 'value', depth].join('|'),
      time: (time ?? '').slice(0, 10),
      variant: '',
      zoom: POINT_ZOOM,
      bbox: [lon - 0.5, lat - 0.5, lon + 0.5, lat + 0.5],
    })) as OceanFeatureCollection | undefined;
    let best: { u: number; v: number; d: number } | undefined;
    for (const feature of samples?.features ?? []) {
      const at = pointCoordinates(feature);
      const { u, v } = feature.properties ?? {};
      if (!at || typeof u !== 'number' || typeof v !== 'number') continue;
      const d = (at[0] - lon) ** 2 + (at[1] - lat) ** 2;
      if (!best || d < best.d) best = { u, v, d };
    }
    if (!best) return {};
    const direction = ((Math.atan2(best.u, best.v) * 180) / Math.PI + 360) % 360;
    return { u: best.u, v: best.v, direction };
  }

  // ---- trimming ----

  // Drops entries older than 240 hours (trip entries only once their trip is over), then
  // the oldest (never the catalog) while more than 600 MiB are stored, down to 500 MiB.
  trimCache(now: number = this.now()): Promise<void> {
    return this.guarded(undefined, async (db) => {
      const entries = await this.allEntries(db);
      const today = localDay(now);
      const removed: CacheEntry[] = [];
      const kept: CacheEntry[] = [];
      for (const entry of entries) {
        const tripGoesOn = entry.pinned === true && entry.tripEnd !== undefined && entry.tripEnd >= today;
        (now - entry.savedAt > MAX_AGE_MS && !tripGoesOn ? removed : kept).push(entry);
      }
      let bytes = kept.reduce((sum, entry) => sum + entry.bytes, 0);
      if (bytes > TRIM_ABOVE_BYTES) {
        for (const entry of kept) {
          if (bytes <= TRIM_TO_BYTES) break;
          if (entry.key === 'catalog') continue;
          removed.push(entry);
          bytes -= entry.bytes;
        }
      }
      if (removed.length > 0) await this.remove(db, removed);
    });
  }

  // ---- removing ----

  private async remove(db: IDBDatabase, entries: CacheEntry[], notify = true): Promise<void> {
    const tx = db.transaction(['tiles', 'docs', 'entries'], 'readwrite');
    const done = finished(tx);
    for (const entry of entries) {
      tx.objectStore(entry.store).delete(entry.key);
      tx.objectStore('entries').delete(entry.key);
    }
    await done;
    if (notify) this.notifyCacheChange();
    else for (const series of new Set(entries.map((e) => e.series))) this.seriesMemory.delete(series);
  }

  clearOfflineCache(): Promise<void> {
    return this.guarded(undefined, async (db) => {
      const removed = (await this.allEntries(db)).filter((entry) => entry.key !== 'catalog');
      await this.remove(db, removed);
    });
  }
}

// Checked by its tag: a buffer read back from storage may come from another realm.
function isBuffer(value: unknown): value is ArrayBuffer {
  return Object.prototype.toString.call(value) === '[object ArrayBuffer]';
}

function tileOf(lon: number, lat: number, z: number): { x: number; y: number } {
  const last = 2 ** z - 1;
  const at = tileFraction(lon, lat, z);
  const clamp = (v: number) => Math.min(last, Math.max(0, Math.floor(v)));
  return { x: clamp(at.x), y: clamp(at.y) };
}

function pointCoordinates(feature: OceanFeatureCollection['features'][number]): [number, number] | undefined {
  if (feature?.geometry?.type !== 'Point' || !Array.isArray(feature.geometry.coordinates)) return undefined;
  const [lon, lat] = feature.geometry.coordinates as unknown[];
  return typeof lon === 'number' && typeof lat === 'number' ? [lon, lat] : undefined;
}

// Only point features are cut to the box; anything else stays.
function pointInside(feature: OceanFeatureCollection['features'][number], box: Bbox): boolean {
  const at = pointCoordinates(feature);
  if (!at) return feature?.geometry?.type !== 'Point';
  return at[0] >= box[0] && at[0] <= box[2] && at[1] >= box[1] && at[1] <= box[3];
}
