import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { LocaleProvider } from '../../i18n/LocaleProvider';
import { noteActivation, resetLayerFamiliesForTests } from '../rail/layerFamilies';
import { useLayerRailStore } from '../rail/railStore';
import { engineDouble, type EngineDouble } from '../testing/weatherEngineDouble';
import { publishWeatherController } from './weatherContext';
import {
  installWeatherFamily,
  isWeatherOn,
  isWeatherStateOn,
  setWeatherCode,
  switchWeatherLayer,
  useWeatherLayerState,
} from './weatherLayerState';
import { WeatherRailEntries } from './WeatherRailEntries';
import { treeLayer } from './weatherTree';

let engine: EngineDouble;
const stops: Array<() => void> = [];

beforeEach(() => {
  localStorage.setItem('umi_locale', 'en-US');
  resetLayerFamiliesForTests();
  useWeatherLayerState.setState({ states: {}, settings: {} });
  engine = engineDouble();
  publishWeatherController(engine);
});
afterEach(() => {
  cleanup();
  stops.splice(0).forEach((stop) => stop());
  publishWeatherController(null);
  useLayerRailStore.getState().setLayerMode('multi');
  localStorage.clear();
});

const fromDrawer = (stateId: string) => act(() => switchWeatherLayer(treeLayer(stateId)!, true));

describe('weather layers kept on across the rail', () => {
  it('turns off only a code taken off the rail while on, whatever redraws the rail', () => {
    const rail = (codes: string[]) => (
      <LocaleProvider>
        <WeatherRailEntries codes={codes} />
      </LocaleProvider>
    );
    const { rerender } = render(rail(['radar', 'wind-gusts']));
    fromDrawer('temperatures');
    act(() => setWeatherCode('radar', true));
    // A redraw with the same codes (a language change, the overflow), then a new pin.
    rerender(rail(['radar', 'wind-gusts']));
    rerender(rail(['radar', 'wind-gusts', 'sst']));
    expect(isWeatherOn('temperatures')).toBe(true);
    expect(isWeatherOn('radar')).toBe(true);
    rerender(rail(['wind-gusts', 'sst']));
    expect(isWeatherOn('radar')).toBe(false);
    expect(isWeatherOn('temperatures')).toBe(true);
  });
});

describe('the single-layer rule over weather layers', () => {
  it.each([
    ['a drawer layer, with the drawer closed', () => fromDrawer('temperatures'), 'temperatures'],
    ['a pinned rail code', () => act(() => setWeatherCode('wind-gusts', true)), 'wind-gusts'],
    [
      "the drawer's second temperature layer",
      () => fromDrawer('temperatures-boundaries'),
      'temperatures-boundaries',
    ],
  ])('turns off %s when another data layer goes on in single mode', (_, turnOn, stateId) => {
    useLayerRailStore.setState({ weather: ['wind-gusts'] });
    stops.push(installWeatherFamily());
    turnOn();
    useLayerRailStore.getState().setLayerMode('single');
    expect(isWeatherStateOn(stateId)).toBe(true);
    act(() => void noteActivation('fish', ['ca_thu']));
    expect(isWeatherStateOn(stateId)).toBe(false);
    expect(engine.layers.size).toBe(0);
  });

  it('leaves layers that paint no data alone', () => {
    stops.push(installWeatherFamily());
    fromDrawer('alerts');
    useLayerRailStore.getState().setLayerMode('single');
    act(() => void noteActivation('fish', ['ca_thu']));
    expect(isWeatherOn('alerts')).toBe(true);
  });
});
