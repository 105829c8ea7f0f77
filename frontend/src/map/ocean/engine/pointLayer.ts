// Points of a layer on the host's sample grid: arrows turned with the flow and sized
// by its speed, or the values written as numbers (also the value labels a colour
// field shows when zoomed in).
import { normaliseRange, paletteExpression, transferOf, type Range } from '../colourScales';
import type { Bbox, LayerView } from '../oceanUrls';
import type { OceanLayerSpec } from '../types';
import { FetchedLayer } from './fetchedLayer';
import { clampedLevel, opacityOf, explicitColour, ownRange, paletteStops } from './instanceColours';
import { setVisible } from '../../overlays/layerVisibility';
import { ARROW_IMAGE } from './overlays';
import type { HandlerContext, LayerInstance } from './types';

export const COMPANION_MIN_ZOOM = 7;
const DEGREE_UNITS = new Set(['°C', '°F']);

export interface PointOptions {
  // Arrows, or numbers.
  mode: 'arrow' | 'value';
  // The value labels of a colour field: from zoom 7, under the point, in degrees for
  // temperatures.
  companion?: boolean;
}

export class PointHandler extends FetchedLayer {
  private readonly symbolId: string;

  constructor(
    context: HandlerContext,
    instance: LayerInstance,
    spec: OceanLayerSpec,
    private readonly options: PointOptions,
  ) {
    super(context, instance, spec, 'pts-src', 0.25);
    this.symbolId = `oceano-${this.uid}-${options.mode}`;
  }

  get mode(): 'arrow' | 'value' {
    return this.options.mode;
  }

  layerIds(): string[] {
    return [this.symbolId];
  }

  private level(): number {
    return clampedLevel(this.instance.density);
  }

  protected key(): string {
    const view = this.view();
    return JSON.stringify([view.time ?? null, view.depth ?? null, this.level()]);
  }

  protected fetchesNow(): boolean {
    return !this.options.companion || this.context.zoom() >= COMPANION_MIN_ZOOM;
  }

  protected request(view: LayerView, bbox: Bbox, zoom: number, signal: AbortSignal) {
    return this.context.client.samples(
      this.layerId,
      { time: view.time ?? undefined, depth: view.depth ?? undefined, bbox, zoom, density: this.level() },
      signal,
    );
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
        'icon-opacity': opacityOf(this.instance),
        'icon-halo-color': 'rgba(0,0,0,0.75)',
        'icon-halo-width': 1.2,
      };
    }
    return {
      'text-color': this.colour(),
      'text-opacity': opacityOf(this.instance),
      'text-halo-color': 'rgba(0,0,0,0.9)',
      'text-halo-width': 1.4,
    };
  }

  protected addLayers(): void {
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
  }

  protected restyle(): void {
    setVisible(this.map, this.symbolId, this.visible());
    this.memo.layout(this.map, this.symbolId, this.layout());
    this.memo.paint(this.map, this.symbolId, this.paint());
  }

  colorScaleChanged(layerId: string): void {
    if (this.attached && layerId === this.layerId) {
      this.memo.layout(this.map, this.symbolId, this.layout());
      this.memo.paint(this.map, this.symbolId, this.paint());
    }
  }
}
