// The engine's handler for currents drawn as moving particles: fetches the sample grid
// around the view, keeps the field and the population in step with the map, and runs
// the simulation and the drawing from the map's own render loop.
import type { CustomLayerInterface, CustomRenderMethodInput, Map as MapLibreMap } from 'maplibre-gl';

import { forward, makeColourRamp, normaliseRange, parseHex, transferOf, type Range } from '../colourScales';
import { BoxedFetch } from '../engine/boxedFetch';
import { clampedLevel, explicitColour, opacityOf, ownRange, paletteStops } from '../engine/instanceColours';
import { layerViewOf } from '../engine/layerView';
import { setVisible } from '../../overlays/layerVisibility';
import type { HandlerContext, HandlerFactory, LayerHandler, LayerInstance } from '../engine/types';
import type { LayerView } from '../oceanUrls';
import type { OceanLayerSpec, PaletteStop } from '../types';
import { buildFlowField, mercatorX, mercatorY } from './flowField';
import { FrameBudget } from './frameBudget';
import { ParticleRenderer } from './particleRenderer';
import { MAX_PARTICLES, ParticleSystem, particleCount, type ViewRect } from './particleSystem';

const RESEED_ZOOM = 0.5;
const REQUEST_EXPANSION = 0.25;
const SAMPLE_DENSITY = 5;
const SLOW_FRAME_MS = 50;
const MAX_PAUSE_MS = 1000;

// Each particle's colour from a 256-entry table of the palette over the range.
export function paletteTable(stops: readonly PaletteStop[], range: Range, spec: OceanLayerSpec): Uint8Array {
  const transfer = transferOf(spec);
  const t0 = forward(transfer, range[0]);
  const t1 = forward(transfer, range[1]);
  const ramp = makeColourRamp({ stops, t0, t1 });
  const table = new Uint8Array(256 * 4);
  for (let k = 0; k < 256; k++) {
    const [r, g, b, a] = ramp.colour(t0 + (k / 255) * (t1 - t0));
    table.set([Math.round(r), Math.round(g), Math.round(b), Math.round(a * 255)], 4 * k);
  }
  return table;
}

export function paletteIndex(speed: number, t0: number, t1: number, transfer: 'log10' | 'linear'): number {
  const span = t1 - t0;
  const t = span > 0 ? (forward(transfer, speed) - t0) / span : 0;
  return Math.round(Math.min(1, Math.max(0, Number.isFinite(t) ? t : 0)) * 255);
}

export class ParticleHandler implements LayerHandler {
  readonly uid: string;
  readonly presentation: string;
  readonly layerId: string;
  private instance: LayerInstance;
  private readonly map: MapLibreMap;
  private readonly layerName: string;
  private readonly system: ParticleSystem;
  private readonly fetch: BoxedFetch<unknown>;
  private readonly colours = new Uint8Array(MAX_PARTICLES * 4);
  private readonly budget = new FrameBudget();
  private renderer: ParticleRenderer | null = null;
  private gl: WebGLRenderingContext | WebGL2RenderingContext | null = null;
  private attached = false;
  private broken = false;
  private seedZoom: number | null = null;
  private lastFrame: number | null = null;
  private askedAt: number | null = null;
  private pacing: ReturnType<typeof setTimeout> | null = null;
  private table: { key: string; data: Uint8Array; t0: number; t1: number } | null = null;

  constructor(
    private readonly context: HandlerContext,
    instance: LayerInstance,
    private readonly spec: OceanLayerSpec,
    random: () => number = Math.random,
  ) {
    this.instance = instance;
    this.uid = instance.uid;
    this.presentation = instance.presentation;
    this.layerId = instance.layerId;
    this.map = context.map;
    this.layerName = `oceano-${this.uid}-particles`;
    this.system = new ParticleSystem(random);
    this.fetch = new BoxedFetch(context, this.uid, REQUEST_EXPANSION);
  }

  layerIds(): string[] {
    return [this.layerName];
  }

  view(): LayerView {
    return layerViewOf(this.spec, this.instance, this.context.view());
  }

  private visible(): boolean {
    return this.instance.visible !== false;
  }

  private key(): string {
    const view = this.view();
    return JSON.stringify([view.time ?? null, view.depth ?? null]);
  }

  private density(): number {
    return clampedLevel(this.instance.density);
  }

  private wantedCount(): number {
    const canvas = this.map.getCanvas();
    return Math.min(particleCount(canvas.clientWidth, canvas.clientHeight, this.density()), this.budget.cap);
  }

  // The visible area in normalised coordinates, x kept on the one world.
  private viewRect(): ViewRect {
    const bounds = this.map.getBounds();
    const x0 = Math.max(0, mercatorX(bounds.getWest()));
    const x1 = Math.min(1, mercatorX(bounds.getEast()));
    return { x0, x1: Math.max(x0, x1), y0: mercatorY(bounds.getNorth()), y1: mercatorY(bounds.getSouth()) };
  }

  attach(): void {
    this.detach();
    this.attached = true;
    const layer: CustomLayerInterface = {
      id: this.layerName,
      type: 'custom',
      renderingMode: '2d',
      onAdd: (_map, gl) => {
        this.gl = gl;
      },
      render: (gl, args) => this.render(gl, args),
      onRemove: () => this.dropRenderer(),
    };
    this.context.addLayer(layer as unknown as Parameters<HandlerContext['addLayer']>[0]);
    setVisible(this.map, this.layerName, this.visible());
    document.addEventListener('visibilitychange', this.onPageVisibility);
    this.map.on('webglcontextrestored', this.onContextRestored);
    this.context.reorder();
    this.refresh(true);
  }

  update(instance: LayerInstance): void {
    const oldKey = this.key();
    const wasVisible = this.visible();
    const oldDensity = this.density();
    this.instance = instance;
    if (!this.attached) return;
    setVisible(this.map, this.layerName, this.visible());
    if (this.visible() && this.system.field && oldDensity !== this.density())
      this.system.resize(this.wantedCount(), this.viewRect());
    if (!wasVisible && this.visible()) {
      this.lastFrame = null;
      this.askedAt = null;
      this.system.reshuffle();
      this.refresh(true);
    } else if (oldKey !== this.key()) {
      this.refresh(true);
    }
    this.map.triggerRepaint();
  }

  viewSet(): void {
    this.refresh();
  }

  storeDay(): string | undefined {
    return this.attached && this.visible() ? this.fetch.storeDay() : undefined;
  }

  heldForToken(): boolean {
    return this.attached && this.visible() && this.fetch.forToken();
  }

  // A renderer that broke draws nothing until the web view gives its context back.
  drawsData(): boolean {
    return this.attached && !this.broken;
  }

  refresh(force = false): void {
    if (!this.attached || !this.visible()) return;
    const zoom = this.context.zoom();
    if (this.system.field) {
      this.system.resize(this.wantedCount(), this.viewRect());
      if (this.seedZoom !== null && Math.abs(zoom - this.seedZoom) >= RESEED_ZOOM) {
        this.seedZoom = zoom;
        this.system.reshuffle();
      }
    }
    const view = this.view();
    this.fetch.run(
      this.spec.bounds,
      this.key(),
      force,
      (bbox, at, signal) =>
        this.context.client.samples(
          this.layerId,
          {
            time: view.time ?? undefined,
            depth: view.depth ?? undefined,
            bbox,
            zoom: Math.round(at * 10) / 10,
            density: SAMPLE_DENSITY,
          },
          signal,
        ),
      (answer) => this.takeField(answer as Parameters<typeof buildFlowField>[0], Math.round(zoom * 10) / 10),
    );
  }

  private takeField(answer: Parameters<typeof buildFlowField>[0], zoom: number): void {
    const field = buildFlowField(answer, zoom);
    const system = this.system;
    const first = !system.field;
    system.field = field;
    if (field) {
      const centre = this.map.getCenter();
      system.rebase(mercatorX(centre.lng), mercatorY(centre.lat), this.map.getZoom());
      this.renderer?.uploadAll();
      if (first) {
        system.populate(this.wantedCount(), this.viewRect());
        this.seedZoom = this.map.getZoom();
      } else {
        system.hurryWaiting();
      }
    }
    this.map.triggerRepaint();
  }

  colorScaleChanged(layerId: string): void {
    if (this.attached && layerId === this.layerId) this.map.triggerRepaint();
  }

  private range(): Range {
    return (
      ownRange(this.instance, this.spec) ??
      this.context.colorScaleOf(this.layerId)?.range ??
      normaliseRange(this.spec, this.spec.defaultRange) ?? [0, 1]
    );
  }

  private paletteColours(): void {
    const own = ownRange(this.instance, this.spec);
    const stops =
      (own ? undefined : this.context.colorScaleOf(this.layerId)?.stops) ??
      paletteStops(this.context.catalog, this.instance, this.spec);
    const range = this.range();
    const key = JSON.stringify([stops, range]);
    if (this.table?.key !== key) {
      const transfer = transferOf(this.spec);
      this.table = {
        key,
        data: paletteTable(stops, range, this.spec),
        t0: forward(transfer, range[0]),
        t1: forward(transfer, range[1]),
      };
    }
    const { data, t0, t1 } = this.table;
    const transfer = transferOf(this.spec);
    for (let i = 0; i < this.system.count; i++) {
      const k = paletteIndex(this.system.speed[i], t0, t1, transfer) * 4;
      this.colours[4 * i] = data[k];
      this.colours[4 * i + 1] = data[k + 1];
      this.colours[4 * i + 2] = data[k + 2];
      this.colours[4 * i + 3] = data[k + 3];
    }
  }

  private explicitRgba(): [number, number, number, number] | null {
    const explicit = explicitColour(this.instance.arrowColor ?? '#ffffff');
    if (!explicit) return null;
    const [r, g, b] = parseHex(explicit);
    return [r / 255, g / 255, b / 255, 1];
  }

  private render(gl: WebGLRenderingContext | WebGL2RenderingContext, args: CustomRenderMethodInput): void {
    if (!this.visible() || !this.system.field || !this.system.count || this.broken) return;
    try {
      this.renderer ??= new ParticleRenderer(gl);
      const now = performance.now();
      const dt = this.lastFrame === null ? 0 : (now - this.lastFrame) / 1000;
      this.lastFrame = now;
      const cap = this.budget.cap;
      if (this.budget.frame(dt * 1000, this.system.count) !== cap)
        this.system.resize(this.wantedCount(), this.viewRect());
      const slot = this.system.frame(dt, this.map.getZoom(), this.viewRect());
      const colour = this.explicitRgba();
      if (!colour) this.paletteColours();
      this.renderer.draw(args, this.system, slot, this.colours, {
        opacity: opacityOf(this.instance),
        colour,
        pixelRatio: window.devicePixelRatio || 1,
      });
    } catch (error) {
      this.broken = true;
      this.context.fail(this.uid, error, 'renderer');
      return;
    }
    if (!document.hidden) this.nextFrame(performance.now());
  }

  // The next frame at once while frames are quick; on a renderer slow to draw the whole
  // chart, after a pause as long as the last frame took, so the animation never holds
  // the page busy for more than about half of its time.
  private nextFrame(now: number): void {
    if (this.pacing !== null) return;
    const cost = this.askedAt === null ? 0 : now - this.askedAt;
    const ask = () => {
      this.pacing = null;
      this.askedAt = performance.now();
      this.map.triggerRepaint();
    };
    if (cost <= SLOW_FRAME_MS) {
      ask();
      return;
    }
    this.pacing = setTimeout(ask, Math.min(cost, MAX_PAUSE_MS));
  }

  private onPageVisibility = (): void => {
    if (document.hidden) return;
    this.lastFrame = null;
    this.askedAt = null;
    this.map.triggerRepaint();
  };

  private onContextRestored = (): void => {
    this.renderer = null;
    this.broken = false;
    this.context.drawn(this.uid, 'renderer');
    this.lastFrame = null;
    this.askedAt = null;
    this.map.triggerRepaint();
  };

  private dropRenderer(): void {
    try {
      if (this.gl && !this.gl.isContextLost()) this.renderer?.destroy();
    } catch {
      // a lost context takes its objects with it
    }
    this.renderer = null;
  }

  detach(): void {
    if (this.pacing !== null) clearTimeout(this.pacing);
    this.pacing = null;
    this.askedAt = null;
    this.fetch.reset();
    document.removeEventListener('visibilitychange', this.onPageVisibility);
    this.map.off('webglcontextrestored', this.onContextRestored);
    if (this.map.getLayer(this.layerName)) this.map.removeLayer(this.layerName);
    this.dropRenderer();
    this.attached = false;
  }
}

export const createParticles: HandlerFactory = (context, instance, spec) =>
  new ParticleHandler(context, instance, spec);
