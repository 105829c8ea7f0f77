// The ocean layer engine: draws the ocean stack on the map with one handler per
// instance, keeps all ocean layers in order below the basemap's labels, tracks loading
// and errors per instance, caches statistics, and answers point and auto-filter
// questions for the panel.
import type { Map as MapLibreMap, MapSourceDataEvent } from 'maplibre-gl';

import { watchDayTurn } from '../../dayTurn';
import { localDayOf } from '../../mapDay';
import { automaticRange } from '../colourScales';
import { failureWord, hostDetail, TOKEN_NOT_TAKEN } from '../hostAnswer';
import { isMultiDepth } from '../layerDepth';
import { onNetworkBack, type BackCause } from '../networkState';
import { fetchContours, fetchPoint, fetchSamples, fetchStats } from '../oceanClient';
import { earliestDay, onServedChange } from '../servedDays';
import type { OceanCatalog, OceanLayerSpec, PointAnswer, PointValue } from '../types';
import { ContourHandler } from './contourLayer';
import { layerViewOf } from './layerView';
import { DATA_PART, FILTER_PART, LayerFailures, tilesPart } from './layerFailures';
import { erroredTiles, isAbortError, sourceLoaded, tilesOnTheirWay, viewportOf } from './mapUtils';
import { ENGINE_PREFIX, findAnchor, placeBelowAnchor, wantedOrder } from './ordering';
import {
  addArrowImage,
  addOverlays,
  coastlineLayer,
  COASTLINE,
  drawReference,
  overlaysPresent,
  placeDarkWater,
  removeArrowImage,
  removeOverlays,
  showCoastline,
  type Reference,
} from './overlays';
import { PointHandler } from './pointLayer';
import { ShadedFieldHandler } from './shadedField';
import { StatsCache } from './statsCache';
import type {
  ColourScale,
  EngineEventName,
  EngineEvents,
  EngineLayer,
  EngineView,
  HandlerContext,
  HandlerFactory,
  LayerHandler,
  LayerFailure,
  LayerInstance,
  OceanDataClient,
} from './types';

export const MOVE_REFRESH_MS = 250;
export const COMPANION_SUFFIX = '~values';
const DEFAULT_FONT = ['Noto Sans Regular'];
const REDUCED_MOTION = '(prefers-reduced-motion: reduce)';

export interface OceanEngineOptions {
  catalog: OceanCatalog;
  tileSize?: number;
  beforeId?: string;
  // The map-data requests (tests hand in a fake).
  client?: OceanDataClient;
  // The flow-particle handler; without one, particles are drawn as arrows.
  particles?: HandlerFactory;
  // The reduced-motion preference (tests hand in their own).
  reducedMotion?: MediaQueryList | null;
  // Reads the clock whenever the local day may have turned; returns the stop.
  dayTurn?: (check: (now: Date) => void) => () => void;
}

export interface SampleAnswer extends PointAnswer {
  // Each instance's value in its own group's answer, by uid.
  entries: Record<string, PointValue>;
}

type Kind = 'shaded' | 'contour' | 'point' | 'particles' | 'particle-arrows' | 'companion';
type Listener = (payload: never) => void;

export const defaultClient: OceanDataClient = {
  stats: (layerId, where, opts, signal) => fetchStats(layerId, where, opts, signal),
  point: (lat, lon, layers, opts, signal) => fetchPoint(lat, lon, layers, opts, signal),
  contours: (layerId, opts, signal) => fetchContours(layerId, opts, signal),
  samples: (layerId, opts, signal) => fetchSamples(layerId, opts, signal),
};

function deviceTileSize(): number {
  return (typeof window !== 'undefined' ? window.devicePixelRatio || 1 : 1) >= 1.5 ? 512 : 256;
}

function reducedMotionQuery(): MediaQueryList | null {
  return typeof window !== 'undefined' && typeof window.matchMedia === 'function'
    ? window.matchMedia(REDUCED_MOTION)
    : null;
}

function messageOf(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  try {
    return JSON.stringify(error);
  } catch {
    return String(error);
  }
}

export class OceanEngine {
  readonly tileSize: number;
  private readonly handlers = new Map<string, LayerHandler>();
  private readonly kinds = new Map<string, Kind>();
  private stack: LayerInstance[] = [];
  private viewState: EngineView = {};
  private readonly listeners = new Map<EngineEventName, Set<Listener>>();
  private readonly reasons = new Map<string, Set<string>>();
  // What each instance could not draw, and what its row was told of it.
  private readonly failures = new LayerFailures();
  private readonly sources = new Map<string, string>();
  private readonly statsCache: StatsCache;
  private readonly specs: Map<string, OceanLayerSpec>;
  private readonly client: OceanDataClient;
  private reference: { position: Reference | null; radiusKm: number } = { position: null, radiusKm: 10 };
  private readonly motion: MediaQueryList | null;
  private attached = false;
  private destroyed = false;
  private anchorCache: string | undefined;
  // The basemap's coast lines hidden under a colour field (see showCoastline).
  private readonly hiddenCoasts = new Set<string>();
  private fontCache: string[] | undefined;
  private moveTimer: ReturnType<typeof setTimeout> | null = null;
  private styleFrame: number | null = null;
  private readonly context: HandlerContext;
  // The store's day last announced per instance (null: none).
  private readonly served = new Map<string, string | null>();
  private servedQueued = false;
  private today: string | undefined;
  private readonly stops: (() => void)[] = [];

  constructor(
    private readonly map: MapLibreMap,
    private readonly options: OceanEngineOptions,
  ) {
    this.specs = new Map(options.catalog.layers.map((l) => [l.id, l]));
    this.tileSize = options.tileSize ?? deviceTileSize();
    this.client = options.client ?? defaultClient;
    this.statsCache = new StatsCache((layerId, where, opts, signal) =>
      this.client.stats(layerId, where, opts, signal),
    );
    this.motion = options.reducedMotion === undefined ? reducedMotionQuery() : options.reducedMotion;
    this.context = this.makeContext();
    map.on('style.load', this.onStyleLoad);
    map.on('styledata', this.onStyleData);
    map.on('moveend', this.onMoveEnd);
    map.on('sourcedataloading', this.onSourceDataLoading);
    map.on('sourcedata', this.onSourceData);
    map.on('idle', this.onIdle);
    map.on('error', this.onError);
    this.motion?.addEventListener('change', this.onMotionChange);
    this.stops.push(
      onServedChange(() => this.queueServed()),
      onNetworkBack(this.onNetworkBack),
      (options.dayTurn ?? watchDayTurn)(this.onDayRead),
    );
    if (this.styleHasLayers()) this.attach();
  }

  // ---- public interface ----

  setView(view: { time?: string | null; depth?: number | null }): void {
    if (this.destroyed) return;
    const next: EngineView = {};
    if (view.time) next.time = view.time;
    if (view.depth !== null && view.depth !== undefined && Number.isFinite(view.depth))
      next.depth = view.depth;
    if (next.time === this.viewState.time && next.depth === this.viewState.depth) return;
    this.viewState = next;
    if (this.attached) for (const handler of this.handlers.values()) handler.viewSet();
    this.announceServed();
  }

  setLayers(instances: readonly LayerInstance[]): void {
    if (this.destroyed) return;
    const wasShown = new Map(this.stack.map((i) => [i.uid, i.visible !== false]));
    const seen = new Set<string>();
    this.stack = [];
    for (const instance of instances) {
      if (!instance || typeof instance.uid !== 'string' || !instance.uid || seen.has(instance.uid)) continue;
      seen.add(instance.uid);
      this.stack.push({ ...instance });
    }
    // A layer hidden or shown again starts anew: what it could not draw before is asked
    // for as it is shown (the map library drops a hidden source's failed tiles), and a
    // failure then is told anew.
    for (const instance of this.stack) {
      const before = wasShown.get(instance.uid);
      if (before === undefined || before === (instance.visible !== false)) continue;
      this.failures.forget(instance.uid);
      this.failures.forget(instance.uid + COMPANION_SUFFIX);
    }
    if (this.attached) this.synchronise();
    else this.reviewRows();
  }

  on<K extends EngineEventName>(event: K, listener: (payload: EngineEvents[K]) => void): () => void {
    let set = this.listeners.get(event);
    if (!set) this.listeners.set(event, (set = new Set()));
    set.add(listener as Listener);
    return () => set.delete(listener as Listener);
  }

  showReference(lngLat: Reference | null | undefined, radiusKm = 10): void {
    if (this.destroyed) return;
    this.reference = { position: lngLat ? { lng: lngLat.lng, lat: lngLat.lat } : null, radiusKm };
    if (this.attached) drawReference(this.map, this.reference.position, radiusKm);
  }

  async sampleAt(lngLat: Reference, signal?: AbortSignal): Promise<SampleAnswer> {
    const view = this.viewState;
    const groups = new Map<string, { depth?: number; instances: LayerInstance[] }>();
    for (const instance of this.stack) {
      const spec = this.specs.get(instance.layerId);
      if (instance.visible === false || !spec?.available) continue;
      const depth = isMultiDepth(spec) ? (layerViewOf(spec, instance, view).depth ?? undefined) : view.depth;
      const key = depth === undefined ? '' : String(depth);
      let group = groups.get(key);
      if (!group) groups.set(key, (group = { depth, instances: [] }));
      group.instances.push(instance);
    }
    const empty: SampleAnswer = {
      lat: lngLat.lat,
      lon: lngLat.lng,
      time: view.time ?? null,
      depth: view.depth ?? null,
      values: {},
      entries: {},
    };
    if (!groups.size) return empty;
    const keys = [...groups.keys()];
    const answers = await Promise.all(
      keys.map((key) => {
        const group = groups.get(key)!;
        const layers = [...new Set(group.instances.map((i) => i.layerId))];
        return this.client
          .point(lngLat.lat, lngLat.lng, layers, { time: view.time, depth: group.depth }, signal)
          .catch((error: unknown) => {
            if (isAbortError(error) || signal?.aborted) throw error;
            return null;
          });
      }),
    );
    const viewKey = view.depth === undefined ? '' : String(view.depth);
    const base = answers[keys.indexOf(viewKey)] ?? answers.find((a) => a) ?? empty;
    const result: SampleAnswer = { ...base, values: {}, entries: {} };
    keys.forEach((key, k) => {
      const answer = answers[k];
      if (!answer) return;
      for (const [layerId, value] of Object.entries(answer.values ?? {}))
        if (!(layerId in result.values)) result.values[layerId] = value;
      for (const instance of groups.get(key)!.instances) {
        const value = answer.values?.[instance.layerId];
        if (value) result.entries[instance.uid] = { ...value, depth: value.depth ?? answer.depth ?? null };
      }
    });
    return result;
  }

  async autoFilter(lngLat: Reference, radiusKm = 10): Promise<Record<string, [number, number]>> {
    const out: Record<string, [number, number]> = {};
    const candidates = this.stack.filter(
      (i) =>
        i.visible !== false &&
        (i.presentation === 'color' || i.presentation === 'footprint') &&
        this.specs.get(i.layerId)?.available,
    );
    await Promise.all(
      candidates.map(async (instance) => {
        const spec = this.specs.get(instance.layerId)!;
        const view = layerViewOf(spec, instance, this.viewState);
        try {
          const stats = await this.statsCache.get(
            instance.layerId,
            { lat: lngLat.lat, lon: lngLat.lng, radiusKm },
            { time: view.time ?? undefined, depth: view.depth ?? undefined },
          );
          const range = automaticRange(spec, stats);
          if (range) out[instance.uid] = range;
          this.drawn(instance.uid, FILTER_PART);
        } catch (error) {
          this.fail(instance.uid, error, undefined, FILTER_PART);
        }
      }),
    );
    return out;
  }

  destroy(): void {
    if (this.destroyed) return;
    this.destroyed = true;
    const map = this.map;
    map.off('style.load', this.onStyleLoad);
    map.off('styledata', this.onStyleData);
    map.off('moveend', this.onMoveEnd);
    map.off('sourcedataloading', this.onSourceDataLoading);
    map.off('sourcedata', this.onSourceData);
    map.off('idle', this.onIdle);
    map.off('error', this.onError);
    this.motion?.removeEventListener('change', this.onMotionChange);
    for (const stop of this.stops.splice(0)) stop();
    if (this.moveTimer !== null) clearTimeout(this.moveTimer);
    if (this.styleFrame !== null) cancelAnimationFrame(this.styleFrame);
    for (const handler of this.handlers.values()) this.safely(() => handler.detach());
    this.safely(() => showCoastline(map, false, this.hiddenCoasts));
    this.safely(() => removeOverlays(map));
    removeArrowImage(map);
    this.handlers.clear();
    this.kinds.clear();
    this.reasons.clear();
    this.failures.clear();
    this.sources.clear();
    this.listeners.clear();
    this.statsCache.clear();
    this.stack = [];
    this.attached = false;
  }

  // ---- for the panel, the legends and tests ----

  colorScaleOf(layerId: string): ColourScale | undefined {
    let first: ColourScale | undefined;
    for (const instance of this.stack) {
      if (instance.layerId !== layerId || instance.presentation !== 'color') continue;
      const scale = this.handlers.get(instance.uid)?.colorScale?.();
      if (!scale) continue;
      const { visible, ...rest } = scale;
      if (visible) return rest;
      first ??= rest;
    }
    return first;
  }

  isLoading(uid: string): boolean {
    return (this.reasons.get(uid)?.size ?? 0) > 0;
  }

  handlerOf(uid: string): LayerHandler | undefined {
    return this.handlers.get(uid);
  }

  // ---- handler context ----

  private makeContext(): HandlerContext {
    return {
      map: this.map,
      client: this.client,
      catalog: this.options.catalog,
      tileSize: this.tileSize,
      textFont: () => this.textFont(),
      view: () => this.viewState,
      viewport: () => viewportOf(this.map),
      zoom: () => this.map.getZoom(),
      colorScaleOf: (layerId) => this.colorScaleOf(layerId),
      colorScaleChanged: (layerId) => this.announceColourScale(layerId),
      emit: (event, payload) => this.emit(event, payload),
      setLoading: (uid, reason, on) => this.setLoading(uid, reason, on),
      fail: (uid, error, part) => this.fail(uid, error, undefined, part),
      drawn: (uid, part) => this.drawn(uid, part),
      unwanted: (uid, part) => this.unwanted(uid, part),
      stats: (layerId, where, params, signal) => this.statsCache.get(layerId, where, params, signal),
      addLayer: (layer) => this.addLayer(layer),
      reorder: () => this.reorder(),
      registerSource: (sourceId, uid) => this.sources.set(sourceId, uid),
      unregisterSource: (sourceId) => {
        const uid = this.sources.get(sourceId);
        this.sources.delete(sourceId);
        if (uid === undefined) return;
        this.setLoading(uid, `tiles:${sourceId}`, false);
        // Its failed tiles went with it.
        this.unwanted(uid, tilesPart(sourceId));
      },
      drawnChanged: () => this.queueServed(),
    };
  }

  private emit<K extends EngineEventName>(event: K, payload: EngineEvents[K]): void {
    for (const listener of [...(this.listeners.get(event) ?? [])]) {
      try {
        (listener as (p: EngineEvents[K]) => void)(payload);
      } catch (error) {
        console.error('[ocean] listener failed', error);
      }
    }
  }

  private setLoading(uid: string, reason: string, on: boolean): void {
    let set = this.reasons.get(uid);
    const before = (set?.size ?? 0) > 0;
    if (on) {
      if (!set) this.reasons.set(uid, (set = new Set()));
      set.add(reason);
    } else {
      set?.delete(reason);
      if (set && !set.size) this.reasons.delete(uid);
    }
    const after = (this.reasons.get(uid)?.size ?? 0) > 0;
    if (before === after) return;
    if (after && !this.handlers.has(uid)) return;
    this.emit('loading', { uid, loading: after });
  }

  private fail(uid: string, error: unknown, failure?: LayerFailure, part = DATA_PART): void {
    if (isAbortError(error)) return;
    const message = messageOf(error);
    const said = failure ?? this.failureOf(uid, error, message);
    const tokenRefused = said.reason === 'host' && said.status === TOKEN_NOT_TAKEN;
    const waitsFor = tokenRefused ? 'token' : failureWord(error) !== null ? 'host' : null;
    this.failures.note(uid, part, waitsFor, { message, failure: said });
    this.review(uid);
  }

  // A request of the map-data host that failed is said in the UI language by the kind the
  // one reading of its answer gave it, the host's own words kept; its words and the
  // browser's stay in the message.
  private failureOf(uid: string, error: unknown, message: string): LayerFailure {
    const layerId = this.ownerOf(uid)?.layerId;
    const word = failureWord(error);
    const detail = hostDetail(error);
    if ((word === 'refused' || word === 'failing') && detail !== null) {
      const status = (error as { status?: unknown }).status;
      return { reason: 'host', layerId, word, detail, ...(typeof status === 'number' && { status }) };
    }
    if (word !== null) return { reason: 'link', layerId };
    return { reason: 'other', detail: message };
  }

  private ownerOf(uid: string): LayerInstance | undefined {
    return this.stack.find((i) => i.uid === uid || i.uid + COMPANION_SUFFIX === uid);
  }

  // `part` of `uid` draws again (an answer applied, statistics taken): the layer draws.
  private drawn(uid: string, part = DATA_PART): void {
    if (!this.failures.has(uid)) return;
    this.failures.drop(uid, part);
    this.failures.drew(uid);
    this.review(uid);
  }

  // Nothing will ask for `part` of `uid` again (a source of failed tiles gone, statistics
  // or points no longer wanted): it is not missing.
  private unwanted(uid: string, part = DATA_PART): void {
    if (!this.failures.has(uid)) return;
    this.failures.drop(uid, part);
    this.review(uid);
  }

  // Tells `uid`'s row what it is to show now, when that changed: a failure while part of
  // the instance is missing (and whether the rest draws), else nothing.
  private review(uid: string): void {
    const owner = this.ownerOf(uid);
    const change = this.failures.review(uid, {
      shown: owner !== undefined && owner.visible !== false,
      draws: () => this.handlerDraws(uid),
    });
    if (change?.kind === 'error') this.emit('error', change.event);
    else if (change?.kind === 'recovered') this.emit('recovered', { uid });
  }

  private reviewRows(): void {
    for (const uid of this.failures.uids()) this.review(uid);
  }

  private handlerDraws(uid: string): boolean {
    const handler = this.handlers.get(uid);
    if (!handler) return false;
    try {
      return handler.drawsData ? handler.drawsData() : true;
    } catch (error) {
      console.warn('[ocean] map update failed', error);
      return false;
    }
  }

  // The failed tiles of `uid` that the map no longer holds (the view left them, or their
  // source is no longer drawn) are missing no more. Those asked again
  // (`refreshFailedTiles`) are missing until they draw: read from the tiles' own state,
  // since the map library calls the source loaded from their failure until it adds a tile.
  private reviewTiles(uid: string): void {
    for (const sourceId of this.failures.tileSources(uid))
      if (erroredTiles(this.map, sourceId) === 0 && tilesOnTheirWay(this.map, sourceId) === 0)
        this.failures.drop(uid, tilesPart(sourceId));
    this.review(uid);
  }

  private announceColourScale(layerId: string): void {
    for (const handler of this.handlers.values()) this.safely(() => handler.colorScaleChanged(layerId));
  }

  private textFont(): string[] {
    if (this.fontCache) return this.fontCache;
    for (const layer of this.map.getStyle()?.layers ?? []) {
      if (layer.type !== 'symbol' || layer.id.startsWith(ENGINE_PREFIX)) continue;
      const font = (layer.layout as Record<string, unknown> | undefined)?.['text-font'];
      if (Array.isArray(font) && font.length && font.every((f) => typeof f === 'string')) {
        this.fontCache = font as string[];
        return this.fontCache;
      }
    }
    this.fontCache = DEFAULT_FONT;
    return this.fontCache;
  }

  private anchor(): string | undefined {
    const before = this.options.beforeId;
    if (before && this.map.getLayer(before)) return before;
    this.anchorCache = findAnchor(this.map, this.anchorCache);
    return this.anchorCache;
  }

  private addLayer(layer: EngineLayer): void {
    this.map.addLayer(layer as Parameters<MapLibreMap['addLayer']>[0], this.anchor());
  }

  // ---- attaching and synchronising ----

  private styleHasLayers(): boolean {
    try {
      return (this.map.getStyle()?.layers?.length ?? 0) > 0;
    } catch {
      return false;
    }
  }

  private attach(): void {
    this.attached = true;
    // A new style brings its own coast lines, shown as it says.
    this.hiddenCoasts.clear();
    this.anchorCache = undefined;
    this.fontCache = undefined;
    this.safely(() => placeDarkWater(this.map));
    this.safely(() => addArrowImage(this.map));
    this.safely(() => addOverlays(this.map));
    this.safely(() => drawReference(this.map, this.reference.position, this.reference.radiusKm));
    for (const uid of [...this.handlers.keys()]) this.dropHandler(uid);
    this.synchronise();
  }

  private kindOf(presentation: string): Kind {
    if (presentation === 'isoline') return 'contour';
    if (presentation === 'arrow' || presentation === 'value') return 'point';
    if (presentation === 'particles')
      return this.options.particles && !this.motion?.matches ? 'particles' : 'particle-arrows';
    return 'shaded';
  }

  private create(kind: Kind, instance: LayerInstance, spec: OceanLayerSpec): LayerHandler {
    switch (kind) {
      case 'contour':
        return new ContourHandler(this.context, instance, spec);
      case 'point':
        return new PointHandler(this.context, instance, spec, {
          mode: instance.presentation === 'value' ? 'value' : 'arrow',
        });
      case 'particles':
        return this.options.particles!(this.context, instance, spec);
      case 'particle-arrows':
        return new PointHandler(this.context, instance, spec, { mode: 'arrow' });
      case 'companion':
        return new PointHandler(this.context, instance, spec, { mode: 'value', companion: true });
      default:
        return new ShadedFieldHandler(this.context, instance, spec);
    }
  }

  private place(uid: string, kind: Kind, instance: LayerInstance, spec: OceanLayerSpec): void {
    const existing = this.handlers.get(uid);
    if (
      existing &&
      this.kinds.get(uid) === kind &&
      existing.presentation === instance.presentation &&
      existing.layerId === instance.layerId
    ) {
      this.safely(() => existing.update(instance));
      return;
    }
    if (existing) this.dropHandler(uid);
    const handler = this.create(kind, instance, spec);
    this.handlers.set(uid, handler);
    this.kinds.set(uid, kind);
    this.safely(() => handler.attach(), uid);
  }

  private synchronise(): void {
    const wanted = new Set<string>();
    // Told once the handlers no longer wanted are dropped, which forgets what they failed.
    const unusable: [string, string, LayerFailure][] = [];
    for (const instance of this.stack) {
      const spec = this.specs.get(instance.layerId);
      if (!spec) {
        unusable.push([
          instance.uid,
          `Unknown ocean layer "${instance.layerId}"`,
          { reason: 'unknown-layer', layerId: instance.layerId },
        ]);
        continue;
      }
      if (!spec.available) {
        unusable.push([
          instance.uid,
          `${spec.label?.en ?? spec.id}: no data available`,
          { reason: 'no-data', layerId: spec.id },
        ]);
        continue;
      }
      wanted.add(instance.uid);
      this.place(instance.uid, this.kindOf(instance.presentation), instance, spec);
      if (instance.presentation === 'color' && instance.zoomValues !== false) {
        const uid = instance.uid + COMPANION_SUFFIX;
        wanted.add(uid);
        this.place(
          uid,
          'companion',
          {
            uid,
            layerId: instance.layerId,
            presentation: 'value',
            visible: instance.visible,
            depth: instance.depth,
            opacity: 1,
            density: 3,
          },
          spec,
        );
      }
    }
    for (const uid of [...this.handlers.keys()]) if (!wanted.has(uid)) this.dropHandler(uid);
    for (const [uid, message, failure] of unusable) this.fail(uid, message, failure, 'layer');
    const inStack = new Set(this.stack.map((i) => i.uid));
    for (const uid of this.failures.uids()) if (!this.ownerOf(uid)) this.failures.forget(uid);
    this.reviewRows();
    for (const uid of [...this.served.keys()]) if (!inStack.has(uid)) this.served.delete(uid);
    this.announceServed();
    this.reorder();
    for (const layerId of new Set(this.stack.map((i) => i.layerId))) this.announceColourScale(layerId);
  }

  private dropHandler(uid: string): void {
    const handler = this.handlers.get(uid);
    if (!handler) return;
    this.safely(() => handler.detach());
    this.handlers.delete(uid);
    this.kinds.delete(uid);
    // What the handler could not draw went with it; one in its place starts anew.
    this.failures.forget(uid);
    this.review(uid);
    for (const [sourceId, owner] of [...this.sources]) if (owner === uid) this.sources.delete(sourceId);
    if (this.reasons.has(uid)) {
      this.reasons.delete(uid);
      this.emit('loading', { uid, loading: false });
    }
  }

  private reorder(): void {
    if (!this.attached) return;
    const lower: string[] = [];
    const upper: string[] = [];
    const companions: string[] = [];
    let field = false;
    for (const instance of this.stack) {
      const handler = this.handlers.get(instance.uid);
      if (handler) {
        const filled = this.kinds.get(instance.uid) === 'shaded' && instance.presentation !== 'front';
        (filled ? lower : upper).push(...handler.layerIds());
        if (filled && instance.visible !== false) field = true;
      }
      const companion = this.handlers.get(instance.uid + COMPANION_SUFFIX);
      if (companion) companions.push(...companion.layerIds());
    }
    if (field && !this.map.getLayer(COASTLINE)) {
      const coastline = coastlineLayer(this.map);
      if (coastline) this.addLayer(coastline as EngineLayer);
    }
    showCoastline(this.map, field, this.hiddenCoasts);
    placeBelowAnchor(this.map, wantedOrder(this.map, lower, [...upper, ...companions]), this.anchor());
  }

  // ---- map events ----

  private onStyleLoad = (): void => {
    if (this.destroyed) return;
    this.safely(() => this.attach());
  };

  private onStyleData = (): void => {
    if (this.styleFrame !== null || this.destroyed) return;
    this.styleFrame = requestAnimationFrame(() => {
      this.styleFrame = null;
      if (this.destroyed || !this.styleHasLayers()) return;
      try {
        if (!this.attached || !overlaysPresent(this.map)) {
          this.attach();
          return;
        }
        if (this.anchorCache && !this.map.getLayer(this.anchorCache)) this.anchorCache = undefined;
        placeDarkWater(this.map);
        this.reorder();
      } catch (error) {
        console.warn('[ocean] style update', error);
      }
    });
  };

  private onMoveEnd = (): void => {
    if (this.moveTimer !== null) clearTimeout(this.moveTimer);
    this.moveTimer = setTimeout(() => {
      this.moveTimer = null;
      if (this.destroyed || !this.attached) return;
      for (const handler of this.handlers.values()) this.safely(() => handler.refresh(false));
    }, MOVE_REFRESH_MS);
  };

  private onSourceDataLoading = (event: MapSourceDataEvent): void => {
    const uid = this.sources.get(event.sourceId);
    if (uid !== undefined && event.tile) this.setLoading(uid, `tiles:${event.sourceId}`, true);
  };

  private onSourceData = (event: MapSourceDataEvent): void => {
    const uid = this.sources.get(event.sourceId);
    if (uid === undefined) return;
    // A tile came: the layer draws.
    if (event.tile) this.failures.drew(uid);
    // Tiles came or went: a field with failed tiles may have lost them, or draw the rest.
    if (this.failures.has(uid)) this.reviewTiles(uid);
    this.clearLoadedTiles();
    this.queueServed();
  };

  private onIdle = (): void => {
    for (const uid of this.failures.uids()) this.reviewTiles(uid);
    this.clearLoadedTiles();
    this.queueServed();
  };

  // A tile's failure comes as it was thrown by the value-tile protocol, with the word of
  // the host's answer; the terrain's depth tiles, which the map library fetches itself,
  // fail with a status alone.
  private onError = (event: { sourceId?: string; error?: { status?: number; message?: string } }): void => {
    const uid = event.sourceId === undefined ? undefined : this.sources.get(event.sourceId);
    if (uid === undefined) return;
    const error = event.error;
    if (isAbortError(error)) return;
    const owner = this.ownerOf(uid);
    const label = (owner && this.specs.get(owner.layerId)?.label?.en) || uid;
    const status = typeof error?.status === 'number' ? error.status : undefined;
    const said = error?.message ?? messageOf(error);
    const message = `${label}: tile request failed${status === undefined ? '' : ` (HTTP ${status})`}: ${said}`;
    const failure = failureWord(error)
      ? this.failureOf(uid, error, said)
      : { reason: 'tiles' as const, layerId: owner?.layerId, status };
    this.fail(uid, message, failure, tilesPart(event.sourceId!));
    this.clearLoadedTiles();
  };

  private clearLoadedTiles(): void {
    for (const [sourceId, uid] of [...this.sources])
      if (sourceLoaded(this.map, sourceId)) this.setLoading(uid, `tiles:${sourceId}`, false);
  }

  // ---- the day of the data drawn ----

  private storeDayOf(handler: LayerHandler | undefined): string | undefined {
    if (!handler) return undefined;
    try {
      return handler.storeDay();
    } catch (error) {
      console.warn('[ocean] map update failed', error);
      return undefined;
    }
  }

  // Reads again what each instance draws once the current step is over: tiles come and
  // go in bursts.
  private queueServed(): void {
    if (this.servedQueued || this.destroyed) return;
    this.servedQueued = true;
    queueMicrotask(() => {
      this.servedQueued = false;
      this.announceServed();
    });
  }

  // Tells for each instance of a timed layer the day of the offline store's data among
  // what it draws, whenever it changes.
  private announceServed(): void {
    if (this.destroyed) return;
    for (const instance of this.stack) {
      const timed = (this.specs.get(instance.layerId)?.times?.length ?? 0) > 0;
      // What the instance draws: its own data and its value labels'.
      const own = this.storeDayOf(this.handlers.get(instance.uid));
      const labels = this.storeDayOf(this.handlers.get(instance.uid + COMPANION_SUFFIX));
      const day = timed ? (earliestDay([own, labels]) ?? null) : null;
      if ((this.served.get(instance.uid) ?? null) === day) continue;
      this.served.set(instance.uid, day);
      this.emit('served', { uid: instance.uid, day });
    }
  }

  private reload(handler: LayerHandler): void {
    this.safely(() => (handler.reload ? handler.reload() : handler.refresh(true)));
  }

  private heldFromStore(handler: LayerHandler): boolean {
    try {
      return handler.heldFromStore ? handler.heldFromStore() : handler.storeDay() !== undefined;
    } catch (error) {
      console.warn('[ocean] map update failed', error);
      return false;
    }
  }

  private heldForToken(handler: LayerHandler): boolean {
    try {
      return handler.heldForToken?.() ?? false;
    } catch (error) {
      console.warn('[ocean] map update failed', error);
      return false;
    }
  }

  // The host answers again: every handler showing what the store stood in for, drawn now
  // or kept by the map out of sight, and every one with a part it could not draw for want
  // of the host's data (a tile the host answered 500 beside others that drew) asks for it
  // anew. A data token arriving asks only for what the host refused for want of one (its
  // 401), stored or not. Read before the answer that says so is taken (it may be one of
  // theirs), and asked once the current step is over. Its row keeps what it says until
  // the part draws.
  private onNetworkBack = (cause: BackCause): void => {
    if (this.destroyed || !this.attached) return;
    const stale = [...this.handlers.values()].filter(
      (handler) =>
        (this.failures.waitsFor(handler.uid, cause) && this.ownerOf(handler.uid)?.visible !== false) ||
        (cause === 'host' ? this.heldFromStore(handler) : this.heldForToken(handler)),
    );
    if (stale.length === 0) return;
    queueMicrotask(() => {
      if (this.destroyed || !this.attached) return;
      for (const handler of stale) if (this.handlers.get(handler.uid) === handler) this.reload(handler);
    });
  };

  // Without a map date the layers show the host's latest day, or the store's nearest to
  // the local day: once that day turns, every timed layer is asked for again.
  private onDayRead = (now: Date): void => {
    const day = localDayOf(now);
    const turned = this.today !== undefined && this.today !== day;
    this.today = day;
    if (!turned || this.destroyed || !this.attached || this.viewState.time) return;
    for (const handler of [...this.handlers.values()])
      if ((this.specs.get(handler.layerId)?.times?.length ?? 0) > 0) this.reload(handler);
  };

  private onMotionChange = (): void => {
    if (this.destroyed) return;
    for (const instance of this.stack)
      if (instance.presentation === 'particles') this.dropHandler(instance.uid);
    if (this.attached) this.synchronise();
  };

  // A failing handler must not take the rest of the stack with it.
  private safely(run: () => void, uid?: string): void {
    try {
      run();
    } catch (error) {
      if (uid !== undefined) this.fail(uid, error, undefined, 'handler');
      else console.warn('[ocean] map update failed', error);
    }
  }
}
