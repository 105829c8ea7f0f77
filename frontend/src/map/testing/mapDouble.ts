// A stand-in for the MapLibre map in the page's tests: the subset of the map the page
// uses, kept as plain data (style, layer order, sources, listeners), with a record of
// what was added, moved and removed.
import type { LayerSpecification, SourceSpecification, StyleSpecification } from 'maplibre-gl';

type Listener = (event: Record<string, unknown>) => void;

export type MapCall =
  | { op: 'addLayer'; id: string; before?: string }
  | { op: 'moveLayer'; id: string; before?: string }
  | { op: 'removeLayer'; id: string }
  | { op: 'addSource'; id: string }
  | { op: 'updateData'; id: string; add: unknown[]; remove: unknown[] }
  | { op: 'removeSource'; id: string }
  | { op: 'setStyle'; style: string | StyleSpecification; diff?: boolean }
  | { op: 'setLayoutProperty'; id: string; name: string; value: unknown }
  | { op: 'setPaintProperty'; id: string; name: string; value: unknown }
  | { op: 'setFilter'; id: string; filter: unknown }
  | { op: 'refreshTiles'; id: string; tiles?: TileId[] }
  | { op: 'flyTo'; options: unknown }
  | { op: 'jumpTo'; options: unknown };

interface TileId {
  z: number;
  x: number;
  y: number;
}

interface TileManagerDouble {
  getIds(): string[];
  getRenderableIds(): string[];
  getTileByID(
    key: string,
  ): { tileID: { canonical: TileId }; state: 'loading' | 'loaded' | 'errored' | 'expired' } | undefined;
}

type Tile = [number, number, number];
const sameTile = (a: Tile) => (b: Tile) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];

export interface MapDoubleOptions {
  style?: StyleSpecification;
  loaded?: boolean;
  canvas?: { width: number; height: number };
  center?: { lng: number; lat: number };
}

export class MapDouble {
  calls: MapCall[] = [];
  layers: LayerSpecification[] = [];
  sources: Record<string, SourceSpecification> = {};
  styleDoc: StyleSpecification = { version: 8, sources: {}, layers: [] };
  removed = false;
  maxBounds: unknown = null;
  center: { lng: number; lat: number };
  projection: unknown = undefined;
  zoom = 5;
  bounds: [number, number, number, number] = [100, 5, 115, 20];
  images = new Map<string, { image: unknown; options: unknown }>();
  // Sources that report they are still loading tiles, which their tile managers do not name.
  loadingSources = new Set<string>();
  // The tiles each source has asked for and not yet had (`askTile`), as MapLibre holds
  // them, loading, among the tiles of the view.
  askedTiles = new Map<string, [number, number, number][]>();
  // The tiles each source draws now (z, x, y), as the map's tile managers tell them,
  // while one of its layers is shown.
  drawnTiles = new Map<string, [number, number, number][]>();
  // The tiles of the view each source failed to load: MapLibre keeps them, failed and
  // never asked again, while they are in view and one of the source's layers is shown
  // (`failTile`); a tile drawn there is no longer failed.
  erroredTiles = new Map<string, [number, number, number][]>();
  // The tiles each source asks again (`refreshTiles`) until the test plays their answer
  // (`drawTile`, `failTile`): the source is not loaded meanwhile, and a tile that drew
  // before is drawn still.
  reloadingTiles = new Map<string, [number, number, number][]>();
  // The sources a tile failed in (but for a 404) since they last asked for a tile they did
  // not hold: MapLibre 5's tile manager answers "loaded" for them whatever tiles are still
  // on their way (`_sourceErrored`, set by the tile's "error" event and cleared only by
  // "dataloading", which `_addTile` fires and `refreshTiles` does not).
  private erroredSinceAsked = new Set<string>();
  private listeners = new Map<string, Set<Listener>>();
  // Whether a source had a shown layer at the last frame, as MapLibre 5 reckons it at
  // each frame (`Style.update`): a source none of whose layers is shown loads no tile
  // and puts the tiles it drew into its cache, from which they come back without a
  // request at the frame after one of its layers is shown again; the frame that changes
  // it says so with a "sourcedata" event of the type "visibility". A source no frame has
  // seen yet is reckoned as it is.
  private usedAtFrame = new Map<string, boolean>();
  private frame: ReturnType<typeof setTimeout> | null = null;
  private isLoaded: boolean;
  private canvas: { width: number; height: number };

  constructor(options: MapDoubleOptions = {}) {
    this.isLoaded = options.loaded ?? true;
    this.canvas = options.canvas ?? { width: 800, height: 600 };
    this.center = options.center ?? { lng: 106.96, lat: 10.27 };
    if (options.style) this.loadStyle(options.style);
  }

  // Replaces the style as MapLibre does on a style change, then fires "style.load".
  loadStyle(style: StyleSpecification): void {
    this.styleDoc = structuredClone(style);
    this.layers = structuredClone(style.layers);
    this.sources = structuredClone(style.sources);
    this.fire('style.load');
  }

  layerIds(): string[] {
    return this.layers.map((l) => l.id);
  }

  // ---- events ----
  on(type: string, listener: Listener): this {
    if (!this.listeners.has(type)) this.listeners.set(type, new Set());
    this.listeners.get(type)!.add(listener);
    return this;
  }
  once(type: string, listener: Listener): this {
    const wrapped: Listener = (event) => {
      this.off(type, wrapped);
      listener(event);
    };
    return this.on(type, wrapped);
  }
  off(type: string, listener: Listener): this {
    this.listeners.get(type)?.delete(listener);
    return this;
  }
  fire(type: string, event: Record<string, unknown> = {}): void {
    for (const listener of [...(this.listeners.get(type) ?? [])]) listener({ type, target: this, ...event });
  }
  // A tile of `sourceId` comes into view and is asked for, as MapLibre adds it: held as
  // loading until its answer (`drawTile`, `failTile`), then the map's "sourcedataloading"
  // event with the tile.
  askTile(sourceId: string, tile: Tile): void {
    this.erroredTiles.set(sourceId, this.tilesWithout(this.erroredTiles, sourceId, tile));
    this.askedTiles.set(sourceId, [...this.tilesWithout(this.askedTiles, sourceId, tile), tile]);
    this.erroredSinceAsked.delete(sourceId);
    this.fire('sourcedataloading', { sourceId, dataType: 'source', tile: { state: 'loading' } });
  }
  // A tile of `sourceId` failed to load, as MapLibre tells it: kept as failed in place of
  // any data it drew, then the map's "error" event with the error as it was thrown, except
  // for a status of 404, which MapLibre takes for "no tile here" and tells no one.
  failTile(sourceId: string, tile: Tile, error: unknown): void {
    this.settleTile(sourceId, tile);
    this.drawnTiles.set(sourceId, this.tilesWithout(this.drawnTiles, sourceId, tile));
    this.erroredTiles.set(sourceId, [...this.tilesWithout(this.erroredTiles, sourceId, tile), tile]);
    if ((error as { status?: unknown } | null)?.status === 404) return;
    this.erroredSinceAsked.add(sourceId);
    this.fire('error', { sourceId, error, tile: { state: 'errored' } });
  }
  // A tile of `sourceId` loaded, as MapLibre tells it: drawn in place of a failed one, then
  // the map's "sourcedata" event with the tile.
  drawTile(sourceId: string, tile: Tile): void {
    this.settleTile(sourceId, tile);
    this.erroredTiles.set(sourceId, this.tilesWithout(this.erroredTiles, sourceId, tile));
    this.drawnTiles.set(sourceId, [...this.tilesWithout(this.drawnTiles, sourceId, tile), tile]);
    this.fire('sourcedata', { sourceId, dataType: 'source', tile: { state: 'loaded' } });
  }
  // A tile answered is no longer on its way. One the source neither drew nor asked again
  // nor was seen asking for (`askTile`) was added before it came, which asked for it.
  private settleTile(sourceId: string, tile: Tile): void {
    const held = (tiles: Map<string, Tile[]>) => (tiles.get(sourceId) ?? []).some(sameTile(tile));
    if (!held(this.askedTiles) && !held(this.reloadingTiles) && !held(this.drawnTiles))
      this.erroredSinceAsked.delete(sourceId);
    this.askedTiles.set(sourceId, this.tilesWithout(this.askedTiles, sourceId, tile));
    this.reloadingTiles.set(sourceId, this.tilesWithout(this.reloadingTiles, sourceId, tile));
  }
  private tilesWithout(tiles: Map<string, Tile[]>, sourceId: string, tile: Tile): Tile[] {
    const same = sameTile(tile);
    return (tiles.get(sourceId) ?? []).filter((t) => !same(t));
  }
  listenerCount(type: string): number {
    return this.listeners.get(type)?.size ?? 0;
  }

  // ---- state ----
  loaded(): boolean {
    return this.isLoaded;
  }
  setLoaded(): void {
    this.isLoaded = true;
    this.fire('load');
  }
  // As in MapLibre, false while any source is not loaded.
  isStyleLoaded(): boolean {
    return [...new Set([...Object.keys(this.sources), ...this.loadingSources])].every(
      (id) => this.sources[id] !== undefined && this.isSourceLoaded(id),
    );
  }
  getCanvas(): { width: number; height: number } {
    return this.canvas;
  }
  getContainer(): HTMLElement {
    return document.createElement('div');
  }
  remove(): void {
    this.removed = true;
    this.fire('remove');
  }

  // ---- style ----
  // As in MapLibre 5, the style document leaves custom layers out; only the layer
  // order names them.
  getStyle(): StyleSpecification {
    const layers = this.layers.filter((l) => (l.type as string) !== 'custom');
    return { ...this.styleDoc, sources: this.sources, layers };
  }
  getLayersOrder(): string[] {
    return this.layerIds();
  }
  setStyle(style: string | StyleSpecification, options?: { diff?: boolean }): this {
    this.calls.push({ op: 'setStyle', style, diff: options?.diff });
    return this;
  }
  getLayer(id: string): LayerSpecification | undefined {
    return this.layers.find((l) => l.id === id);
  }
  addLayer(layer: LayerSpecification, before?: string): this {
    if (this.getLayer(layer.id)) throw new Error(`layer "${layer.id}" already exists`);
    if ('source' in layer && typeof layer.source === 'string' && !this.sources[layer.source])
      throw new Error(`source "${layer.source}" not found`);
    const at = before === undefined ? -1 : this.layers.findIndex((l) => l.id === before);
    if (at < 0) this.layers.push(structuredClone(layer));
    else this.layers.splice(at, 0, structuredClone(layer));
    this.calls.push({ op: 'addLayer', id: layer.id, before });
    return this;
  }
  moveLayer(id: string, before?: string): this {
    const from = this.layers.findIndex((l) => l.id === id);
    if (from < 0) throw new Error(`layer "${id}" not found`);
    const [layer] = this.layers.splice(from, 1);
    const at = before === undefined ? -1 : this.layers.findIndex((l) => l.id === before);
    if (at < 0) this.layers.push(layer);
    else this.layers.splice(at, 0, layer);
    this.calls.push({ op: 'moveLayer', id, before });
    return this;
  }
  removeLayer(id: string): this {
    this.layers = this.layers.filter((l) => l.id !== id);
    this.calls.push({ op: 'removeLayer', id });
    this.nextFrame();
    return this;
  }
  getSource(id: string): SourceSpecification | undefined {
    return this.sources[id];
  }
  addSource(id: string, source: SourceSpecification): this {
    if (this.sources[id]) throw new Error(`source "${id}" already exists`);
    if (source.type === 'geojson') {
      // A GeoJSON source's data can be replaced, as MapLibre's `setData` does.
      Object.defineProperty(source, 'setData', {
        enumerable: false,
        value: (data: unknown) => {
          (source as { data: unknown }).data = data;
        },
      });
      // Or changed feature by feature, as its `updateData` does with `add` (which
      // replaces a feature of the same id) and `remove`.
      Object.defineProperty(source, 'updateData', {
        enumerable: false,
        value: (diff: { add?: GeoJSON.Feature[]; remove?: (string | number)[] }) => {
          const promoteId = source.promoteId;
          const idOf = (feature: GeoJSON.Feature) =>
            typeof promoteId === 'string' ? feature.properties?.[promoteId] : feature.id;
          const add = diff.add ?? [];
          const remove = diff.remove ?? [];
          const gone = new Set([...remove, ...add.map(idOf)]);
          const data = source.data as GeoJSON.FeatureCollection;
          source.data = { ...data, features: [...data.features.filter((f) => !gone.has(idOf(f))), ...add] };
          this.calls.push({ op: 'updateData', id, add, remove });
        },
      });
    }
    this.sources[id] = source;
    this.calls.push({ op: 'addSource', id });
    return this;
  }
  removeSource(id: string): this {
    delete this.sources[id];
    this.drawnTiles.delete(id);
    this.erroredTiles.delete(id);
    this.reloadingTiles.delete(id);
    this.askedTiles.delete(id);
    this.erroredSinceAsked.delete(id);
    this.usedAtFrame.delete(id);
    this.calls.push({ op: 'removeSource', id });
    return this;
  }
  setLayoutProperty(id: string, name: string, value: unknown): this {
    const layer = this.getLayer(id) as { layout?: Record<string, unknown> } | undefined;
    if (!layer) throw new Error(`layer "${id}" not found`);
    layer.layout = { ...layer.layout, [name]: value };
    this.calls.push({ op: 'setLayoutProperty', id, name, value });
    if (name === 'visibility') this.nextFrame();
    return this;
  }
  getLayoutProperty(id: string, name: string): unknown {
    return (this.getLayer(id) as { layout?: Record<string, unknown> } | undefined)?.layout?.[name];
  }
  setPaintProperty(id: string, name: string, value: unknown): this {
    const layer = this.getLayer(id) as { paint?: Record<string, unknown> } | undefined;
    if (!layer) throw new Error(`layer "${id}" not found`);
    layer.paint = { ...layer.paint, [name]: value };
    this.calls.push({ op: 'setPaintProperty', id, name, value });
    return this;
  }
  setFilter(id: string, filter: unknown): this {
    const layer = this.getLayer(id) as { filter?: unknown } | undefined;
    if (!layer) throw new Error(`layer "${id}" not found`);
    layer.filter = filter;
    this.calls.push({ op: 'setFilter', id, filter });
    return this;
  }
  getFilter(id: string): unknown {
    return (this.getLayer(id) as { filter?: unknown } | undefined)?.filter;
  }

  // ---- frames ----
  // A change of what is shown takes effect at the next frame, which MapLibre draws
  // soon after; here on the next turn of the timers.
  private nextFrame(): void {
    this.frame ??= setTimeout(() => this.renderFrame(), 0);
  }
  renderFrame(): void {
    if (this.frame !== null) clearTimeout(this.frame);
    this.frame = null;
    const before = this.usedAtFrame;
    this.usedAtFrame = new Map(Object.keys(this.sources).map((id) => [id, this.shown(id)]));
    for (const [sourceId, used] of this.usedAtFrame) {
      // A source no longer drawn drops its failed tiles, which have no data to keep, and
      // stops asking for tiles; it asks anew for those it shows again.
      if (!used) {
        this.erroredTiles.delete(sourceId);
        this.reloadingTiles.delete(sourceId);
        this.askedTiles.delete(sourceId);
        this.erroredSinceAsked.delete(sourceId);
      }
      if ((before.get(sourceId) ?? used) !== used)
        this.fire('sourcedata', { sourceId, dataType: 'source', sourceDataType: 'visibility' });
    }
  }
  private shown(sourceId: string): boolean {
    return this.layers.some(
      (l) =>
        'source' in l &&
        l.source === sourceId &&
        (l.layout as { visibility?: string } | undefined)?.visibility !== 'none',
    );
  }

  // The part of MapLibre's style that knows which tiles a source draws.
  get style(): { tileManagers: Record<string, TileManagerDouble> } {
    const tileManagers: Record<string, TileManagerDouble> = {};
    for (const id of Object.keys(this.sources)) {
      const used = this.usedAtFrame.get(id) ?? this.shown(id);
      const keyed = (list: [number, number, number][] | undefined) =>
        (used ? (list ?? []) : []).map(([z, x, y]): [string, TileId] => [`${z}/${x}/${y}`, { z, x, y }]);
      const tiles = new Map(keyed(this.drawnTiles.get(id)));
      const errored = new Map(keyed(this.erroredTiles.get(id)));
      const reloading = new Map(keyed(this.reloadingTiles.get(id)));
      const asked = new Map(keyed(this.askedTiles.get(id)));
      tileManagers[id] = {
        getIds: () => [
          ...new Set([...tiles.keys(), ...errored.keys(), ...reloading.keys(), ...asked.keys()]),
        ],
        getRenderableIds: () => [...tiles.keys()],
        getTileByID: (key) => {
          const loading = asked.get(key);
          if (loading) return { tileID: { canonical: loading }, state: 'loading' };
          const again = reloading.get(key);
          if (again) return { tileID: { canonical: again }, state: 'expired' };
          const canonical = tiles.get(key);
          if (canonical) return { tileID: { canonical }, state: 'loaded' };
          const failed = errored.get(key);
          return failed && { tileID: { canonical: failed }, state: 'errored' };
        },
      };
    }
    return { tileManagers };
  }

  // As MapLibre 5's tile manager (`loaded()`): not while any tile is on its way, but loaded
  // whatever is on its way once a tile failed, until the source asks for a tile it did not
  // hold.
  isSourceLoaded(id: string): boolean {
    if (!this.sources[id]) throw new Error(`There is no source with ID '${id}'`);
    if (this.erroredSinceAsked.has(id)) return true;
    if (this.loadingSources.has(id)) return false;
    return !this.reloadingTiles.get(id)?.length && !this.askedTiles.get(id)?.length;
  }
  // As MapLibre 5's: the given tiles of the view (all without any), drawn or failed, are
  // asked again; a tile that drew stays drawn until its answer comes.
  refreshTiles(id: string, tiles?: TileId[]): void {
    if (!this.sources[id]) throw new Error(`There is no tile manager with ID "${id}", cannot refresh tile`);
    this.calls.push({ op: 'refreshTiles', id, ...(tiles && { tiles }) });
    const inView = [...(this.drawnTiles.get(id) ?? []), ...(this.erroredTiles.get(id) ?? [])];
    const asked = inView.filter(
      ([z, x, y]) => !tiles || tiles.some((t) => t.z === z && t.x === x && t.y === y),
    );
    this.erroredTiles.set(
      id,
      (this.erroredTiles.get(id) ?? []).filter((t) => !asked.some(sameTile(t))),
    );
    this.reloadingTiles.set(id, [
      ...(this.reloadingTiles.get(id) ?? []).filter((t) => !asked.some(sameTile(t))),
      ...asked,
    ]);
  }
  hasImage(id: string): boolean {
    return this.images.has(id);
  }
  addImage(id: string, image: unknown, options?: unknown): this {
    this.images.set(id, { image, options });
    return this;
  }
  removeImage(id: string): this {
    this.images.delete(id);
    return this;
  }

  // ---- view ----
  getZoom(): number {
    return this.zoom;
  }
  getBounds(): { getWest(): number; getSouth(): number; getEast(): number; getNorth(): number } {
    const [west, south, east, north] = this.bounds;
    return { getWest: () => west, getSouth: () => south, getEast: () => east, getNorth: () => north };
  }
  getCenter(): { lng: number; lat: number } {
    return this.center;
  }
  setMaxBounds(bounds: unknown): this {
    this.maxBounds = bounds;
    return this;
  }
  jumpTo(options: { center?: [number, number] | { lng: number; lat: number } }): this {
    this.calls.push({ op: 'jumpTo', options });
    return this;
  }
  flyTo(options: unknown): this {
    this.calls.push({ op: 'flyTo', options });
    return this;
  }
  addControl(): this {
    return this;
  }
  setProjection(projection: unknown): this {
    this.projection = projection;
    return this;
  }
  getProjection(): unknown {
    return this.projection;
  }
}

// The double where page code expects the library's map type.
export function asMap(double: MapDouble): import('maplibre-gl').Map {
  return double as unknown as import('maplibre-gl').Map;
}
