// The fisher's saved workspace presets in local storage, read member by member: a bad
// preset or layer is dropped, the rest stay.
import { PRESENTATIONS, type LayerInstance } from '../../map/ocean/stack/instances';
import type { WorkspaceUi } from '../workspaceUi';
import { isObject } from '../../json/isObject';

export const PRESETS_STORAGE_KEY = 'pelora.workspace.presets.v1';
export const MAX_SAVED_PRESETS = 30;
export const MAX_PRESET_NAME = 60;
const MAX_SPECIES = 40;
const MAX_WEATHER = 12;

export const PRESET_ID = /^[a-z0-9][a-z0-9_.:-]{0,79}$/i;

export type StoredLayer = Omit<LayerInstance, 'uid'>;

export interface SavedWorkspacePreset {
  id: string;
  name: string;
  savedAt: number;
  ocean: { layers: StoredLayer[]; depth?: number };
  species: string[];
  weather: string[];
  closures?: boolean;
  ui?: WorkspaceUi;
}

export interface PresetRef {
  kind: 'workspace' | 'ocean';
  id: string;
}

export interface StoredPresetState {
  presets: SavedWorkspacePreset[];
  chosen: boolean;
  current?: PresetRef;
}

const isFiniteNumber = (value: unknown): value is number =>
  typeof value === 'number' && Number.isFinite(value);
const isId = (value: unknown): value is string => typeof value === 'string' && PRESET_ID.test(value);

export function presetName(text: unknown): string {
  return typeof text === 'string' ? [...text.trim()].slice(0, MAX_PRESET_NAME).join('') : '';
}

function ids(value: unknown, limit: number): string[] {
  if (!Array.isArray(value)) return [];
  return [...new Set(value.filter(isId))].slice(0, limit);
}

export function readStoredLayer(value: unknown): StoredLayer | null {
  if (!isObject(value) || !isId(value.layerId)) return null;
  if (!(PRESENTATIONS as readonly unknown[]).includes(value.presentation)) return null;
  const { depth, range, opacity, visible, ...rest } = value;
  delete rest.uid;
  const layer = { ...rest, visible: visible !== false } as StoredLayer;
  layer.opacity = isFiniteNumber(opacity) ? Math.min(1, Math.max(0, opacity)) : 1;
  if (isFiniteNumber(depth)) layer.depth = depth;
  if (Array.isArray(range) && range.length === 2 && range.every(isFiniteNumber))
    layer.range = [range[0], range[1]];
  return layer;
}

const UI_RULES: Record<string, readonly unknown[]> = {
  left: ['full', 'icons', 'hidden'],
  right: ['open', 'collapsed'],
  rightTab: ['layers', 'ai'],
  density: ['compact', 'comfortable'],
  speciesBar: [true, false],
  timeBar: [true, false],
  tray: [true, false],
};

// A layout is kept only whole: every member valid (pinned may be missing).
export function readStoredUi(value: unknown): WorkspaceUi | undefined {
  if (!isObject(value)) return undefined;
  for (const [member, allowed] of Object.entries(UI_RULES))
    if (!allowed.includes(value[member])) return undefined;
  const ui = Object.fromEntries(Object.keys(UI_RULES).map((m) => [m, value[m]])) as unknown as WorkspaceUi;
  ui.pinned = value.pinned === true;
  return ui;
}

export function readSavedPreset(value: unknown): SavedWorkspacePreset | null {
  if (!isObject(value) || !isId(value.id)) return null;
  const name = presetName(value.name);
  if (name === '') return null;
  const ocean = isObject(value.ocean) ? value.ocean : {};
  const layers = Array.isArray(ocean.layers)
    ? ocean.layers.map(readStoredLayer).filter((l) => l !== null)
    : [];
  const preset: SavedWorkspacePreset = {
    id: value.id,
    name,
    savedAt: isFiniteNumber(value.savedAt) ? value.savedAt : 0,
    ocean: isFiniteNumber(ocean.depth) ? { layers, depth: ocean.depth } : { layers },
    species: ids(value.species, MAX_SPECIES),
    weather: ids(value.weather, MAX_WEATHER),
  };
  if (typeof value.closures === 'boolean') preset.closures = value.closures;
  const ui = readStoredUi(value.ui);
  if (ui) preset.ui = ui;
  return preset;
}

export function readPresetRef(value: unknown): PresetRef | undefined {
  if (!isObject(value) || (value.kind !== 'workspace' && value.kind !== 'ocean') || !isId(value.id))
    return undefined;
  return { kind: value.kind, id: value.id };
}

export function parseStoredPresets(text: string | null): StoredPresetState {
  const empty: StoredPresetState = { presets: [], chosen: false };
  let value: unknown;
  try {
    value = text === null ? null : JSON.parse(text);
  } catch {
    return empty;
  }
  if (!isObject(value) || value.version !== 1) return empty;
  const seen = new Set<string>();
  const presets: SavedWorkspacePreset[] = [];
  for (const raw of Array.isArray(value.presets) ? value.presets : []) {
    const preset = readSavedPreset(raw);
    if (preset && !seen.has(preset.id)) {
      seen.add(preset.id);
      presets.push(preset);
    }
  }
  const state: StoredPresetState = {
    presets: presets.slice(-MAX_SAVED_PRESETS),
    chosen: value.chosen === true,
  };
  const current = readPresetRef(value.current);
  if (current) state.current = current;
  return state;
}

export function readStoredPresets(): StoredPresetState {
  try {
    return parseStoredPresets(window.localStorage.getItem(PRESETS_STORAGE_KEY));
  } catch {
    return { presets: [], chosen: false };
  }
}

export function writeStoredPresets(state: StoredPresetState): void {
  try {
    const value = { version: 1, presets: state.presets, chosen: state.chosen, current: state.current };
    window.localStorage.setItem(PRESETS_STORAGE_KEY, JSON.stringify(value));
  } catch {
    // A full or refused storage loses the save, never the page.
  }
}
