import { afterEach, describe, expect, it } from 'vitest';

import { WEATHER_LAYERS } from '../weather/weatherCatalog';
import { BUILT_IN_WEATHER, DEFAULT_OCEAN, readRailState, setDefaultWeather } from './railState';

const stored = (members: Record<string, unknown>) => JSON.stringify({ version: 1, ...members });
const DESKTOP_DEFAULT = ['radar', 'satellite-geocolor', 'wind-gusts'];

afterEach(() => setDefaultWeather(BUILT_IN_WEATHER));

describe('reading the stored rail', () => {
  it('gives the defaults for anything but a version-1 object', () => {
    for (const text of [null, 'not json', '[]', '{"version":2,"weather":["radar"]}', '7']) {
      expect(readRailState(text)).toEqual({
        version: 1,
        weather: BUILT_IN_WEATHER,
        hiddenFish: [],
        layerMode: 'single',
        ocean: DEFAULT_OCEAN,
      });
    }
  });

  it('follows the current default weather list where the old built-in list was stored', () => {
    setDefaultWeather(DESKTOP_DEFAULT);
    expect(readRailState(stored({ weather: BUILT_IN_WEATHER })).weather).toEqual(DESKTOP_DEFAULT);
    expect(readRailState(stored({ weather: 'radar' })).weather).toEqual(DESKTOP_DEFAULT);
    expect(readRailState(stored({ weather: [] })).weather).toEqual([]);
  });

  it('drops unknown and repeated weather codes before cutting to twelve', () => {
    const known = WEATHER_LAYERS.slice(20, 35).map((l) => l.id);
    const weather = ['no-such-layer', known[0], known[0], ...known.slice(1)];
    expect(readRailState(stored({ weather })).weather).toEqual(known.slice(0, 12));
  });

  it('keeps the first eight valid ocean ids, an empty list, and follows the earlier defaults', () => {
    const ten = Array.from({ length: 10 }, (_, i) => `layer-${i}`);
    expect(readRailState(stored({ ocean: ['bad id!', ...ten] })).ocean).toEqual(ten.slice(0, 8));
    expect(readRailState(stored({ ocean: [] })).ocean).toEqual([]);
    const earlier = ['ocean-chlorophyll', 'daily-co2', 'ocean-salinity', 'daily-ph'];
    expect(readRailState(stored({ ocean: earlier })).ocean).toEqual(DEFAULT_OCEAN);
  });

  it('checks the other members one by one', () => {
    const state = readRailState(
      stored({ hiddenFish: ['muc', 'muc', 'shark', 3], layerMode: 'multi', fishView: 'both' }),
    );
    expect(state).toMatchObject({ hiddenFish: ['muc'], layerMode: 'multi', fishView: 'both' });
    const odd = readRailState(stored({ hiddenFish: 'muc', layerMode: 'many', fishView: 'v3' }));
    expect(odd).toMatchObject({ hiddenFish: [], layerMode: 'single' });
    expect(odd).not.toHaveProperty('fishView');
  });
});
