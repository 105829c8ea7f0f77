// Points of a layer on the host's sample grid: arrows turned with the flow and sized
// by its speed, or the values written as numbers (also the value labels a colour
// field shows when zoomed in).
import type { GeoJSONSource, Map as MapLibreMap } from 'maplibre-gl';

import { normaliseRange, paletteExpression, transferOf, type Range } from '../colourScales';
import type { LayerView } from '../oceanUrls';
import type { OceanFeatureCollection, OceanLayerSpec } from '../types';
import { BoxedFetch } from './boxedFetch';
import { clampedLevel, explicitColour, ownRange, paletteStops } from './instanceColours';
import { layerViewOf } from './layerView';
import { PropertyMemo, removeLayer, removeSource, setVisible } from './mapUtils';
import { ARROW_IMAGE } from './overlays';
import type { HandlerContext, LayerHandler, LayerInstance } from './types';

export const COMPANION_MIN_ZOOM = 7;
const EMPTY: OceanFeatureCollection = { type: 'FeatureCollection', features: [] };
const DEGREE_UNITS = new Set(['°C', '°F']);

export interface PointOptions {
  // Arrows, or numbers.
  mode: 'arrow' | 'value';
  // The value labels of a colour field: from zoom 7, under the point, in degrees for
  // temperatures.
  companion?: boolean;
}

export class PointHandler implements LayerHandler {
  readonly uid: string;
  readonly presentation: string;
  readonly layerId: string;
  private instance: LayerInstance;
  private data: OceanFeatureCollection = EMPTY;
  private attached = false;
  private readonly fetch: BoxedFetch<OceanFeatureCollection>;
  private readonly memo = new PropertyMemo();
  private readonly map: MapLibreMap;
  private readonly sourceId: string;
  private readonly symbolId: string;

  constructor(
    private readonly context: HandlerContext,
    instance: LayerInstance,
    private readonly spec: OceanLayerSpec,
    private readonly options: PointOptions,
  ) {
    this.instance = instance;
    this.uid = instance.uid;
    this.presentation = instance.presentation;
    this.layerId = instance.layerId;
    this.map = context.map;
    this.sourceId = `oceano-${this.uid}-pts-src`;
    this.symbolId = `oceano-${this.uid}-${options.mode}`;
    this.fetch = new BoxedFetch(context, this.uid, 0.25);
  }

  get mode(): 'arrow' | 'value' {
    return this.options.mode;
  }

  view(): LayerView {
    return layerViewOf(this.spec, this.instance, this.context.view());
  }

  layerIds(): string[] {
    return [this.symbolId];
  }

  private level(): number {
    return clampedLevel(this.instance.density);
  }

  private key(): string {
    const view = this.view();
    return JSON.stringify([view.time ?? null, view.depth ?? null, this.level()]);
  }

  private visible(): boolean {
    return this.instance.visible !== false;
  }

  private property(): string {
    return this.spec.vector ? 'speed' : 'value';
  }

  range(): Range {
    return (
      ownRange(this.instance, this.spec) ??
      this.context.colorScaleOf(this.layerId)?.range ??
      normaliseRange(this.spec, this.spec.defaultRange) ?? [0, 1]
    );
  }

  colour(): unknown {
    const explicit = explicitColour(this.instance.arrowColor);
    if (explicit) return explicit;
    if (this.mode === 'value' && !this.instance.arrowColor) return '#ffffff';
    const own = ownRange(this.instance, this.spec);
    const stops =
      (own ? undefined : this.context.colorScaleOf(this.layerId)?.stops) ??
      paletteStops(this.context.catalog, this.instance, this.spec);
    return paletteExpression(stops, this.range(), transferOf(this.spec), this.property());
  }

  private opacity(): number {
    const o = this.instance.opacity ?? 1;
    return Math.min(1, Math.max(0, Number.isFinite(o) ? o : 1));
  }

  textField(): unknown {
    if (this.options.companion && DEGREE_UNITS.has(this.spec.unit)) {
      return [
        'concat',
        [
          'number-format',
          ['get', 'value'],
          { locale: 'en-US', 'min-fraction-digits': 1, 'max-fraction-digits': 1 },
        ],
        '°',
      ];
    }
    return ['get', 'label'];
  }

  private layout(): Record<string, unknown> {
    if (this.mode === 'arrow') {
      const [lo, hi] = this.range();
      return {
        'icon-image': ARROW_IMAGE,
        'icon-rotate': ['to-number', ['get', 'direction'], 0],
        'icon-rotation-alignment': 'map',
        'icon-allow-overlap': true,
        'icon-ignore-placement': true,
        'icon-size': ['interpolate', ['linear'], ['to-number', ['get', this.property()], 0], lo, 0.42, hi, 1],
      };
    }
    const layout: Record<string, unknown> = {
      'text-field': this.textField(),
      'text-font': this.context.textFont(),
      'text-size': 11,
      'text-padding': 1,
      'text-allow-overlap': false,
    };
    if (this.options.companion) {
      layout['text-anchor'] = 'top';
      layout['text-offset'] = [0, 0.75];
    }
    return layout;
  }

  private paint(): Record<string, unknown> {
    if (this.mode === 'arrow') {
      return {
        'icon-color': this.colour(),
        'icon-opacity': this.opacity(),
        'icon-halo-color': 'rgba(0,0,0,0.75)',
        'icon-halo-width': 1.2,
      };
    }
    return {
      'text-color': this.colour(),
      'text-opacity': this.opacity(),
      'text-halo-color': 'rgba(0,0,0,0.9)',
      'text-halo-width': 1.4,
    };
  }

  attach(): void {
    this.detach();
    this.attached = true;
    this.map.addSource(this.sourceId, { type: 'geojson', data: this.data as GeoJSON.FeatureCollection });
    const layout = this.layout();
    const paint = this.paint();
    this.context.addLayer({
      id: this.symbolId,
      type: 'symbol',
      source: this.sourceId,
      ...(this.options.companion ? { minzoom: COMPANION_MIN_ZOOM } : {}),
      layout: { ...layout, visibility: this.visible() ? 'visible' : 'none' },
      paint,
    });
    this.memo.remember(this.symbolId, 'layout', layout);
    this.memo.remember(this.symbolId, 'paint', paint);
    this.context.reorder();
    this.refresh(true);
  }

  private restyle(): void {
    this.memo.layout(this.map, this.symbolId, this.layout());
    this.memo.paint(this.map, this.symbolId, this.paint());
  }

  update(instance: LayerInstance): void {
    const oldKey = this.key();
    const wasVisible = this.visible();
    this.instance = instance;
    if (!this.attached) return;
    setVisible(this.map, this.symbolId, this.visible());
    this.restyle();
    if ((!wasVisible && this.visible()) || oldKey !== this.key()) this.refresh(true);
  }

  viewSet(): void {
    this.refresh();
  }

  refresh(force = false): void {
    if (!this.attached || !this.visible()) return;
    if (this.options.companion && this.context.zoom() < COMPANION_MIN_ZOOM) return;
    const view = this.view();
    const density = this.level();
    this.fetch.run(
      this.spec.bounds,
      this.key(),
      force,
      (bbox, zoom, signal) =>
        this.context.client.samples(
          this.layerId,
          { time: view.time ?? undefined, depth: view.depth ?? undefined, bbox, zoom, density },
          signal,
        ),
      (answer) => {
        this.data = answer && Array.isArray(answer.features) ? answer : EMPTY;
        (this.map.getSource(this.sourceId) as GeoJSONSource | undefined)?.setData(
          this.data as GeoJSON.FeatureCollection,
        );
      },
    );
  }

  colorScaleChanged(layerId: string): void {
    if (this.attached && layerId === this.layerId) this.restyle();
  }

  detach(): void {
    this.fetch.reset();
    removeLayer(this.map, this.symbolId);
    removeSource(this.map, this.sourceId);
    this.memo.forget(this.symbolId);
    this.attached = false;
  }
}
