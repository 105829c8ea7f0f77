// The layer rail's state: pinned weather codes, hidden species, the layer mode, the
// ocean ids, and whether the settings dialog is open. Written to local storage after
// every change; read again when another window changes the key.
import { create } from 'zustand';

import { isRailSpecies } from '../fish/species';
import { isWeatherCode } from '../weather/weatherCatalog';
import {
  checkedOceanIds,
  defaultRailState,
  isFishView,
  type FishView,
  type LayerMode,
  MAX_WEATHER,
  RAIL_STORAGE_KEY,
  readRailState,
  type StoredRailState,
  storedRailText,
} from './railState';

export interface LayerRailState extends StoredRailState {
  settingsOpen: boolean;
  pinWeather(code: string): boolean;
  unpinWeather(code: string): void;
  moveWeather(code: string, delta: number): void;
  setFishVisible(id: string, visible: boolean): void;
  setLayerMode(mode: LayerMode): void;
  setOcean(ids: readonly string[]): void;
  setFishView(view: FishView): void;
  restoreDefaults(): void;
  openSettings(): void;
  closeSettings(): void;
}

function readStorage(): StoredRailState {
  try {
    return readRailState(localStorage.getItem(RAIL_STORAGE_KEY));
  } catch {
    return readRailState(null);
  }
}

const sameList = (a: readonly string[], b: readonly string[]): boolean =>
  a.length === b.length && a.every((item, i) => item === b[i]);

export const useLayerRailStore = create<LayerRailState>()((set, get) => ({
  ...readStorage(),
  settingsOpen: false,
  pinWeather: (code) => {
    const { weather } = get();
    if (weather.includes(code)) return true;
    if (weather.length >= MAX_WEATHER || !isWeatherCode(code)) return false;
    set({ weather: [...weather, code] });
    return true;
  },
  unpinWeather: (code) => {
    const { weather } = get();
    if (weather.includes(code)) set({ weather: weather.filter((c) => c !== code) });
  },
  moveWeather: (code, delta) => {
    const weather = [...get().weather];
    const from = weather.indexOf(code);
    const to = from + delta;
    if (from < 0 || delta === 0 || to < 0 || to >= weather.length) return;
    weather.splice(from, 1);
    weather.splice(to, 0, code);
    set({ weather });
  },
  setFishVisible: (id, visible) => {
    const { hiddenFish } = get();
    if (visible) {
      if (hiddenFish.includes(id)) set({ hiddenFish: hiddenFish.filter((x) => x !== id) });
    } else if (isRailSpecies(id) && !hiddenFish.includes(id)) {
      set({ hiddenFish: [...hiddenFish, id] });
    }
  },
  setLayerMode: (mode) => {
    if ((mode === 'single' || mode === 'multi') && mode !== get().layerMode) set({ layerMode: mode });
  },
  setOcean: (ids) => {
    const ocean = checkedOceanIds(ids);
    if (!sameList(ocean, get().ocean)) set({ ocean });
  },
  setFishView: (view) => {
    if (isFishView(view) && view !== get().fishView) set({ fishView: view });
  },
  restoreDefaults: () => {
    set({ ...defaultRailState(), fishView: undefined });
    try {
      localStorage.removeItem(RAIL_STORAGE_KEY);
    } catch {
      // Blocked storage: the defaults hold for this page.
    }
  },
  openSettings: () => set({ settingsOpen: true }),
  closeSettings: () => set({ settingsOpen: false }),
}));

const STORED_MEMBERS = ['weather', 'hiddenFish', 'layerMode', 'ocean', 'fishView'] as const;
// Set while the store takes in another window's change, so it is not written back.
let reading = false;

useLayerRailStore.subscribe((state, previous) => {
  if (reading || !STORED_MEMBERS.some((key) => state[key] !== previous[key])) return;
  try {
    localStorage.setItem(RAIL_STORAGE_KEY, storedRailText(state));
  } catch {
    // Storage full or blocked: the rail still works for this page.
  }
});

// Reads the stored rail again, as at start; the desktop workspace calls it once it has
// set the default weather list, and another window's change comes in through it.
export function reloadLayerRailStore(): void {
  reading = true;
  try {
    useLayerRailStore.setState({ fishView: undefined, ...readStorage() });
  } finally {
    reading = false;
  }
}

if (typeof window !== 'undefined') {
  window.addEventListener('storage', (event) => {
    if (event.key === RAIL_STORAGE_KEY || event.key === null) reloadLayerRailStore();
  });
}
