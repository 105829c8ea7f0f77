import { beforeEach, describe, expect, it } from 'vitest';

import { WEATHER_LAYERS } from '../weather/weatherCatalog';
import { RAIL_STORAGE_KEY } from './railState';
import { useLayerRailStore } from './railStore';

const rail = () => useLayerRailStore.getState();
const storedRail = () => JSON.parse(localStorage.getItem(RAIL_STORAGE_KEY) ?? 'null');

beforeEach(() => {
  localStorage.clear();
  rail().restoreDefaults();
});

describe('the rail store', () => {
  it('pins at most twelve known codes and stores every change', () => {
    const codes = WEATHER_LAYERS.map((l) => l.id).filter((c) => !rail().weather.includes(c));
    expect(rail().pinWeather('no-such-layer')).toBe(false);
    for (const code of codes.slice(0, 12 - rail().weather.length)) expect(rail().pinWeather(code)).toBe(true);
    const full = [...rail().weather];
    expect(full).toHaveLength(12);
    expect(rail().pinWeather(codes[20])).toBe(false);
    expect(rail().pinWeather(full[3])).toBe(true);
    expect(rail().weather).toEqual(full);
    expect(storedRail().weather).toEqual(full);
  });

  it('moves a code only where the target place exists', () => {
    const [first, second] = rail().weather;
    rail().moveWeather(first, -1);
    expect(rail().weather[0]).toBe(first);
    rail().moveWeather(first, 1);
    expect(rail().weather.slice(0, 2)).toEqual([second, first]);
  });

  it('hides only rail species and restores the defaults with the key removed', () => {
    rail().setFishVisible('shark', false);
    rail().setFishVisible('muc', false);
    rail().setLayerMode('multi');
    expect(rail()).toMatchObject({ hiddenFish: ['muc'], layerMode: 'multi' });
    rail().restoreDefaults();
    expect(rail()).toMatchObject({ hiddenFish: [], layerMode: 'single' });
    expect(localStorage.getItem(RAIL_STORAGE_KEY)).toBeNull();
  });

  it('takes in a change another window stored', () => {
    localStorage.setItem(
      RAIL_STORAGE_KEY,
      JSON.stringify({
        version: 1,
        weather: ['radar'],
        hiddenFish: [],
        layerMode: 'multi',
        ocean: ['daily-ph'],
      }),
    );
    window.dispatchEvent(new StorageEvent('storage', { key: RAIL_STORAGE_KEY }));
    expect(rail()).toMatchObject({ weather: ['radar'], layerMode: 'multi', ocean: ['daily-ph'] });
  });
});
