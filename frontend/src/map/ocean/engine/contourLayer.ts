// Isolines of a layer with their value labels, fetched from the map-data host for a box
// half a screen larger than the view on every side.
import type { Map as MapLibreMap } from 'maplibre-gl';

import { paletteExpression, transferOf } from '../colourScales';
import type { Bbox, LayerView } from '../oceanUrls';
import type { OceanFeatureCollection, OceanLayerSpec } from '../types';
import { FetchedLayer } from './fetchedLayer';
import {
  clampedLevel,
  DEFAULT_ISOLINE_COLOR,
  explicitColour,
  opacityOf,
  paletteStops,
  rangeOrDefault,
} from './instanceColours';
import { setVisible } from '../../overlays/layerVisibility';
import type { HandlerContext, LayerInstance } from './types';

// Lines per screen by density level 1…5.
export const LINE_COUNTS = [6, 9, 12, 18, 24];

const byMajor = (major: number, minor: number) => ['case', ['==', ['get', 'major'], true], major, minor];

export class ContourHandler extends FetchedLayer {
  private readonly lineId: string;
  private readonly labelId: string;

  constructor(context: HandlerContext, instance: LayerInstance, spec: OceanLayerSpec) {
    super(context, instance, spec, 'iso-src', 0.5);
    this.lineId = `oceano-${this.uid}-iso-line`;
    this.labelId = `oceano-${this.uid}-iso-label`;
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

  protected key(): string {
    const view = this.view();
    return JSON.stringify([view.time ?? null, view.depth ?? null, this.lineCount(), this.smoothing()]);
  }

  protected sourceSpec(data: OceanFeatureCollection): Parameters<MapLibreMap['addSource']>[1] {
    return { type: 'geojson', data: data as GeoJSON.FeatureCollection, tolerance: 0.3 };
  }

  protected request(view: LayerView, bbox: Bbox, zoom: number, signal: AbortSignal) {
    return this.context.client.contours(
      this.layerId,
      {
        time: view.time ?? undefined,
        depth: view.depth ?? undefined,
        bbox,
        zoom,
        count: this.lineCount(),
        smooth: this.smoothing(),
      },
      signal,
    );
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

  private linePaint(): Record<string, unknown> {
    return {
      'line-color': this.colour(),
      'line-opacity': opacityOf(this.instance) * 0.92,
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
      'text-opacity': opacityOf(this.instance),
      'text-halo-color': 'rgba(0,0,0,0.85)',
      'text-halo-width': 1.4,
      'text-halo-blur': 0.2,
    };
  }

  private labelsVisible(): boolean {
    return this.visible() && this.instance.isolineLabels !== false;
  }

  protected addLayers(): void {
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
  }

  private repaint(): void {
    this.memo.paint(this.map, this.lineId, this.linePaint());
    this.memo.paint(this.map, this.labelId, this.labelPaint());
  }

  protected restyle(): void {
    setVisible(this.map, this.lineId, this.visible());
    setVisible(this.map, this.labelId, this.labelsVisible());
    this.repaint();
  }

  colorScaleChanged(layerId: string): void {
    if (this.attached && layerId === this.layerId && this.instance.isolineColor === 'palette') this.repaint();
  }
}
