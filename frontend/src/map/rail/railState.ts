// What the layer rail keeps in local storage, and how a stored value is read back:
// member by member, each falling back to its default on its own.
import { isRailSpecies } from '../fish/species';
import { isWeatherCode } from '../weather/weatherCatalog';

export const RAIL_STORAGE_KEY = 'pelora.layerRail.v1';
export const MAX_WEATHER = 12;
export const MAX_OCEAN = 8;

export type LayerMode = 'single' | 'multi';
export type FishView = 'v1' | 'v2' | 'both';

export interface StoredRailState {
  version: 1;
  weather: string[];
  hiddenFish: string[];
  layerMode: LayerMode;
  ocean: string[];
  fishView?: FishView;
}

// The weather engine's own default pins; the desktop workspace leaves out the three
// that the ocean-data layers cover better.
export const BUILT_IN_WEATHER = [
  'radar',
  'satellite-geocolor',
  'ocean-currents',
  'sst',
  'wind-gusts',
  'wave-heights',
];
export const OCEAN_COVERED_WEATHER = ['ocean-currents', 'sst', 'wave-heights'];

let defaultWeather: readonly string[] = BUILT_IN_WEATHER;

export function currentDefaultWeather(): string[] {
  return [...defaultWeather];
}

export function setDefaultWeather(codes: readonly string[]): void {
  defaultWeather = [...codes];
}

export const DEFAULT_OCEAN = [
  'ocean-currents',
  'ocean-wave-height',
  'ocean-temp-depth',
  'ocean-wave',
  'ocean-chlorophyll',
  'daily-co2',
  'ocean-salinity',
  'daily-ph',
];

// Earlier defaults: a rail that still holds one of them follows the current default.
const EARLIER_OCEAN_DEFAULTS = [
  ['ocean-chlorophyll', 'daily-co2', 'ocean-salinity', 'daily-ph'],
  [
    'ocean-currents',
    'ocean-wave',
    'ocean-temp-depth',
    'ocean-chlorophyll',
    'daily-co2',
    'ocean-salinity',
    'daily-ph',
  ],
];

const OCEAN_ID = /^[a-z0-9][a-z0-9_.-]{0,79}$/i;
const FISH_VIEWS: readonly FishView[] = ['v1', 'v2', 'both'];

export function defaultRailState(): StoredRailState {
  return {
    version: 1,
    weather: currentDefaultWeather(),
    hiddenFish: [],
    layerMode: 'single',
    ocean: [...DEFAULT_OCEAN],
  };
}

const sameList = (a: readonly string[], b: readonly string[]): boolean =>
  a.length === b.length && a.every((item, i) => item === b[i]);

function distinct<T>(items: readonly T[], keep: (item: unknown) => item is T & string): string[] {
  return [...new Set(items.filter(keep))];
}

export function isOceanId(id: unknown): id is string {
  return typeof id === 'string' && OCEAN_ID.test(id);
}

// The ocean ids a rail may hold: valid, without repeats, the first eight.
export function checkedOceanIds(ids: readonly unknown[]): string[] {
  return distinct(ids, isOceanId).slice(0, MAX_OCEAN);
}

function readWeather(value: unknown): string[] {
  if (!Array.isArray(value)) return currentDefaultWeather();
  if (sameList(value, BUILT_IN_WEATHER)) return currentDefaultWeather();
  return distinct(value, isWeatherCode).slice(0, MAX_WEATHER);
}

function readOcean(value: unknown): string[] {
  if (!Array.isArray(value)) return [...DEFAULT_OCEAN];
  if (EARLIER_OCEAN_DEFAULTS.some((earlier) => sameList(value, earlier))) return [...DEFAULT_OCEAN];
  return checkedOceanIds(value);
}

export function isFishView(value: unknown): value is FishView {
  return FISH_VIEWS.includes(value as FishView);
}

export function readRailState(text: string | null): StoredRailState {
  let value: unknown;
  try {
    value = text === null ? null : JSON.parse(text);
  } catch {
    value = null;
  }
  if (typeof value !== 'object' || value === null || (value as { version?: unknown }).version !== 1) {
    return defaultRailState();
  }
  const stored = value as Record<string, unknown>;
  const state: StoredRailState = {
    version: 1,
    weather: readWeather(stored.weather),
    hiddenFish: Array.isArray(stored.hiddenFish) ? distinct(stored.hiddenFish, isRailSpecies) : [],
    layerMode: stored.layerMode === 'multi' ? 'multi' : 'single',
    ocean: readOcean(stored.ocean),
  };
  if (isFishView(stored.fishView)) state.fishView = stored.fishView;
  return state;
}

export function storedRailText(state: StoredRailState): string {
  const { version, weather, hiddenFish, layerMode, ocean, fishView } = state;
  return JSON.stringify({ version, weather, hiddenFish, layerMode, ocean, fishView });
}
