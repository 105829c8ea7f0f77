// A colour field, footprint or front: value tiles coloured by the page through the
// `oceanvalue` protocol. A new ramp, day or depth goes into a second slot above the
// shown one, which stays until the new tiles are there, so the sea never blanks.
import type { Map as MapLibreMap, MapSourceDataEvent } from 'maplibre-gl';

import {
  automaticRange,
  effectiveRangeMode,
  equalisedStops,
  frontLevels,
  hiddenRamp,
  makeColourRamp,
  makeFootprintRamp,
  makeFrontRamp,
  pivotOf,
  transferOf,
  transferredRange,
  type Range,
  type Ramp,
} from '../colourScales';
import { standsInForToken, storeDayOf } from '../oceanClient';
import { oceanTileUrl, splitOceanTileUrl } from '../oceanProtocol';
import { earliestDay, storeDaysOf, storeStandsInForToken, tileStoreDay } from '../servedDays';
import { demTileUrl, valuesTileUrl, type Bbox, type LayerView } from '../oceanUrls';
import type { OceanLayerSpec, OceanStats, PaletteStop } from '../types';
import {
  DEFAULT_FOOTPRINT_COLOR,
  DEFAULT_FRONT_COLOR,
  opacityOf,
  paletteStops,
  rangeOrDefault,
} from './instanceColours';
import { STATS_PART } from './layerFailures';
import { layerViewOf } from './layerView';
import { setVisible } from '../../overlays/layerVisibility';
import {
  boxContains,
  clipBox,
  drawnTiles,
  isAbortError,
  PropertyMemo,
  refreshFailedTiles,
  removeLayer,
  removeSource,
  sourceLoaded,
} from './mapUtils';
import type { ColourScale, HandlerContext, LayerHandler, LayerInstance } from './types';

export const SWAP_FALLBACK_MS = 8000;
// How long a new colour field waits for its first statistics before it is drawn in its
// default range (and coloured again once they come).
export const FIRST_STATS_WAIT_MS = 1500;
const DEM_MAX_ZOOM = 12;

interface Slot {
  sourceId: string;
  layerId: string;
  url: string;
  // The value tiles' address template behind the coloured tiles.
  valueUrl: string;
  delivered: boolean;
}

const same = (a: unknown, b: unknown) => JSON.stringify(a) === JSON.stringify(b);

export class ShadedFieldHandler implements LayerHandler {
  readonly uid: string;
  readonly presentation: string;
  readonly layerId: string;
  private instance: LayerInstance;
  private current: Slot | null = null;
  private pending: Slot | null = null;
  private shade: { sourceId: string; layerId: string } | null = null;
  private autoRange: Range | null = null;
  private colourStats: OceanStats | null = null;
  private frontStats: OceanStats | null = null;
  private statsKey: string | null = null;
  private statsAbort: AbortController | null = null;
  // What the running statistics request asks: its box and the rest of its key.
  private statsAsked: { box: Bbox; rest: string } | null = null;
  // The view moved on while a request that covers it ran: asked again once it is in.
  private statsOutrun = false;
  private firstStatsTimer: ReturnType<typeof setTimeout> | null = null;
  private firstStatsWaited = false;
  private slotCount = 0;
  private swapTimer: ReturnType<typeof setTimeout> | null = null;
  private attached = false;
  private readonly memo = new PropertyMemo();
  private readonly map: MapLibreMap;

  constructor(
    private readonly context: HandlerContext,
    instance: LayerInstance,
    private readonly spec: OceanLayerSpec,
  ) {
    this.instance = instance;
    this.uid = instance.uid;
    this.presentation = instance.presentation;
    this.layerId = instance.layerId;
    this.map = context.map;
  }

  // ---- what is drawn ----

  private get isFront(): boolean {
    return this.presentation === 'front';
  }

  private get isColour(): boolean {
    return this.presentation === 'color';
  }

  private get visible(): boolean {
    return this.instance.visible !== false;
  }

  private field(): 'value' | 'gradient' {
    return this.isFront ? 'gradient' : 'value';
  }

  view(): LayerView {
    return layerViewOf(this.spec, this.instance, this.context.view());
  }

  effectiveRange(): Range {
    if (this.isColour && effectiveRangeMode(this.instance) === 'auto' && this.autoRange)
      return this.autoRange;
    return rangeOrDefault(this.instance, this.spec);
  }

  private pivot(): number | undefined {
    return pivotOf(this.spec, this.instance, this.colourStats);
  }

  displayStops(): PaletteStop[] {
    const stops = paletteStops(this.context.catalog, this.instance, this.spec);
    if (!this.isColour) return stops;
    const auto = effectiveRangeMode(this.instance) === 'auto';
    return equalisedStops(
      stops,
      transferOf(this.spec),
      this.instance.contrast,
      this.effectiveRange(),
      this.colourStats,
      auto ? this.pivot() : undefined,
    );
  }

  private ramp(): Ramp {
    const transfer = transferOf(this.spec);
    if (this.isFront) {
      const levels = frontLevels(this.frontStats, this.instance.frontThreshold);
      if (!levels) return hiddenRamp();
      return makeFrontRamp(levels.threshold, levels.max, this.instance.frontColor ?? DEFAULT_FRONT_COLOR);
    }
    const [t0, t1] = transferredRange(transfer, this.effectiveRange());
    if (this.presentation === 'footprint')
      return makeFootprintRamp(t0, t1, this.instance.footprintColor ?? DEFAULT_FOOTPRINT_COLOR);
    return makeColourRamp({
      stops: this.displayStops(),
      t0,
      t1,
      discrete: this.instance.discrete,
      steps: this.instance.steps,
      hideOutOfRange: this.instance.hideOutOfRange,
    });
  }

  private tileUrl(): string {
    const encoding = this.isFront ? this.spec.gradientEncoding : this.spec.encoding;
    const values = valuesTileUrl(this.layerId, {
      ...this.view(),
      field: this.field(),
      size: this.context.tileSize,
    });
    return oceanTileUrl(values, this.ramp(), encoding);
  }

  colorScale(): (ColourScale & { visible: boolean }) | undefined {
    if (!this.isColour) return undefined;
    return {
      range: this.effectiveRange(),
      paletteId: this.instance.paletteId ?? this.spec.defaultPalette,
      stops: this.displayStops(),
      visible: this.visible,
    };
  }

  layerIds(): string[] {
    return [this.current?.layerId, this.pending?.layerId, this.shade?.layerId].filter(
      (id): id is string => !!id,
    );
  }

  // ---- the offline store's part ----

  // The statistics the colours or the front come from, while they are used.
  private statsInUse(): OceanStats | null {
    if (!this.wantsStats()) return null;
    return this.isFront ? this.frontStats : this.colourStats;
  }

  // The store's days of the tiles a slot draws. Where the map cannot tell which tiles
  // those are, every tile of the slot's address the store stood in for counts.
  private storeTileDays(slot: Slot): string[] {
    const drawn = drawnTiles(this.map, slot.sourceId);
    if (drawn === null) return storeDaysOf(slot.valueUrl);
    return drawn.map(({ z, x, y }) => tileStoreDay(slot.valueUrl, z, x, y)).filter((d) => d !== undefined);
  }

  storeDay(): string | undefined {
    if (!this.attached || !this.visible) return undefined;
    const days = [this.current, this.pending].flatMap((slot) => (slot ? this.storeTileDays(slot) : []));
    return earliestDay([...days, storeDayOf(this.statsInUse())]);
  }

  // Every tile of the slots' addresses the store stood in for counts, drawn or not: the
  // map library keeps a hidden field's tiles, and tiles panned out of view or not drawn
  // yet, and draws them again without asking.
  private slotsHoldStoreTiles(): boolean {
    return [this.current, this.pending].some((slot) => slot && storeDaysOf(slot.valueUrl).length > 0);
  }

  heldFromStore(): boolean {
    if (!this.attached || !this.visible) return false;
    return this.slotsHoldStoreTiles() || storeDayOf(this.statsInUse()) !== undefined;
  }

  heldForToken(): boolean {
    if (!this.attached || !this.visible) return false;
    return (
      [this.current, this.pending].some((slot) => slot && storeStandsInForToken(slot.valueUrl)) ||
      standsInForToken(this.statsInUse())
    );
  }

  // A field draws while a tile of its slots is drawn (where the map cannot tell which,
  // while it has slots); a front shows nothing before its first statistics.
  drawsData(): boolean {
    if (!this.attached || (this.isFront && !this.frontStats)) return false;
    return [this.current, this.pending].some(
      (slot) => slot && (drawnTiles(this.map, slot.sourceId)?.length ?? 1) > 0,
    );
  }

  // ---- slots ----

  private addSlot(url: string): Slot {
    const n = ++this.slotCount;
    const slot: Slot = {
      sourceId: `oceano-${this.uid}-${this.presentation}-src-${n}`,
      layerId: `oceano-${this.uid}-${this.presentation}-${n}`,
      url,
      valueUrl: splitOceanTileUrl(url).valueUrl,
      delivered: false,
    };
    this.map.addSource(slot.sourceId, {
      type: 'raster',
      tiles: [url],
      tileSize: 256,
      minzoom: 0,
      maxzoom: this.spec.maxNativeZoom,
      ...(this.spec.bounds ? { bounds: this.spec.bounds } : {}),
    });
    this.context.registerSource(slot.sourceId, this.uid);
    const paint = this.slotPaint();
    this.context.addLayer({
      id: slot.layerId,
      type: 'raster',
      source: slot.sourceId,
      layout: { visibility: this.visible ? 'visible' : 'none' },
      paint: { ...paint, 'raster-resampling': 'linear', 'raster-fade-duration': 150 },
    });
    this.memo.remember(slot.layerId, 'paint', paint);
    return slot;
  }

  private dropSlot(slot: Slot | null): void {
    if (!slot) return;
    removeLayer(this.map, slot.layerId);
    removeSource(this.map, slot.sourceId);
    this.context.unregisterSource(slot.sourceId);
    this.memo.forget(slot.layerId);
  }

  private slotPaint(): Record<string, unknown> {
    return { 'raster-opacity': opacityOf(this.instance) };
  }

  private stopSwapTimer(): void {
    if (this.swapTimer !== null) clearTimeout(this.swapTimer);
    this.swapTimer = null;
  }

  private promote = (): void => {
    const next = this.pending;
    if (!next) return;
    this.stopSwapTimer();
    const old = this.current;
    this.current = next;
    this.pending = null;
    this.dropSlot(old);
    this.context.reorder();
    this.context.drawnChanged();
  };

  private onSourceData = (event: MapSourceDataEvent): void => {
    const pending = this.pending;
    if (!pending || event.sourceId !== pending.sourceId) return;
    if (event.tile) pending.delivered = true;
    if (pending.delivered && sourceLoaded(this.map, pending.sourceId)) this.promote();
  };

  private onIdle = (): void => {
    if (this.pending && sourceLoaded(this.map, this.pending.sourceId)) this.promote();
  };

  // A colour field coloured from its statistics (an automatic range, equalised contrast)
  // is first shown once they are there, or have failed: not in the default colours
  // first, which would colour and draw every tile twice and then swap the whole field.
  // On a slow link it waits only so long: then the field is drawn in its default range
  // and coloured again when the statistics come, so the sea is never left blank.
  private awaitingFirstStats(): boolean {
    return (
      !this.current &&
      this.isColour &&
      this.colourStats === null &&
      this.statsAbort !== null &&
      !this.firstStatsWaited
    );
  }

  private startFirstStatsWait(): void {
    if (this.current || this.firstStatsWaited || this.firstStatsTimer !== null) return;
    this.firstStatsTimer = setTimeout(() => {
      this.firstStatsTimer = null;
      this.firstStatsWaited = true;
      this.restyle();
    }, FIRST_STATS_WAIT_MS);
  }

  private stopFirstStatsWait(): void {
    if (this.firstStatsTimer !== null) clearTimeout(this.firstStatsTimer);
    this.firstStatsTimer = null;
  }

  // Shows the current ramp, day and depth: a new tile URL goes into a pending slot.
  private restyle(): void {
    if (!this.attached || this.awaitingFirstStats()) return;
    const url = this.tileUrl();
    if (!this.current) {
      this.stopFirstStatsWait();
      this.current = this.addSlot(url);
      this.context.reorder();
    } else if (url !== (this.pending ?? this.current).url) {
      this.stopSwapTimer();
      this.dropSlot(this.pending);
      this.pending = null;
      if (url !== this.current.url) {
        this.pending = this.addSlot(url);
        this.swapTimer = setTimeout(this.promote, SWAP_FALLBACK_MS);
      }
      this.context.reorder();
    }
    const paint = this.slotPaint();
    for (const slot of [this.current, this.pending]) if (slot) this.memo.paint(this.map, slot.layerId, paint);
  }

  // ---- terrain shading ----

  private shading(): number {
    if (!this.isColour || this.layerId !== 'ocean-depth') return 0;
    const s = this.instance.terrainShading;
    return typeof s === 'number' && Number.isFinite(s) ? Math.min(1, Math.max(0, s)) : 0;
  }

  private shadePaint(s: number): Record<string, unknown> {
    const alpha = (a: number) => Number(a.toFixed(3));
    return {
      'hillshade-exaggeration': 0.35 + 0.4 * s,
      'hillshade-shadow-color': `rgba(0,0,0,${alpha(0.8 * s)})`,
      'hillshade-highlight-color': `rgba(255,255,255,${alpha(0.5 * s)})`,
      'hillshade-accent-color': `rgba(0,0,0,${alpha(0.35 * s)})`,
      'hillshade-illumination-direction': 315,
      'hillshade-illumination-anchor': 'viewport',
    };
  }

  private syncShade(): void {
    const s = this.attached ? this.shading() : 0;
    if (s <= 0) {
      this.dropShade();
      return;
    }
    const paint = this.shadePaint(s);
    if (!this.shade) {
      const shade = { sourceId: `oceano-${this.uid}-dem`, layerId: `oceano-${this.uid}-terrain` };
      this.map.addSource(shade.sourceId, {
        type: 'raster-dem',
        tiles: [demTileUrl(512)],
        tileSize: 512,
        encoding: 'terrarium',
        maxzoom: Math.min(this.spec.maxNativeZoom, DEM_MAX_ZOOM),
        ...(this.spec.bounds ? { bounds: this.spec.bounds } : {}),
      });
      this.context.registerSource(shade.sourceId, this.uid);
      this.context.addLayer({
        id: shade.layerId,
        type: 'hillshade',
        source: shade.sourceId,
        layout: { visibility: this.visible ? 'visible' : 'none' },
        paint,
      });
      this.memo.remember(shade.layerId, 'paint', paint);
      this.shade = shade;
      this.context.reorder();
    } else {
      this.memo.paint(this.map, this.shade.layerId, paint);
    }
    setVisible(this.map, this.shade.layerId, this.visible);
  }

  private dropShade(): void {
    if (!this.shade) return;
    removeLayer(this.map, this.shade.layerId);
    removeSource(this.map, this.shade.sourceId);
    this.context.unregisterSource(this.shade.sourceId);
    this.memo.forget(this.shade.layerId);
    this.shade = null;
  }

  // ---- statistics ----

  private wantsStats(): boolean {
    if (!this.visible) return false;
    if (this.isFront) return true;
    return (
      this.isColour && (effectiveRangeMode(this.instance) === 'auto' || this.instance.contrast === 'equalize')
    );
  }

  refresh(force = false): void {
    if (!this.attached || !this.wantsStats()) return;
    const box = clipBox(this.context.viewport(), this.spec.bounds);
    if (!box) return;
    const view = this.view();
    const field = this.field();
    const rest = JSON.stringify([view.time ?? null, view.depth ?? null, field]);
    const key = JSON.stringify([box.map((n) => n.toFixed(3)), rest]);
    // Statistics the offline store gave are asked for again: the host's once it answers.
    const fromStore = storeDayOf(this.statsInUse()) !== undefined;
    if (key === this.statsKey && !force && !fromStore) return;
    // A request whose box still covers the view is kept: on a slow link each pan would
    // otherwise cancel it and no statistics would ever come. Its answer is taken (it is
    // read with the instance's settings of the moment), then the view is asked for.
    const asked = this.statsAsked;
    if (this.statsAbort && asked && asked.rest === rest && boxContains(asked.box, box)) {
      this.statsOutrun = key !== this.statsKey;
      return;
    }
    this.statsAbort?.abort();
    this.statsKey = key;
    this.statsAsked = { box, rest };
    this.statsOutrun = false;
    const controller = new AbortController();
    this.statsAbort = controller;
    this.context.setLoading(this.uid, 'stats', true);
    if (this.isColour) this.startFirstStatsWait();
    this.context
      .stats(
        this.layerId,
        { bbox: box },
        { time: view.time ?? undefined, depth: view.depth ?? undefined, field },
        controller.signal,
      )
      .then((stats) => {
        if (!controller.signal.aborted) this.takeStats(stats);
      })
      .catch((error: unknown) => {
        if (controller.signal.aborted || isAbortError(error)) return;
        // A failed box is asked again on the next refresh.
        this.statsKey = null;
        // Statistics no longer wanted (a fixed range set meanwhile) are not missing.
        if (this.wantsStats()) this.context.fail(this.uid, error, STATS_PART);
      })
      .finally(() => {
        if (this.statsAbort !== controller) return;
        this.statsAbort = null;
        this.statsAsked = null;
        this.context.setLoading(this.uid, 'stats', false);
        // Without statistics the field is shown in its default colours.
        this.restyle();
        if (this.statsOutrun) {
          this.statsOutrun = false;
          this.refresh();
        }
      });
  }

  private takeStats(stats: OceanStats): void {
    this.context.drawnChanged();
    if (this.isFront) {
      this.frontStats = stats;
      this.restyle();
      this.emitFront();
      this.context.drawn(this.uid, STATS_PART);
      return;
    }
    this.colourStats = stats;
    this.context.drawn(this.uid, STATS_PART);
    if (effectiveRangeMode(this.instance) === 'auto') {
      const range = automaticRange(this.spec, stats, this.pivot());
      if (!range) {
        this.restyle();
        return;
      }
      this.autoRange = range;
    }
    this.restyle();
    this.context.emit('range', { uid: this.uid, range: this.effectiveRange(), stats });
    this.context.colorScaleChanged(this.layerId);
  }

  private emitFront(): void {
    const levels = frontLevels(this.frontStats, this.instance.frontThreshold);
    if (levels && this.frontStats)
      this.context.emit('front', { uid: this.uid, ...levels, stats: this.frontStats });
  }

  // ---- lifecycle ----

  update(instance: LayerInstance): void {
    const old = this.instance;
    this.instance = instance;
    if (!this.attached) return;
    // Nothing asks for statistics of a fixed range: failed ones are not missing.
    if (!this.wantsStats()) this.context.unwanted(this.uid, STATS_PART);
    for (const slot of [this.current, this.pending])
      if (slot) setVisible(this.map, slot.layerId, this.visible);
    this.syncShade();
    this.restyle();
    const becameVisible = old.visible === false && instance.visible !== false;
    // The map keeps the tiles of a hidden field and draws them again when it is shown:
    // those the store stood in for are asked for anew.
    if (becameVisible && this.slotsHoldStoreTiles()) this.reload();
    const depthChanged = old.depth !== instance.depth;
    if (this.isColour) {
      const scaleChanged =
        old.rangeMode !== instance.rangeMode ||
        !same(old.range, instance.range) ||
        old.paletteId !== instance.paletteId ||
        old.visible !== instance.visible ||
        old.contrast !== instance.contrast ||
        old.centerOn !== instance.centerOn ||
        depthChanged;
      if (scaleChanged) this.context.colorScaleChanged(this.layerId);
      const toAuto = effectiveRangeMode(old) !== 'auto' && effectiveRangeMode(instance) === 'auto';
      const contrastOrCentre = old.contrast !== instance.contrast || old.centerOn !== instance.centerOn;
      if (toAuto || becameVisible || contrastOrCentre || depthChanged)
        this.refresh(toAuto || contrastOrCentre);
    } else if (this.isFront) {
      if (becameVisible || depthChanged) this.refresh();
      if (old.frontThreshold !== instance.frontThreshold && this.frontStats) this.emitFront();
    }
  }

  viewSet(): void {
    this.restyle();
    this.refresh();
  }

  // A fresh slot over the shown one asks for every tile again and takes them as they
  // come; the shown tiles stay until then. The shading's failed tiles are asked again in
  // its source, which the map library never does by itself.
  reload(): void {
    if (!this.attached) return;
    if (this.shade) refreshFailedTiles(this.map, this.shade.sourceId);
    if (!this.current) return;
    this.stopSwapTimer();
    this.dropSlot(this.pending);
    this.pending = this.addSlot(this.tileUrl());
    this.swapTimer = setTimeout(this.promote, SWAP_FALLBACK_MS);
    this.context.reorder();
    this.refresh(true);
  }

  colorScaleChanged(): void {
    // A shaded field keeps its own scale.
  }

  attach(): void {
    this.detach();
    this.attached = true;
    this.map.on('sourcedata', this.onSourceData);
    this.map.on('idle', this.onIdle);
    // The statistics are asked first, so that the field waits for them (restyle).
    this.refresh(true);
    this.restyle();
    this.syncShade();
  }

  detach(): void {
    this.statsAbort?.abort();
    this.statsAbort = null;
    this.statsKey = null;
    this.statsAsked = null;
    this.statsOutrun = false;
    this.stopFirstStatsWait();
    this.firstStatsWaited = false;
    this.context.setLoading(this.uid, 'stats', false);
    this.stopSwapTimer();
    this.map.off('sourcedata', this.onSourceData);
    this.map.off('idle', this.onIdle);
    this.dropSlot(this.pending);
    this.dropSlot(this.current);
    this.pending = null;
    this.current = null;
    this.dropShade();
    this.attached = false;
  }
}
