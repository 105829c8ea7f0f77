import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { HABITAT_UID_PREFIX, type LayerInstance } from '../../map/ocean/stack/instances';
import { useOceanStackStore } from '../../map/ocean/stack/stackStore';
import { testLayerSpec } from '../../map/ocean/testing/layerSpec';
import { applyMapSetup, setSetupHooks, type SetupHooks } from './applyMapSetup';
import type { MapSetupPlan } from './mapSetupTypes';
import { railRecord, resetRailRegistry, writeRailRecord, type RailGroup } from './railRegistry';

const SPECS = {
  'ocean-depth': testLayerSpec('ocean-depth', { presentations: ['color', 'isoline'] }),
  'ocean-temp-depth': testLayerSpec('ocean-temp-depth', { presentations: ['color', 'isoline'] }),
  'ocean-chlorophyll': testLayerSpec('ocean-chlorophyll', { presentations: ['color', 'footprint'] }),
};

const plan = (over: Partial<MapSetupPlan>): MapSetupPlan => ({
  applied: [],
  skippedUnknown: [],
  skippedUnavailable: [],
  dataLayers: 0,
  needsMulti: false,
  ...over,
});

const entry = (uid: string, layerId: string, presentation: LayerInstance['presentation'], visible = true) =>
  ({ uid, layerId, presentation, visible, opacity: 1 }) as LayerInstance;

let species: string[];
let listeners: Set<() => void>;
let hooks: SetupHooks & { mode?: string; date?: string; flown?: unknown; pinned: string[] };

function record(group: RailGroup, layerId: string, active = false, extra: { unavailable?: boolean } = {}) {
  const token = {};
  const write = (on: boolean) =>
    writeRailRecord({
      group,
      layerId,
      label: layerId,
      active: on,
      unavailable: extra.unavailable ?? false,
      token,
      setActive: (next) => {
        if (group === 'fish') {
          species = next ? [...species, layerId] : species.filter((s) => s !== layerId);
          listeners.forEach((l) => l());
        }
        write(next);
      },
    });
  write(active);
}

beforeEach(() => {
  vi.useFakeTimers({ now: new Date(2026, 11, 13, 9) });
  resetRailRegistry();
  species = [];
  listeners = new Set();
  useOceanStackStore.setState({ stack: [], depth: undefined, lastPresetId: undefined, expandedUid: null });
  hooks = {
    pinned: [],
    subscribe: (l) => (listeners.add(l), () => listeners.delete(l)),
    catalogSpecs: () => SPECS,
    setLayerMode: (mode) => (hooks.mode = mode),
    activeSpecies: () => species,
    addSpecies: (id) => (species = [...species, id]),
    removeSpecies: (id) => (species = species.filter((s) => s !== id)),
    hiddenFish: () => [],
    showFishOnRail: () => {},
    isWeatherData: (code) => code !== 'lightning',
    pinWeather: (code) => {
      if (hooks.pinned.length >= 12) return false;
      hooks.pinned.push(code);
      record('weather', code);
      return true;
    },
    weatherReady: () => true,
    weatherTimeline: () => null,
    setClosures: () => false,
    setMapDate: (iso) => (hooks.date = iso),
    map: () => ({ getZoom: () => 4, getMinZoom: () => 5, flyTo: (o) => (hooks.flown = o) }),
    today: () => new Date(),
  };
  setSetupHooks(hooks);
});

afterEach(() => {
  vi.useRealTimers();
  setSetupHooks(null);
});

describe('applyMapSetup', () => {
  it('replacing the stack keeps habitat grids after the last colour field and sets depth and preset', async () => {
    const habitat = entry(`${HABITAT_UID_PREFIX}muc`, 'fish-habitat-muc', 'color');
    useOceanStackStore.setState({ stack: [entry('old', 'ocean-temp-depth', 'color'), habitat], depth: 30 });
    await applyMapSetup(
      plan({
        ocean: {
          entries: [
            { layerId: 'ocean-chlorophyll', presentation: 'color' },
            { layerId: 'ocean-depth', presentation: 'isoline', settings: { isolineDensity: 5 } },
          ],
          oceanPresetId: 'tz-bathy',
        },
      }),
    );
    const { stack, depth, lastPresetId } = useOceanStackStore.getState();
    expect(stack.map((e) => `${e.layerId}:${e.presentation}`)).toEqual([
      'ocean-chlorophyll:color',
      'fish-habitat-muc:color',
      'ocean-depth:isoline',
    ]);
    expect(stack[2].isolineDensity).toBe(5);
    expect(depth).toBeUndefined();
    expect(lastPresetId).toBe('tz-bathy');
  });

  it('a merge shows, hides and adds fields after the last field', async () => {
    useOceanStackStore.setState({
      stack: [entry('a', 'ocean-temp-depth', 'color'), entry('b', 'ocean-depth', 'isoline', false)],
    });
    await applyMapSetup(
      plan({
        oceanMerge: {
          show: ['b'],
          hide: ['a'],
          add: [{ layerId: 'ocean-chlorophyll', presentation: 'footprint' }],
        },
      }),
    );
    const stack = useOceanStackStore.getState().stack;
    expect(stack.map((e) => [e.layerId, e.visible])).toEqual([
      ['ocean-temp-depth', false],
      ['ocean-chlorophyll', true],
      ['ocean-depth', true],
    ]);
  });

  it('species: the rail entry is clicked, one without an entry goes to the map store, others go off', async () => {
    record('fish', 'muc', false);
    record('fish', 'ca_thu', false);
    species = ['ca_thu'];
    const done = applyMapSetup(plan({ species: ['muc', 'ca_bac_ma'], applied: ['muc', 'ca_bac_ma'] }));
    await vi.runAllTimersAsync();
    expect(await done).toMatchObject({ applied: ['muc', 'ca_bac_ma'], skippedUnavailable: [] });
    expect(species).toEqual(['muc', 'ca_bac_ma']);
  });

  it('weather: a 13th code fails, an unavailable entry fails, data layers not asked for go off', async () => {
    hooks.pinned = Array.from({ length: 12 }, (_, i) => `pinned-${i}`);
    record('weather', 'radar', true);
    record('weather', 'lightning', true);
    record('weather', 'waves', false, { unavailable: true });
    const done = applyMapSetup(
      plan({ weather: ['wind-gusts', 'waves'], applied: ['wind-gusts', 'waves'], needsMulti: true }),
    );
    await vi.runAllTimersAsync();
    const result = await done;
    expect(result).toMatchObject({ applied: [], skippedUnavailable: ['wind-gusts', 'waves'] });
    expect(hooks.mode).toBe('multi');
    expect(railRecord('weather', 'radar')?.active).toBe(false);
    expect(railRecord('weather', 'lightning')?.active).toBe(true);
  });

  it('without a weather engine every asked code fails after the wait', async () => {
    hooks.weatherReady = () => false;
    const done = applyMapSetup(plan({ weather: ['radar'], applied: ['radar'] }));
    await vi.advanceTimersByTimeAsync(5999);
    let settled = false;
    void done.then(() => (settled = true));
    await Promise.resolve();
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect((await done).skippedUnavailable).toEqual(['radar']);
  });

  it.each<[string, string, boolean]>([
    ['3 days back', '2026-12-10', true],
    ['4 days back', '2026-12-09', false],
    ['7 days ahead', '2026-12-20', true],
    ['8 days ahead', '2026-12-21', false],
  ])('a date %s is applied: %s', async (_name, date, applied) => {
    const result = await applyMapSetup(plan({ date, applied: ['date'] }));
    expect(result.applied.includes('date')).toBe(applied);
    if (applied) expect(new Date(hooks.date!).getHours()).toBe(12);
  });

  it('closures off screen fail; the view flies with its zoom raised to the map minimum', async () => {
    const result = await applyMapSetup(
      plan({ closures: true, view: { lat: 10, lon: 107, zoom: 3 }, applied: ['closures', 'view'] }),
    );
    expect(result).toMatchObject({ applied: ['view'], skippedUnavailable: ['closures'] });
    expect(hooks.flown).toEqual({ center: [107, 10], zoom: 5, essential: true });
  });
});
