// What contour lines and sample points have in common: a GeoJSON source filled from the
// map-data host for a box around the view, refetched when the instance becomes visible
// or asks for other data, and the source and layers removed on detach.
import type { GeoJSONSource, Map as MapLibreMap } from 'maplibre-gl';

import type { Bbox, LayerView } from '../oceanUrls';
import type { OceanFeatureCollection, OceanLayerSpec } from '../types';
import { BoxedFetch } from './boxedFetch';
import { layerViewOf } from './layerView';
import { PropertyMemo, removeLayer, removeSource } from './mapUtils';
import type { HandlerContext, LayerHandler, LayerInstance } from './types';

const EMPTY: OceanFeatureCollection = { type: 'FeatureCollection', features: [] };

export abstract class FetchedLayer implements LayerHandler {
  readonly uid: string;
  readonly presentation: string;
  readonly layerId: string;
  protected instance: LayerInstance;
  protected attached = false;
  protected readonly memo = new PropertyMemo();
  protected readonly map: MapLibreMap;
  protected readonly sourceId: string;
  private data: OceanFeatureCollection = EMPTY;
  private readonly fetch: BoxedFetch<OceanFeatureCollection>;

  constructor(
    protected readonly context: HandlerContext,
    instance: LayerInstance,
    protected readonly spec: OceanLayerSpec,
    sourceName: string,
    expansion: number,
  ) {
    this.instance = instance;
    this.uid = instance.uid;
    this.presentation = instance.presentation;
    this.layerId = instance.layerId;
    this.map = context.map;
    this.sourceId = `oceano-${this.uid}-${sourceName}`;
    this.fetch = new BoxedFetch(context, this.uid, expansion);
  }

  abstract layerIds(): string[];
  // What the fetched data depends on besides the box and zoom.
  protected abstract key(): string;
  protected abstract addLayers(): void;
  // Visibility, paint and layout of the layers after a change of the instance.
  protected abstract restyle(): void;
  protected abstract request(
    view: LayerView,
    bbox: Bbox,
    zoom: number,
    signal: AbortSignal,
  ): Promise<OceanFeatureCollection>;
  abstract colorScaleChanged(layerId: string): void;

  view(): LayerView {
    return layerViewOf(this.spec, this.instance, this.context.view());
  }

  protected visible(): boolean {
    return this.instance.visible !== false;
  }

  // Whether data may be fetched at the current zoom.
  protected fetchesNow(): boolean {
    return true;
  }

  attach(): void {
    this.detach();
    this.attached = true;
    this.map.addSource(this.sourceId, this.sourceSpec(this.data));
    this.addLayers();
    this.context.reorder();
    this.refresh(true);
  }

  protected sourceSpec(data: OceanFeatureCollection): Parameters<MapLibreMap['addSource']>[1] {
    return { type: 'geojson', data: data as GeoJSON.FeatureCollection };
  }

  update(instance: LayerInstance): void {
    const oldKey = this.key();
    const wasVisible = this.visible();
    this.instance = instance;
    if (!this.attached) return;
    this.restyle();
    if ((!wasVisible && this.visible()) || oldKey !== this.key()) this.refresh(true);
  }

  viewSet(): void {
    this.refresh();
  }

  // Only what is on the chart counts: nothing while hidden or below the zoom it starts at.
  storeDay(): string | undefined {
    return this.attached && this.visible() && this.fetchesNow() ? this.fetch.storeDay() : undefined;
  }

  heldForToken(): boolean {
    return this.attached && this.visible() && this.fetchesNow() && this.fetch.forToken();
  }

  refresh(force = false): void {
    if (!this.attached || !this.visible()) return;
    if (!this.fetchesNow()) {
      // Below the zoom it starts at nothing asks for its data: a failed request of it is
      // not missing, and one on its way would only fail it again.
      this.fetch.stop();
      this.context.unwanted(this.uid);
      return;
    }
    const view = this.view();
    this.fetch.run(
      this.spec.bounds,
      this.key(),
      force,
      (bbox, zoom, signal) => this.request(view, bbox, zoom, signal),
      (answer) => {
        this.data = answer && Array.isArray(answer.features) ? answer : EMPTY;
        (this.map.getSource(this.sourceId) as GeoJSONSource | undefined)?.setData(
          this.data as GeoJSON.FeatureCollection,
        );
      },
    );
  }

  detach(): void {
    this.fetch.reset();
    for (const id of [...this.layerIds()].reverse()) {
      removeLayer(this.map, id);
      this.memo.forget(id);
    }
    removeSource(this.map, this.sourceId);
    this.attached = false;
  }
}
