import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { switchFishOn, setZoneLayerHooks, installFishFamily } from '../fish/fishSwitch';
import { useMapStore } from '../mapStore';
import {
  lastActivation,
  noteActivation,
  registerLayerFamily,
  resetLayerFamiliesForTests,
} from './layerFamilies';
import { useLayerRailStore } from './railStore';

// A family whose layers are a plain set.
function family(id: string, on: string[] = [], scope?: string) {
  const layers = new Set(on);
  registerLayerFamily({
    id,
    scope,
    active: () => [...layers],
    turnOff: (ids) => ids.forEach((x) => layers.delete(x)),
  });
  return {
    layers,
    turnOn(layerId: string) {
      layers.add(layerId);
      noteActivation(id, [layerId]);
    },
  };
}

beforeEach(() => {
  resetLayerFamiliesForTests();
  localStorage.clear();
  useLayerRailStore.getState().restoreDefaults();
  useMapStore.setState({ activeFishLayerIds: [] });
});
afterEach(() => setZoneLayerHooks({ draw: async () => {}, remove: () => {} }));

describe('the layer mode', () => {
  it('in single mode turns every other data layer off, also within one family', () => {
    const weather = family('weather', [], 'xweather');
    const drawer = family('weather-drawer', [], 'xweather');
    const ocean = family('ocean', ['sst-uid']);
    weather.turnOn('radar');
    expect([...ocean.layers]).toEqual([]);
    // The drawer names the same layer as the rail: one key, so it stays.
    drawer.layers.add('radar');
    noteActivation('weather-drawer', ['radar']);
    expect([...weather.layers]).toEqual(['radar']);
    ocean.turnOn('chl-uid');
    expect([...weather.layers, ...drawer.layers]).toEqual([]);
    expect(noteActivation('ocean')).toBe(lastActivation());
  });

  it('in multi mode stacks them, and back in single keeps the one turned on last', () => {
    useLayerRailStore.getState().setLayerMode('multi');
    const weather = family('weather');
    const ocean = family('ocean');
    ocean.turnOn('a');
    weather.turnOn('radar');
    ocean.turnOn('b');
    expect(weather.layers.size + ocean.layers.size).toBe(3);
    useLayerRailStore.getState().setLayerMode('single');
    expect([...weather.layers, ...ocean.layers]).toEqual(['b']);
  });

  it('keeps the last layer of the first family when nothing was ever noted', () => {
    useLayerRailStore.getState().setLayerMode('multi');
    const ocean = family('ocean', ['a', 'b']);
    const fish = family('fish', ['muc']);
    useLayerRailStore.getState().setLayerMode('single');
    expect([...ocean.layers, ...fish.layers]).toEqual(['b']);
  });

  it('skips a family that fails and goes on with the others', () => {
    registerLayerFamily({
      id: 'broken',
      active: () => {
        throw new Error('gone');
      },
      turnOff: () => {},
    });
    const ocean = family('ocean', ['a']);
    family('weather').turnOn('radar');
    expect(ocean.layers.size).toBe(0);
  });

  it('drops a species whose zones finished loading after another layer won in single mode', async () => {
    installFishFamily();
    let finish = () => {};
    setZoneLayerHooks({ draw: () => new Promise<void>((resolve) => (finish = resolve)), remove: () => {} });
    const switching = switchFishOn('ca_ngu_dai_duong');
    family('weather').turnOn('radar');
    finish();
    await switching;
    expect(useMapStore.getState().activeFishLayerIds).toEqual([]);

    setZoneLayerHooks({ draw: async () => {}, remove: () => {} });
    await switchFishOn('ca_ngu_dai_duong');
    await switchFishOn('ca_ngu_vay_vang');
    expect(useMapStore.getState().activeFishLayerIds).toEqual(['ca_ngu_vay_vang']);
  });
});
