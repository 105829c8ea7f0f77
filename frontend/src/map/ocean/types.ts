// The answers of the map-data host's ocean endpoints that the page reads.

export type LabelTexts = Partial<Record<'vi' | 'en' | 'th', string>>;

export interface ValueEncoding {
  min: number;
  max: number;
}

export interface OceanLayerSpec {
  id: string;
  label: LabelTexts;
  hint?: LabelTexts;
  group: 'physical' | 'biology' | 'chemistry' | 'terrain' | 'pelora' | string;
  unit: string;
  decimals: number;
  transfer?: 'log10' | string;
  scaleBounds: [number, number];
  defaultRange: [number, number];
  defaultPalette: string;
  presentations: string[];
  vector: boolean;
  depths: number[];
  times: string[];
  available: boolean;
  bounds?: [number, number, number, number];
  maxNativeZoom: number;
  encoding: ValueEncoding;
  gradientEncoding: ValueEncoding;
  center?: number;
  resolutionKm: number;
}

export interface PaletteStop {
  t: number;
  color: string;
}

export interface OceanPalette {
  id: string;
  name: string;
  stops: PaletteStop[];
}

export interface OceanCatalog {
  layers: OceanLayerSpec[];
  palettes: OceanPalette[];
}

export interface OceanStats {
  // Null where the host has no data for the view.
  count: number | null;
  min: number | null;
  max: number | null;
  p2: number | null;
  p50: number | null;
  p98: number | null;
  histogram?: { edges: number[]; counts: number[] };
}

export interface PointValue {
  value: number | null;
  unit: string;
  date: string | null;
  depth: number | null;
  speed?: number | null;
  direction?: number | null;
  directionFrom?: number | null;
  period?: number | null;
}

export interface PointAnswer {
  lat: number;
  lon: number;
  time: string | null;
  depth: number | null;
  values: Record<string, PointValue>;
}

export interface DepthProfile {
  depths: number[];
  values: (number | null)[];
}

// A GeoJSON feature collection as the contour and sample answers give it; `spacing`
// only on sample answers.
export interface OceanFeatureCollection {
  type: 'FeatureCollection';
  features: {
    type: 'Feature';
    geometry: { type: string; coordinates: unknown };
    properties: Record<string, unknown>;
  }[];
  spacing?: number;
}
