import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { useClosuresStore } from '../../map/closures/closuresStore';
import { resetLayerFamiliesForTests } from '../../map/rail/layerFamilies';
import { engineDouble } from '../../map/testing/weatherEngineDouble';
import { publishWeatherController } from '../../map/weather/weatherContext';
import {
  installWeatherFamily,
  isWeatherOn,
  switchWeatherLayer,
  useWeatherLayerState,
} from '../../map/weather/weatherLayerState';
import { treeLayer } from '../../map/weather/weatherTree';
import { isPresetEdited } from '../presets/editedMark';
import { applyMapSetup, setupHooks } from './applyMapSetup';
import { installWorkspace } from './installWorkspace';
import { registryVersion, resetRailRegistry, writeRailRecord } from './railRegistry';
import { activeWeatherCodes, presentForEditedMark } from './workspaceSetups';

const stops: Array<() => void> = [];

beforeEach(() => {
  resetLayerFamiliesForTests();
  resetRailRegistry();
  useWeatherLayerState.setState({ states: {}, settings: {} });
  publishWeatherController(engineDouble());
  // The weather owners are announced before the workspace joins the rail: it still
  // learns of them.
  stops.push(installWeatherFamily());
  installWorkspace();
});
afterEach(() => {
  stops.splice(0).forEach((stop) => stop());
  publishWeatherController(null);
});

describe('weather layers turned on outside the rail entries', () => {
  it('are counted by map setups and turned off by one that does not list them', async () => {
    switchWeatherLayer(treeLayer('temperatures')!, true);
    switchWeatherLayer(treeLayer('alerts')!, true);
    expect(activeWeatherCodes()).toEqual(['temperatures', 'alerts']);
    // "Boundaries and closures": no weather, the closures on.
    const result = await applyMapSetup({
      applied: ['closures'],
      skippedUnknown: [],
      skippedUnavailable: [],
      dataLayers: 0,
      needsMulti: false,
      weather: [],
      closures: true,
    });
    expect(result.applied).toEqual(['closures']);
    expect(isWeatherOn('temperatures')).toBe(false);
    // Warnings paint no data: a setup leaves them on.
    expect(isWeatherOn('alerts')).toBe(true);
  });

  it('stay on, untouched, when the setup lists them', async () => {
    const engine = engineDouble();
    publishWeatherController(engine);
    switchWeatherLayer(treeLayer('temperatures')!, true);
    // The rail shows the code the setup pins.
    writeRailRecord({
      group: 'weather',
      layerId: 'temperatures',
      label: 'Temperatures',
      active: true,
      unavailable: false,
      setActive: () => {},
      token: {},
    });
    const result = await applyMapSetup({
      applied: ['temperatures'],
      skippedUnknown: [],
      skippedUnavailable: [],
      dataLayers: 1,
      needsMulti: false,
      weather: ['temperatures'],
    });
    expect(result.applied).toEqual(['temperatures']);
    expect(isWeatherOn('temperatures')).toBe(true);
    expect(engine.calls).toEqual(['add temperatures']);
  });
});

describe("a setup's date on the weather engine", () => {
  it("moves the engine's timeline through its window", () => {
    const engine = engineDouble();
    publishWeatherController(engine);
    const timeline = setupHooks().weatherTimeline();
    expect(timeline).toMatchObject({ start: engine.timeline.startDate, end: engine.timeline.endDate });
    timeline?.goTo(new Date('2026-12-16T12:00:00Z'));
    expect(engine.timeline.goToDate).toHaveBeenCalledWith(new Date('2026-12-16T12:00:00Z'));
    publishWeatherController(null);
    expect(setupHooks().weatherTimeline()).toBeNull();
  });
});

describe("the presets' edited mark", () => {
  it('compares only weather codes that paint data', () => {
    for (const [layerId, active] of [
      ['radar', true],
      ['alerts', true],
      ['tropical-cyclones', true],
      ['wind-particles', true],
      ['sst', false],
    ] as const) {
      writeRailRecord({
        group: 'weather',
        layerId,
        label: layerId,
        active,
        unavailable: false,
        setActive: () => {},
        token: {},
      });
    }
    const present = presentForEditedMark();
    expect(present.weather).toEqual(['radar']);
    expect(isPresetEdited({ weather: ['radar'] }, present, true)).toBe(false);
  });

  it('is recomputed when the closures toggle changes', () => {
    const before = registryVersion();
    useClosuresStore.setState({ on: !useClosuresStore.getState().on });
    expect(registryVersion()).toBe(before + 1);
    useClosuresStore.setState({ userChose: true });
    expect(registryVersion()).toBe(before + 1);
  });
});
