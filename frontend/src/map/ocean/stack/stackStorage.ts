// The stored form of the ocean stack under "sv.ocean.v1": read member by member so one
// bad value never costs the rest of the stack.
import type { LayerInstance, Presentation } from './instances';
import { isObject } from '../../../json/isObject';

export const OCEAN_STORAGE_KEY = 'sv.ocean.v1';
export const STORAGE_VERSION = 1;

export interface OceanPreset {
  id: string;
  name: string;
  builtIn: boolean;
  layers: Omit<LayerInstance, 'uid'>[];
  depth?: number;
}

export interface StoredOceanState {
  stack: LayerInstance[];
  panelOpen: boolean;
  depth?: number;
  userPresets: OceanPreset[];
  lastPresetId?: string;
  seeded: boolean;
  expandedUid: string | null;
}

export const defaultStoredState = (): StoredOceanState => ({
  stack: [],
  panelOpen: true,
  userPresets: [],
  seeded: false,
  expandedUid: null,
});

const KNOWN_PRESENTATIONS: readonly Presentation[] = [
  'color',
  'isoline',
  'front',
  'footprint',
  'arrow',
  'value',
  'particles',
];
const NUMBER_MEMBERS = [
  'steps',
  'isolineDensity',
  'smoothing',
  'frontThreshold',
  'density',
  'terrainShading',
] as const;
const TEXT_MEMBERS = ['paletteId', 'footprintColor', 'isolineColor', 'frontColor', 'arrowColor'] as const;
const BOOLEAN_MEMBERS = ['discrete', 'hideOutOfRange', 'isolineLabels', 'zoomValues'] as const;

const isFiniteNumber = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);
const isShortText = (v: unknown): v is string => typeof v === 'string' && v.length >= 1 && v.length <= 63;

// A cleaned layer without its uid, or null when it cannot be drawn at all.
function cleanLayer(raw: unknown): Omit<LayerInstance, 'uid'> | null {
  if (!isObject(raw) || typeof raw.layerId !== 'string') return null;
  const presentation = KNOWN_PRESENTATIONS.find((p) => p === raw.presentation);
  if (!presentation) return null;
  const out: Omit<LayerInstance, 'uid'> = {
    layerId: raw.layerId,
    presentation,
    visible: raw.visible !== false,
    opacity: isFiniteNumber(raw.opacity) ? Math.min(1, Math.max(0, raw.opacity)) : 1,
  };
  const target = out as Record<string, unknown>;
  for (const key of NUMBER_MEMBERS) if (isFiniteNumber(raw[key])) target[key] = raw[key];
  for (const key of TEXT_MEMBERS) if (isShortText(raw[key])) target[key] = raw[key];
  for (const key of BOOLEAN_MEMBERS) if (typeof raw[key] === 'boolean') target[key] = raw[key];
  if (isFiniteNumber(raw.depth)) out.depth = raw.depth;
  if (Array.isArray(raw.range) && raw.range.length === 2 && raw.range.every(isFiniteNumber)) {
    out.range = [raw.range[0], raw.range[1]];
  }
  if (raw.rangeMode === 'auto' || raw.rangeMode === 'manual') out.rangeMode = raw.rangeMode;
  if (raw.contrast === 'linear' || raw.contrast === 'equalize') out.contrast = raw.contrast;
  if (raw.centerOn === 'median') out.centerOn = raw.centerOn;
  return out;
}

export function cleanInstance(raw: unknown): LayerInstance | null {
  if (!isObject(raw) || typeof raw.uid !== 'string') return null;
  const layer = cleanLayer(raw);
  return layer ? { uid: raw.uid, ...layer } : null;
}

function cleanPreset(raw: unknown): OceanPreset | null {
  if (!isObject(raw) || typeof raw.id !== 'string' || typeof raw.name !== 'string') return null;
  if (!Array.isArray(raw.layers)) return null;
  const preset: OceanPreset = {
    id: raw.id,
    name: raw.name,
    builtIn: false,
    layers: raw.layers.map(cleanLayer).filter((l): l is Omit<LayerInstance, 'uid'> => l !== null),
  };
  if (isFiniteNumber(raw.depth)) preset.depth = raw.depth;
  return preset;
}

// Two entries under one id could not be told apart by any later action (update,
// remove, delete preset); the first is kept, as the engine does.
function firstById<T>(items: T[], id: (item: T) => string): T[] {
  const seen = new Set<string>();
  return items.filter((item) => !seen.has(id(item)) && (seen.add(id(item)), true));
}

// Members of `raw` that survive cleaning, for merging over the defaults.
export function cleanState(raw: unknown): Partial<StoredOceanState> {
  if (!isObject(raw)) return {};
  const out: Partial<StoredOceanState> = {};
  if (Array.isArray(raw.stack)) {
    out.stack = firstById(
      raw.stack.map(cleanInstance).filter((i): i is LayerInstance => i !== null),
      (i) => i.uid,
    );
  }
  if (typeof raw.panelOpen === 'boolean') out.panelOpen = raw.panelOpen;
  if (typeof raw.seeded === 'boolean') out.seeded = raw.seeded;
  if (isFiniteNumber(raw.depth)) out.depth = raw.depth;
  if (typeof raw.lastPresetId === 'string') out.lastPresetId = raw.lastPresetId;
  if (typeof raw.expandedUid === 'string' || raw.expandedUid === null) out.expandedUid = raw.expandedUid;
  if (Array.isArray(raw.userPresets)) {
    out.userPresets = firstById(
      raw.userPresets.map(cleanPreset).filter((p): p is OceanPreset => p !== null),
      (p) => p.id,
    );
  }
  return out;
}

export function readStoredState(text: string | null): StoredOceanState {
  const defaults = defaultStoredState();
  if (text === null) return defaults;
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return defaults;
  }
  if (!isObject(parsed)) return defaults;
  if ('state' in parsed) {
    const version = parsed.version;
    if (typeof version === 'number' && version > STORAGE_VERSION) return defaults;
    return { ...defaults, ...cleanState(parsed.state) };
  }
  return { ...defaults, ...cleanState(parsed) };
}

export function storedText(state: StoredOceanState): string {
  const { stack, panelOpen, depth, userPresets, lastPresetId, seeded, expandedUid } = state;
  return JSON.stringify({
    version: STORAGE_VERSION,
    state: { stack, panelOpen, depth, userPresets, lastPresetId, seeded, expandedUid },
  });
}
