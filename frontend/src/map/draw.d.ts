// The part of the drawing library's interface the page uses.
declare module '@mapbox/mapbox-gl-draw' {
  import type { IControl } from 'maplibre-gl';

  interface DrawFeature {
    id?: string | number;
    type: 'Feature';
    geometry: { type: string; coordinates: unknown };
    properties?: Record<string, unknown>;
  }

  interface DrawOptions {
    displayControlsDefault?: boolean;
    controls?: Partial<Record<'polygon' | 'trash' | 'point' | 'line_string', boolean>>;
    defaultMode?: string;
  }

  class MapboxDraw implements IControl {
    constructor(options?: DrawOptions);
    onAdd(map: unknown): HTMLElement;
    onRemove(map: unknown): void;
    getAll(): { type: 'FeatureCollection'; features: DrawFeature[] };
    get(featureId: string): DrawFeature | undefined;
    getSelectedIds(): string[];
    add(feature: DrawFeature): Array<string | number>;
    delete(featureIds: string | string[]): this;
    deleteAll(): this;
    changeMode(mode: string): this;
    static constants: { classes: Record<string, string> };
    static lib: { theme: unknown[] };
  }

  export default MapboxDraw;
}
