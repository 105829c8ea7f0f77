// What a map setup asks for, what it is checked against, and the plan that results.
// Setups come from the assistant's proposals, the workspace presets and the suggestion
// cards; the first of these is outside input, so every member is read as unknown.
import type { LayerInstance } from '../../map/ocean/stack/instances';

export type MergeMode = 'reuse' | 'add';

export interface SetupView {
  lat: number;
  lon: number;
  zoom?: number;
}

export interface MapSetupSpec {
  merge?: unknown;
  /** Full stack entries: layerId, presentation, depth, and any further settings. */
  oceanStack?: readonly Record<string, unknown>[];
  oceanLayers?: readonly { layerId: string; presentation?: string; depth?: number }[];
  oceanPreset?: string;
  depth?: unknown;
  species?: readonly string[];
  weather?: readonly string[];
  closures?: unknown;
  date?: unknown;
  view?: unknown;
}

export interface SetupCatalogEntry {
  presentations: readonly string[];
  defaultPresentation: string;
  vector: boolean;
  depths: readonly number[];
}

export interface SetupOceanPreset {
  id: string;
  layers: readonly Record<string, unknown>[];
  depth?: number;
}

export interface LiveWorkspace {
  /** The ocean stack without habitat-grid entries. */
  stack: readonly LayerInstance[];
  depth?: number;
  species: readonly string[];
  /** Active weather codes, particle companions left out. */
  weather: readonly string[];
}

export interface MapSetupContext {
  catalog: ReadonlyMap<string, SetupCatalogEntry> | null;
  oceanPresets: readonly SetupOceanPreset[];
  speciesIds: readonly string[];
  weatherIds: ReadonlySet<string>;
  isWeatherData(code: string): boolean;
  live: LiveWorkspace;
  speciesAvailable(species: string, view?: SetupView): boolean;
}

export interface PlannedOceanEntry {
  layerId: string;
  presentation: string;
  depth?: number;
  settings?: Record<string, unknown>;
}

export interface OceanMerge {
  show: string[];
  hide: string[];
  add: { layerId: string; presentation: string; depth?: number }[];
}

export interface MapSetupResult {
  applied: string[];
  skippedUnknown: string[];
  skippedUnavailable: string[];
}

export interface MapSetupPlan extends MapSetupResult {
  dataLayers: number;
  needsMulti: boolean;
  merge?: MergeMode;
  ocean?: { entries: PlannedOceanEntry[]; depth?: number; oceanPresetId?: string };
  oceanMerge?: OceanMerge;
  depth?: { value: number };
  species?: string[];
  weather?: string[];
  closures?: boolean;
  date?: string;
  view?: SetupView;
}
