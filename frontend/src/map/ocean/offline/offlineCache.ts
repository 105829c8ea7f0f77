// The offline ocean-data cache: value tiles and JSON answers kept in IndexedDB, so the
// map still has data at sea. Every storage failure is logged and gives the neutral
// result (nothing found): the caller then keeps its own failure. A write says what became
// of it, so a trip download never counts what did not land.

import { localDayOf } from '../../mapDay';
import { LruCache } from '../lru';
import type { Bbox } from '../oceanUrls';
import { tileFraction } from '../tileMath';
import type { StoredAnswer } from '../offlineStore';
import type { OceanCatalog, OceanFeatureCollection, PointAnswer, PointValue } from '../types';
import { decodeValueTile, valueAt, type DecodedTile } from '../valueTiles';
import {
  answerKey,
  answerSeries,
  boxesOverlap,
  catalogKey,
  nearestDay,
  tileAddressKey,
  tileKey,
  tileSeries,
  type AnswerKey,
} from './cacheKeys';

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
  // The host that served the item; absent only in entries stored before keys carried it,
  // which are never answered and go at the next trim.
  origin?: string;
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

// What became of a write: stored, left out by the storing rules, or not stored because
// the storage is full or cannot be used (no IndexedDB, a blocked or failing database).
export type StoreOutcome = 'stored' | 'skipped' | 'full' | 'unavailable';

function failureOutcome(error: unknown): 'full' | 'unavailable' {
  return (error as { name?: unknown } | null)?.name === 'QuotaExceededError' ? 'full' : 'unavailable';
}

const isCatalog = (entry: CacheEntry) => entry.origin !== undefined && entry.key === catalogKey(entry.origin);

export interface FoundTile {
  data: ArrayBuffer;
  z: number;
  x: number;
  y: number;
  // The day of the data found.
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

// Settles with the transaction. A failed request aborts it; the abort carries the cause
// (a full quota among them), which the request's error names when the transaction's does not.
function finished(tx: IDBTransaction): Promise<void> {
  return new Promise((resolve, reject) => {
    let cause: DOMException | null = null;
    tx.oncomplete = () => resolve();
    tx.onerror = (event) => {
      cause ??= (event.target as IDBRequest | null)?.error ?? null;
    };
    tx.onabort = () => reject(tx.error ?? cause ?? new DOMException('Transaction aborted', 'AbortError'));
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

const localDay = (ms: number) => localDayOf(new Date(ms));

// The day an entry's data is for: an answer to a request without a day (the host's
// latest) counts as the local day it was stored on.
export const entryDay = (entry: Pick<CacheEntry, 'time' | 'savedAt'>): string =>
  entry.time || localDay(entry.savedAt);

// Of one day's entries, those asked for that day, when there are any: they are that day
// for certain, a "latest" stored that day may still have been the day before.
function datedFirst(entries: CacheEntry[]): CacheEntry[] {
  const dated = entries.filter((entry) => entry.time !== '');
  return dated.length > 0 ? dated : entries;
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
  // The last catalog of each host.
  private readonly catalogs = new Map<string, OceanCatalog>();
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

  private async write(work: (db: IDBDatabase) => Promise<void>): Promise<StoreOutcome> {
    if (!this.db) return 'unavailable';
    try {
      await work(this.db);
      return 'stored';
    } catch (error) {
      console.warn('[offline] storage', error);
      return failureOutcome(error);
    }
  }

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

  storeValueTile(url: string, bytes: ArrayBuffer, pin: Pinning = false): Promise<StoreOutcome> {
    const key = tileAddressKey(url);
    if (!key) return Promise.resolve('skipped');
    if (pin === false && key.z > MAX_UNPINNED_TILE_ZOOM) return Promise.resolve('skipped');
    return this.write((db) =>
      this.put(
        db,
        'tiles',
        {
          key: key.key,
          store: 'tiles',
          origin: key.origin,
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

  async storeOceanAnswer(url: string, body: unknown, pin: Pinning = false): Promise<StoreOutcome> {
    const parsed = answerKey(url);
    if (!parsed || parsed.kind === 'point') return 'skipped';
    const entry: CacheEntry = {
      key: parsed.key,
      store: 'docs',
      origin: parsed.origin,
      series: parsed.series,
      time: parsed.time,
      savedAt: this.now(),
      bytes: JSON.stringify(body)?.length ?? 0,
    };
    if (parsed.zoom !== undefined) entry.zoom = parsed.zoom;
    if (parsed.variant) entry.variant = parsed.variant;
    if (parsed.bbox) entry.bbox = parsed.bbox;
    const outcome = await this.write((db) => this.put(db, 'docs', entry, body, pin));
    if (outcome !== 'stored') return outcome;
    if (parsed.kind === 'catalog') this.catalogs.set(parsed.origin, body as OceanCatalog);
    else if (pin === false) await this.guarded(undefined, (db) => this.keepNewestDocs(db, parsed.series));
    return outcome;
  }

  // Pins the items already stored that `accept` takes (a trip download's fresh ones, which
  // it does not fetch again): they stay until that trip's last day like the ones it
  // fetched. Looked up and pinned in one transaction, so the keys returned are still
  // stored once the call ends, whatever a parallel trim did; the rest must be fetched.
  pinEntries(
    keys: Iterable<string>,
    pin: Exclude<Pinning, false>,
    accept: (entry: CacheEntry) => boolean = () => true,
  ): Promise<Set<string>> {
    return this.guarded(new Set<string>(), async (db) => {
      const tx = db.transaction('entries', 'readwrite');
      const done = finished(tx);
      const entries = tx.objectStore('entries');
      const pinned = new Set<string>();
      for (const key of new Set(keys)) {
        const read = entries.get(key);
        read.onsuccess = () => {
          const entry = read.result as CacheEntry | undefined;
          if (!entry || entry.origin === undefined || !accept(entry)) return;
          entries.put({ ...entry, ...mergedPinning(pin, entry) });
          pinned.add(key);
        };
      }
      await done;
      return pinned;
    });
  }

  private async keepNewestDocs(db: IDBDatabase, series: string): Promise<void> {
    await this.removeWhere(
      db,
      (entries) => entries.index('series').getAll(series),
      (all) =>
        all
          .filter((entry) => entry.store === 'docs' && !entry.pinned)
          .sort((a, b) => b.savedAt - a.savedAt)
          .slice(DOCS_PER_SERIES),
    );
    this.seriesMemory.delete(series);
  }

  // ---- reading ----

  private async readSeries(db: IDBDatabase, series: string): Promise<CacheEntry[]> {
    const tx = db.transaction('entries', 'readonly');
    const all = (await request(tx.objectStore('entries').index('series').getAll(series))) as CacheEntry[];
    return all.filter((entry) => entry.origin !== undefined);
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
      const usable = (e: CacheEntry | undefined): e is CacheEntry =>
        e !== undefined && e.origin !== undefined && accept(e);
      return new Set(found.filter(usable).map((e) => e.key));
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
        if (isCatalog(entry)) continue;
        usage.bytes += entry.bytes;
        usage[entry.store] += 1;
        if (entry.pinned && (usage.lastTrip === undefined || entry.savedAt > usage.lastTrip))
          usage.lastTrip = entry.savedAt;
      }
      return usage;
    });
  }

  // ---- lookups ----

  // The stored tile of the series at the wanted zoom or the closest ancestor up to 8
  // levels up, on the nearest day (without a wanted day, the local day) that has one: a
  // day stored only for another area never hides this one's.
  findValueTile(want: {
    series: string;
    time: string;
    z: number;
    x: number;
    y: number;
  }): Promise<FoundTile | undefined> {
    return this.guarded(undefined, async (db) => {
      const ancestors: { z: number; x: number; y: number }[] = [];
      for (let up = 0; up <= ANCESTOR_LEVELS && want.z - up >= 0; up++)
        ancestors.push({ z: want.z - up, x: Math.floor(want.x / 2 ** up), y: Math.floor(want.y / 2 ** up) });
      const covering = new Set(ancestors.map(({ z, x, y }) => `${z}/${x}/${y}`));
      const tiles = (await this.seriesEntries(db, want.series)).filter(
        (entry) => entry.store === 'tiles' && covering.has(entry.key.slice(entry.key.lastIndexOf('|') + 1)),
      );
      const day = nearestDay(tiles.map(entryDay), this.wantedDay(want.time));
      if (day === undefined) return undefined;
      const known = new Set(tiles.filter((entry) => entryDay(entry) === day).map((entry) => entry.key));
      for (const { z, x, y } of ancestors) {
        for (const time of [day, '']) {
          const key = tileKey(want.series, time, z, x, y);
          if (!known.has(key)) continue;
          const data = await this.read<ArrayBuffer>(db, 'tiles', key);
          if (isBuffer(data)) return { data, z, x, y, time: day };
        }
      }
      return undefined;
    });
  }

  private wantedDay(time: string | null | undefined): string {
    return time ? time.slice(0, 10) : localDay(this.now());
  }

  // The stored answer for a JSON request, or undefined.
  async cachedOceanAnswer(url: string): Promise<unknown> {
    return (await this.storedOceanAnswer(url))?.answer;
  }

  // The stored answer for a JSON request with the day it is for, or undefined.
  storedOceanAnswer(url: string): Promise<StoredAnswer | undefined> {
    const parsed = answerKey(url);
    if (!parsed) return Promise.resolve(undefined);
    return this.guarded<StoredAnswer | undefined>(undefined, async (db) => {
      const answer =
        parsed.kind === 'point'
          ? await this.pointAnswer(db, parsed)
          : parsed.kind === 'catalog'
            ? await this.storedCatalog(db, parsed.origin)
            : undefined;
      if (parsed.kind === 'point' || parsed.kind === 'catalog')
        return answer === undefined ? undefined : { answer, day: null };
      return this.storedDoc(db, parsed);
    });
  }

  private async storedCatalog(db: IDBDatabase, origin: string): Promise<OceanCatalog | undefined> {
    const known = this.catalogs.get(origin);
    if (known) return known;
    const stored = await this.read<OceanCatalog>(db, 'docs', catalogKey(origin));
    if (stored) this.catalogs.set(origin, stored);
    return stored;
  }

  // Lines and points only where they meet the wanted box (statistics hold for any box);
  // then the nearest day, what was asked for that day, and the same variant are
  // preferred among those: a preference never takes away the wanted area's answer.
  private async storedDoc(
    db: IDBDatabase,
    want: Omit<AnswerKey, 'key' | 'params' | 'origin'>,
  ): Promise<StoredAnswer | undefined> {
    const box = want.kind === 'stats' ? undefined : want.bbox;
    const docs = (await this.seriesEntries(db, want.series)).filter(
      (entry) => entry.store === 'docs' && (!box || !entry.bbox || boxesOverlap(entry.bbox, box)),
    );
    const day = nearestDay(docs.map(entryDay), this.wantedDay(want.time));
    if (day === undefined) return undefined;
    const ofDay = datedFirst(docs.filter((entry) => entryDay(entry) === day));
    if (want.kind === 'stats') {
      const newest = ofDay.reduce((a, b) => (b.savedAt > a.savedAt ? b : a));
      const answer = await this.read(db, 'docs', newest.key);
      return answer === undefined ? undefined : { answer, day };
    }
    const sameVariant = ofDay.filter((entry) => (entry.variant ?? '') === want.variant);
    const candidates = sameVariant.length > 0 ? sameVariant : ofDay;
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
    return { answer: merged, day };
  }

  private decodedTile(found: FoundTile, series: string): Promise<DecodedTile | null> {
    const key = tileKey(series, found.time, found.z, found.x, found.y);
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
    const catalog = await this.storedCatalog(db, want.origin);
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
      const series = tileSeries(want.origin, id, 'value', depth);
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
        Object.assign(
          entry,
          await this.nearestFlow(
            db,
            answerSeries(want.origin, 'samples', id, 'value', depth),
            time,
            lon,
            lat,
          ),
        );
      }
      values[id] = entry;
    }
    return { lat, lon, time, depth: depthText === '' ? null : Number(depthText), values };
  }

  private async nearestFlow(
    db: IDBDatabase,
    series: string,
    time: string | null,
    lon: number,
    lat: number,
  ): Promise<{ u?: number; v?: number; direction?: number }> {
    const samples = (
      await this.storedDoc(db, {
        kind: 'samples',
        series,
        time: (time ?? '').slice(0, 10),
        variant: '',
        zoom: POINT_ZOOM,
        bbox: [lon - 0.5, lat - 0.5, lon + 0.5, lat + 0.5],
      })
    )?.answer as OceanFeatureCollection | undefined;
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

  // Drops entries older than 240 hours (trip entries only once their trip is over) and
  // those stored before keys carried their host, then the oldest (never a catalog) while
  // more than 600 MiB are stored, down to 500 MiB.
  trimCache(now: number = this.now()): Promise<void> {
    return this.guarded(undefined, async (db) => {
      const removed = await this.removeWhere(
        db,
        (entries) => entries.index('savedAt').getAll(),
        (entries) => trimmed(entries, now),
      );
      if (removed.length > 0) this.notifyCacheChange();
    });
  }

  // ---- removing ----

  // Reads the entries and deletes the chosen ones with their data in one transaction: an
  // entry that a parallel download has just stored again or pinned is judged as it is
  // now, never deleted on an older reading of it.
  private async removeWhere(
    db: IDBDatabase,
    read: (entries: IDBObjectStore) => IDBRequest<unknown[]>,
    choose: (entries: CacheEntry[]) => CacheEntry[],
  ): Promise<CacheEntry[]> {
    const tx = db.transaction(['tiles', 'docs', 'entries'], 'readwrite');
    const done = finished(tx);
    const entries = tx.objectStore('entries');
    const removed: CacheEntry[] = [];
    const listing = read(entries);
    listing.onsuccess = () => {
      for (const entry of choose(listing.result as CacheEntry[])) {
        if (entry.store === 'tiles' || entry.store === 'docs') tx.objectStore(entry.store).delete(entry.key);
        entries.delete(entry.key);
        removed.push(entry);
      }
    };
    await done;
    return removed;
  }

  clearOfflineCache(): Promise<void> {
    return this.guarded(undefined, async (db) => {
      await this.removeWhere(
        db,
        (entries) => entries.getAll(),
        (all) => all.filter((entry) => !isCatalog(entry)),
      );
      this.notifyCacheChange();
    });
  }
}

// What a trim removes of the entries, oldest first.
function trimmed(entries: CacheEntry[], now: number): CacheEntry[] {
  const today = localDay(now);
  const removed: CacheEntry[] = [];
  const kept: CacheEntry[] = [];
  for (const entry of entries) {
    const tripGoesOn = entry.pinned === true && entry.tripEnd !== undefined && entry.tripEnd >= today;
    const tooOld = now - entry.savedAt > MAX_AGE_MS && !tripGoesOn;
    (tooOld || entry.origin === undefined ? removed : kept).push(entry);
  }
  let bytes = kept.reduce((sum, entry) => sum + entry.bytes, 0);
  if (bytes > TRIM_ABOVE_BYTES) {
    for (const entry of kept) {
      if (bytes <= TRIM_TO_BYTES) break;
      if (isCatalog(entry)) continue;
      removed.push(entry);
      bytes -= entry.bytes;
    }
  }
  return removed;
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
