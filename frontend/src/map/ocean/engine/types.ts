// What the ocean layer engine takes (the stack's layer instances and the view) and the
// contract between the engine and its handlers, one handler per instance.
import type { Map as MapLibreMap } from 'maplibre-gl';

import type { Range } from '../colourScales';
import type { Bbox, ContourOptions, LayerView, SampleOptions, StatsWhere } from '../oceanUrls';
import type {
  OceanCatalog,
  OceanFeatureCollection,
  OceanLayerSpec,
  OceanStats,
  PaletteStop,
  PointAnswer,
} from '../types';

export type Presentation = 'color' | 'footprint' | 'isoline' | 'front' | 'arrow' | 'value' | 'particles';

// One layer of the ocean stack as the stack store keeps it; the engine reads what its
// presentation needs.
export interface LayerInstance {
  uid: string;
  layerId: string;
  presentation: Presentation | string;
  visible?: boolean;
  opacity?: number;
  paletteId?: string;
  depth?: number;
  discrete?: boolean;
  steps?: number;
  rangeMode?: 'auto' | 'manual' | string;
  range?: [number, number];
  hideOutOfRange?: boolean;
  terrainShading?: number;
  contrast?: 'linear' | 'equalize' | string;
  centerOn?: 'median' | string;
  zoomValues?: boolean;
  footprintColor?: string;
  isolineColor?: string;
  isolineDensity?: number;
  isolineLabels?: boolean;
  smoothing?: number;
  frontThreshold?: number;
  frontColor?: string;
  arrowColor?: string;
  density?: number;
}

export interface EngineView {
  time?: string;
  depth?: number;
}

export interface ColourScale {
  range: Range;
  paletteId: string;
  stops: PaletteStop[];
}

export interface RangeEvent {
  uid: string;
  range: Range;
  stats: OceanStats;
}
export interface FrontEvent {
  uid: string;
  threshold: number;
  max: number;
  stats: OceanStats;
}
// The day of the offline store's data the instance draws in place of the host's, or
// null while all it draws is the host's (or nothing is drawn).
export interface ServedEvent {
  uid: string;
  day: string | null;
}
export interface LoadingEvent {
  uid: string;
  loading: boolean;
}
// Why a layer is not drawn, for the panel to word in the UI language, by the kind the one
// reading of the host's answers gave it (`failureWord` of `hostAnswer.ts`): the host's
// refusal for good or its failure, with its own words (`detail`); the network answering
// in its place or a cut link (`link`); tiles the map library fetched itself and failed
// without a word of the host's (the terrain's depth tiles, `status` where it had one);
// `other` a failure that is no request's (a thrown error's message). `partial`: all that
// is missing is some of a field's tiles, and the rest of them draw.
export type LayerFailure = (
  | { reason: 'unknown-layer'; layerId: string }
  | { reason: 'no-data'; layerId: string }
  | { reason: 'host'; layerId?: string; word: 'refused' | 'failing'; detail: string; status?: number }
  | { reason: 'link'; layerId?: string }
  | { reason: 'tiles'; layerId?: string; status?: number }
  | { reason: 'other'; detail: string }
) & { partial?: true };
export interface ErrorEvent {
  uid: string;
  // The engine's own account in English, for the console.
  message: string;
  failure: LayerFailure;
}
// Nothing of the instance is missing any more (it draws again, of the host's or the
// store's, or it was hidden, shown or dropped) after its failure was told.
export interface RecoveredEvent {
  uid: string;
}

export interface EngineEvents {
  range: RangeEvent;
  front: FrontEvent;
  loading: LoadingEvent;
  error: ErrorEvent;
  recovered: RecoveredEvent;
  served: ServedEvent;
}
export type EngineEventName = keyof EngineEvents;

// A map layer as the engine adds it (the drawing library's layer description, loosely
// typed so handlers can build paint and layout from expressions).
export type EngineLayer = { id: string; type: string } & Record<string, unknown>;

// The map-data requests handlers and the engine make; tests hand in a fake.
export interface OceanDataClient {
  stats(
    layerId: string,
    where: StatsWhere,
    opts: LayerView & { field?: string },
    signal?: AbortSignal,
  ): Promise<OceanStats>;
  point(
    lat: number,
    lon: number,
    layers: readonly string[],
    opts: LayerView,
    signal?: AbortSignal,
  ): Promise<PointAnswer>;
  contours(layerId: string, opts: ContourOptions, signal?: AbortSignal): Promise<OceanFeatureCollection>;
  samples(layerId: string, opts: SampleOptions, signal?: AbortSignal): Promise<OceanFeatureCollection>;
}

export interface HandlerContext {
  map: MapLibreMap;
  client: OceanDataClient;
  catalog: OceanCatalog;
  tileSize: number;
  textFont(): string[];
  view(): EngineView;
  viewport(): Bbox;
  zoom(): number;
  colorScaleOf(layerId: string): ColourScale | undefined;
  colorScaleChanged(layerId: string): void;
  emit<K extends EngineEventName>(event: K, payload: EngineEvents[K]): void;
  setLoading(uid: string, reason: string, on: boolean): void;
  // `part` of the instance could not be drawn (`layerFailures.ts`): its own request
  // ("data", the default), a field's statistics ("stats"), its renderer ("renderer").
  fail(uid: string, error: unknown, part?: string): void;
  // `part` of the instance has data of the host's or the store's to draw now.
  drawn(uid: string, part?: string): void;
  // Nothing will ask for `part` of the instance again (statistics of a fixed range, points
  // below the zoom they are drawn from): it is not missing.
  unwanted(uid: string, part?: string): void;
  stats(
    layerId: string,
    where: StatsWhere,
    params: { time?: string; depth?: number; field?: string },
    signal?: AbortSignal,
  ): Promise<OceanStats>;
  addLayer(layer: EngineLayer): void;
  reorder(): void;
  registerSource(sourceId: string, uid: string): void;
  unregisterSource(sourceId: string): void;
  // What a handler draws has changed: new data, or other tiles.
  drawnChanged(): void;
}

export interface LayerHandler {
  readonly uid: string;
  readonly presentation: string;
  readonly layerId: string;
  layerIds(): string[];
  attach(): void;
  update(instance: LayerInstance): void;
  viewSet(): void;
  refresh(force?: boolean): void;
  // Asks again for everything drawn, where a forced refresh does not (tiles the map
  // library keeps): the link is back after the offline store stood in, or the day of
  // the host's latest data has turned.
  reload?(): void;
  colorScaleChanged(layerId: string): void;
  detach(): void;
  view(): LayerView;
  // The day of the offline store's data among what the handler draws now (the earliest
  // when several); none while all of it is the host's.
  storeDay(): string | undefined;
  // Whether what the handler shows holds the offline store's data, drawn now or not: a
  // tile the store stood in for that the map library keeps out of sight (panned away,
  // not drawn yet) comes back without a request. Without it, what `storeDay` names.
  heldFromStore?(): boolean;
  // Whether any of what the store stands in for, as `heldFromStore` counts it, stands in
  // for the host's 401: a data token arriving asks for it anew. Without it, none does.
  heldForToken?(): boolean;
  // Whether the handler has data of the host's or the store's to draw now: a field with
  // some tiles missing says on its row that only some areas could not be loaded.
  // Without it, it does.
  drawsData?(): boolean;
  // Only shaded colour fields have a colour scale.
  colorScale?(): (ColourScale & { visible: boolean }) | undefined;
}

export type HandlerFactory = (
  context: HandlerContext,
  instance: LayerInstance,
  spec: OceanLayerSpec,
) => LayerHandler;
