// Isolines of a layer with their value labels, fetched from the map-data host for a box
// half a screen larger than the view on every side.
import type { GeoJSONSource, Map as MapLibreMap } from 'maplibre-gl';

import { paletteExpression, transferOf } from '../colourScales';
import type { LayerView } from '../oceanUrls';
import type { OceanFeatureCollection, OceanLayerSpec } from '../types';
import { BoxedFetch } from './boxedFetch';
import {
  clampedLevel,
  DEFAULT_ISOLINE_COLOR,
  explicitColour,
  paletteStops,
  rangeOrDefault,
} from './instanceColours';
import { layerViewOf } from './layerView';
import { PropertyMemo, removeLayer, removeSource, setVisible } from './mapUtils';
import type { HandlerContext, LayerHandler, LayerInstance } from './types';

// Lines per screen by density level 1…5.
export const LINE_COUNTS = [6, 9, 12, 18, 24];
const EMPTY: OceanFeatureCollection = { type: 'FeatureCollection', features: [] };

const byMajor = (major: number, minor: number) => ['case', ['==', ['get', 'major'], true], major, minor];

export class ContourHandler implements LayerHandler {
  readonly uid: string;
  readonly presentation = 'isoline';
  readonly layerId: string;
  private instance: LayerInstance;
  private data: OceanFeatureCollection = EMPTY;
  private attached = false;
  private readonly fetch: BoxedFetch<OceanFeatureCollection>;
  private readonly memo = new PropertyMemo();
  private readonly map: MapLibreMap;
  private readonly sourceId: string;
  private readonly lineId: string;
  private readonly labelId: string;

  constructor(
    private readonly context: HandlerContext,
    instance: LayerInstance,
    private readonly spec: OceanLayerSpec,
  ) {
    this.instance = instance;
    this.uid = instance.uid;
    this.layerId = instance.layerId;
    this.map = context.map;
    this.sourceId = `oceano-${this.uid}-iso-src`;
    this.lineId = `oceano-${this.uid}-iso-line`;
    this.labelId = `oceano-${this.uid}-iso-label`;
    this.fetch = new BoxedFetch(context, this.uid, 0.5);
  }

  view(): LayerView {
    return layerViewOf(this.spec, this.instance, this.context.view());
  }

  layerIds(): string[] {
    return [this.lineId, this.labelId];
  }

  lineCount(): number {
    return LINE_COUNTS[clampedLevel(this.instance.isolineDensity) - 1];
  }

  smoothing(): number {
    const s = this.instance.smoothing;
    return typeof s === 'number' && Number.isFinite(s) ? Math.min(3, Math.max(0, s)) : 1;
  }

  private key(): string {
    const view = this.view();
    return JSON.stringify([view.time ?? null, view.depth ?? null, this.lineCount(), this.smoothing()]);
  }

  private visible(): boolean {
    return this.instance.visible !== false;
  }

  private colour(): unknown {
    const chosen = this.instance.isolineColor;
    if (chosen !== 'palette') return explicitColour(chosen) ?? DEFAULT_ISOLINE_COLOR;
    const transfer = transferOf(this.spec);
    const scale = this.context.colorScaleOf(this.layerId);
    if (scale) return paletteExpression(scale.stops, scale.range, transfer, 'value');
    const stops = paletteStops(this.context.catalog, this.instance, this.spec);
    return paletteExpression(stops, rangeOrDefault(this.instance, this.spec), transfer, 'value');
  }

  private opacity(): number {
    const o = this.instance.opacity ?? 1;
    return Math.min(1, Math.max(0, Number.isFinite(o) ? o : 1));
  }

  private linePaint(): Record<string, unknown> {
    return {
      'line-color': this.colour(),
      'line-opacity': this.opacity() * 0.92,
      'line-width': [
        'interpolate',
        ['linear'],
        ['zoom'],
        4,
        byMajor(1.4, 0.7),
        9,
        byMajor(2.2, 1.1),
        12,
        byMajor(2.8, 1.4),
      ],
    };
  }

  private labelPaint(): Record<string, unknown> {
    return {
      'text-color': this.colour(),
      'text-opacity': this.opacity(),
      'text-halo-color': 'rgba(0,0,0,0.85)',
      'text-halo-width': 1.4,
      'text-halo-blur': 0.2,
    };
  }

  private labelsVisible(): boolean {
    return this.visible() && this.instance.isolineLabels !== false;
  }

  attach(): void {
    this.detach();
    this.attached = true;
    this.map.addSource(this.sourceId, {
      type: 'geojson',
      data: this.data as GeoJSON.FeatureCollection,
      tolerance: 0.3,
    });
    const linePaint = this.linePaint();
    this.context.addLayer({
      id: this.lineId,
      type: 'line',
      source: this.sourceId,
      layout: { 'line-join': 'round', 'line-cap': 'round', visibility: this.visible() ? 'visible' : 'none' },
      paint: linePaint,
    });
    this.memo.remember(this.lineId, 'paint', linePaint);
    const labelPaint = this.labelPaint();
    this.context.addLayer({
      id: this.labelId,
      type: 'symbol',
      source: this.sourceId,
      layout: {
        'symbol-placement': 'line',
        'symbol-spacing': 320,
        'text-field': ['get', 'label'],
        'text-font': this.context.textFont(),
        'text-size': ['interpolate', ['linear'], ['zoom'], 4, 10, 10, 12],
        'text-max-angle': 35,
        'text-keep-upright': true,
        'text-padding': 2,
        'text-allow-overlap': false,
        visibility: this.labelsVisible() ? 'visible' : 'none',
      },
      paint: labelPaint,
    });
    this.memo.remember(this.labelId, 'paint', labelPaint);
    this.context.reorder();
    this.refresh(true);
  }

  private repaint(): void {
    this.memo.paint(this.map, this.lineId, this.linePaint());
    this.memo.paint(this.map, this.labelId, this.labelPaint());
  }

  update(instance: LayerInstance): void {
    const oldKey = this.key();
    const wasVisible = this.visible();
    this.instance = instance;
    if (!this.attached) return;
    setVisible(this.map, this.lineId, this.visible());
    setVisible(this.map, this.labelId, this.labelsVisible());
    this.repaint();
    if ((!wasVisible && this.visible()) || oldKey !== this.key()) this.refresh(true);
  }

  viewSet(): void {
    this.refresh();
  }

  refresh(force = false): void {
    if (!this.attached || !this.visible()) return;
    const view = this.view();
    const count = this.lineCount();
    const smooth = this.smoothing();
    this.fetch.run(
      this.spec.bounds,
      this.key(),
      force,
      (bbox, zoom, signal) =>
        this.context.client.contours(
          this.layerId,
          { time: view.time ?? undefined, depth: view.depth ?? undefined, bbox, zoom, count, smooth },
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
    if (this.attached && layerId === this.layerId && this.instance.isolineColor === 'palette') this.repaint();
  }

  detach(): void {
    this.fetch.reset();
    removeLayer(this.map, this.labelId);
    removeLayer(this.map, this.lineId);
    removeSource(this.map, this.sourceId);
    this.memo.forget(this.lineId);
    this.memo.forget(this.labelId);
    this.attached = false;
  }
}
