// Which weather layers are on, by the engine's state id, and switching them through the
// running controller: a layer's sub-layers (its animated flow) come and go with it, its
// settings become the engine's overrides, and a code that paints data is noted for the
// layer-mode rule.
import { create } from 'zustand';

import { noteActivation, registerLayerFamily } from '../rail/layerFamilies';
import { announceWeatherLayerOwner, type WeatherLayerOwner } from '../rail/railExtensions';
import { useLayerRailStore } from '../rail/railStore';
import { isWeatherData } from './isWeatherData';
import {
  initialSettings,
  type LayerControls,
  type LayerSettings,
  overridesOf,
  textLayerOf,
} from './layerControls';
import { railEntryConfig } from './railEntryConfigs';
import { codeOfStateId, stateIdOf } from './weatherCatalog';
import { type EngineOverrides, useWeatherContext, type WeatherController } from './weatherContext';
import { treeLayer } from './weatherTree';

export const WEATHER_FAMILY = 'weather';
export const WEATHER_SCOPE = 'xweather';
export const WEATHER_DRAWER_OWNER = 'weather-drawer';

export interface LayerStateEntry {
  active: boolean;
  parentId?: string;
  /** The code the state draws; the state id itself when absent. */
  weatherId?: string;
}

interface WeatherLayerStore {
  states: Record<string, LayerStateEntry>;
  /** What the fisher set on each layer's controls, kept while the page lives. */
  settings: Record<string, LayerSettings>;
}

export const useWeatherLayerState = create<WeatherLayerStore>(() => ({ states: {}, settings: {} }));

// One switchable weather layer: a rail entry's configuration or a node of the drawer's tree.
export interface WeatherLayerSpec {
  stateId: string;
  weatherId: string;
  controls: LayerControls;
  subLayers?: readonly string[];
  whiteFlow?: boolean;
  /** Drawn below the chart's state and admin boundaries, so the lines stay on top. */
  belowBoundaries?: boolean;
}

const WHITE_PARTICLES = new Set(['wind-particles', 'ocean-currents-particles']);

// White particles whose strength shows as brightness over the layer's value range.
export function whiteColourScale(min: number, max: number): Array<[number, string]> {
  const at = (f: number) => min + f * (max - min);
  return [
    [min, 'rgba(255, 255, 255, 0.55)'],
    [at(0.2), 'rgba(255, 255, 255, 0.8)'],
    [at(0.5), 'rgba(255, 255, 255, 0.95)'],
    [max, 'rgba(255, 255, 255, 1)'],
  ];
}

export function sampleRange(
  controller: WeatherController,
  code: string,
): { min: number; max: number } | null {
  try {
    const config = controller.weatherProvider.getWeatherLayerConfig(code) as {
      layer?: { paint?: { sample?: { colorscale?: { range?: unknown } } } };
    };
    const range = config?.layer?.paint?.sample?.colorscale?.range as
      { min?: unknown; max?: unknown } | unknown[];
    const [min, max] = Array.isArray(range) ? range : [range?.min, range?.max];
    return typeof min === 'number' && typeof max === 'number' ? { min, max } : null;
  } catch {
    return null;
  }
}

// The SDK's "high" particle density (`ParticleDensity.high`): the style takes the number.
const HIGH_DENSITY = 96;

// White flow: the particles' own style, and their colours from the layer's sample colour
// scale, which is what the SDK colours particles by.
export function particleOverrides(
  controller: WeatherController,
  code: string,
  white = WHITE_PARTICLES.has(code),
): EngineOverrides {
  if (!white) return {};
  const paint: NonNullable<EngineOverrides['paint']> = {
    particle: { density: HIGH_DENSITY, size: 1.6, trailsFadeFactor: 0.93 },
  };
  const range = sampleRange(controller, code);
  if (range) paint.sample = { colorscale: { stops: whiteColourScale(range.min, range.max).flat() } };
  return { paint };
}

// The first of the chart's boundary lines (the basemap's "boundary" source layer).
function firstBoundaryLayer(controller: WeatherController): string | undefined {
  try {
    return controller.map?.getStyle()?.layers?.find((layer) => layer['source-layer'] === 'boundary')?.id;
  } catch {
    return undefined;
  }
}

function setState(id: string, entry: LayerStateEntry | null): void {
  useWeatherLayerState.setState((s) => {
    const states = { ...s.states };
    if (entry) states[id] = entry;
    else delete states[id];
    return { states };
  });
}

function removeLayer(controller: WeatherController, id: string): void {
  try {
    if (controller.hasLayer(id)) controller.removeWeatherLayer(id);
  } catch (error) {
    console.warn('[map] weather layer', id, error);
  }
}

const codeOfEntry = (id: string, entry: LayerStateEntry): string => entry.weatherId ?? codeOfStateId(id);

export function isWeatherOn(code: string): boolean {
  return useWeatherLayerState.getState().states[stateIdOf(code)]?.active === true;
}

export function isWeatherStateOn(stateId: string): boolean {
  return useWeatherLayerState.getState().states[stateId]?.active === true;
}

export function layerSettings(spec: WeatherLayerSpec): LayerSettings {
  return useWeatherLayerState.getState().settings[spec.stateId] ?? initialSettings(spec.controls);
}

// The engine's overrides for a layer: its settings, its own id where the state id is not
// the code (one code drawn twice), and white particles for a white flow.
function overridesFor(controller: WeatherController, spec: WeatherLayerSpec): EngineOverrides {
  const { namedScale } = useWeatherContext.getState();
  const settings = layerSettings(spec);
  const overrides = overridesOf(spec.controls, settings, namedScale, sampleRange(controller, spec.weatherId));
  const flow = particleOverrides(controller, spec.weatherId, spec.whiteFlow);
  const paint = { ...overrides.paint, ...flow.paint };
  if (overrides.paint?.sample && flow.paint?.sample)
    paint.sample = { ...overrides.paint.sample, colorscale: flow.paint.sample.colorscale };
  return {
    ...(spec.stateId !== spec.weatherId ? { id: spec.stateId } : {}),
    ...(Object.keys(paint).length > 0 ? { paint } : {}),
  };
}

function addLayer(controller: WeatherController, spec: WeatherLayerSpec): void {
  const overrides = overridesFor(controller, spec);
  const before = spec.belowBoundaries ? firstBoundaryLayer(controller) : undefined;
  if (before) controller.addWeatherLayer(spec.weatherId, overrides, before);
  else if (Object.keys(overrides).length > 0) controller.addWeatherLayer(spec.weatherId, overrides);
  else controller.addWeatherLayer(spec.weatherId);
}

// The value labels of a layer whose "Show Text" switch is on, as its sub-layer.
function syncTextLayer(controller: WeatherController, spec: WeatherLayerSpec): void {
  if (!spec.controls.labels) return;
  const id = textLayerOf(spec.weatherId);
  removeLayer(controller, id);
  setState(id, null);
  if (!layerSettings(spec).labels) return;
  controller.addWeatherLayer(id);
  setState(id, { active: true, parentId: spec.stateId, weatherId: id });
}

const topLevel = () =>
  Object.entries(useWeatherLayerState.getState().states).filter(
    ([, entry]) => entry.active && !entry.parentId,
  );

function turnOff(controller: WeatherController, stateId: string): void {
  for (const [id, entry] of Object.entries(useWeatherLayerState.getState().states)) {
    if (entry.parentId !== stateId) continue;
    removeLayer(controller, id);
    setState(id, null);
  }
  removeLayer(controller, stateId);
  setState(stateId, null);
}

// Turns a layer (and its sub-layers) on or off; nothing without a running engine.
export function switchWeatherLayer(spec: WeatherLayerSpec, on: boolean): void {
  const controller = useWeatherContext.getState().controller;
  if (!controller) return;
  if (!on) {
    turnOff(controller, spec.stateId);
    return;
  }
  try {
    removeLayer(controller, spec.stateId);
    addLayer(controller, spec);
    setState(spec.stateId, { active: true, weatherId: spec.weatherId });
    syncTextLayer(controller, spec);
    for (const sub of spec.subLayers ?? []) {
      removeLayer(controller, sub);
      controller.addWeatherLayer(sub, particleOverrides(controller, sub));
      setState(sub, { active: true, parentId: spec.stateId, weatherId: sub });
    }
  } catch (error) {
    console.warn('[map] weather layer', spec.stateId, error);
    return;
  }
  if (isWeatherData(spec.weatherId)) noteActivation(WEATHER_FAMILY, [spec.weatherId]);
}

// A change on a layer's controls; an active layer is drawn again with it.
export function changeLayerSettings(spec: WeatherLayerSpec, change: LayerSettings): void {
  const settings = { ...layerSettings(spec), ...change };
  useWeatherLayerState.setState((s) => ({ settings: { ...s.settings, [spec.stateId]: settings } }));
  const controller = useWeatherContext.getState().controller;
  if (!controller || !isWeatherStateOn(spec.stateId)) return;
  const onlyOpacity = Object.keys(change).every((key) => key === 'opacity');
  try {
    if (onlyOpacity && controller.setPaintProperty) {
      controller.setPaintProperty(spec.stateId, 'opacity', settings.opacity ?? 1);
      return;
    }
    if (Object.keys(change).every((key) => key === 'labels')) {
      syncTextLayer(controller, spec);
      return;
    }
    removeLayer(controller, spec.stateId);
    addLayer(controller, spec);
  } catch (error) {
    console.warn('[map] weather layer settings', spec.stateId, error);
  }
}

// Whether the engine draws a code as one layer (a list of layers has no single settings).
export function isSingleLayer(code: string): boolean {
  const controller = useWeatherContext.getState().controller;
  if (!controller) return false;
  try {
    return !Array.isArray(controller.weatherProvider.getWeatherLayerConfig(code));
  } catch {
    return false;
  }
}

export function railEntrySpec(code: string): WeatherLayerSpec {
  return railEntryConfig(code);
}

// Turns a rail code (and its fixed configuration's sub-layers) on or off.
export function setWeatherCode(code: string, on: boolean): void {
  switchWeatherLayer(railEntrySpec(code), on);
}

// Every layer on that paints data, by code, whoever turned it on: the rail, the drawer or
// a map setup. A closed drawer leaves its layers on, so they must still count.
function activeDataCodes(): string[] {
  return [...new Set(topLevel().map(([id, entry]) => codeOfEntry(id, entry)))].filter(isWeatherData);
}

function turnCodesOff(codes: readonly string[]): void {
  const controller = useWeatherContext.getState().controller;
  if (!controller) return;
  for (const [id, entry] of topLevel()) if (codes.includes(codeOfEntry(id, entry))) turnOff(controller, id);
}

const pinned = (code: string) => useLayerRailStore.getState().weather.includes(code);

function ownerOf(id: string, onRail: boolean): WeatherLayerOwner {
  return {
    id,
    active: () =>
      topLevel()
        .map(([stateId, entry]) => ({ stateId, weatherId: codeOfEntry(stateId, entry) }))
        .filter((layer) => pinned(layer.weatherId) === onRail),
    setActive: (stateIds, on) => {
      const controller = useWeatherContext.getState().controller;
      if (!controller) return;
      for (const stateId of stateIds) {
        const spec = onRail
          ? railEntrySpec(codeOfStateId(stateId))
          : (treeLayer(stateId) ?? railEntrySpec(stateId));
        if (!on) turnOff(controller, stateId);
        else if (!isWeatherStateOn(stateId)) switchWeatherLayer(spec, true);
      }
    },
  };
}

// The weather family of the layer-mode rule and the two owners of weather layers (the
// rail's codes and the drawer's others), for the page's lifetime.
export function installWeatherFamily(): () => void {
  const stops = [
    registerLayerFamily({
      id: WEATHER_FAMILY,
      scope: WEATHER_SCOPE,
      active: activeDataCodes,
      turnOff: turnCodesOff,
    }),
    announceWeatherLayerOwner(ownerOf(WEATHER_FAMILY, true)),
    announceWeatherLayerOwner(ownerOf(WEATHER_DRAWER_OWNER, false)),
  ];
  return () => stops.forEach((stop) => stop());
}

// Forgets every state when the controller goes (a new one starts empty).
useWeatherContext.subscribe((state, previous) => {
  if (state.controller !== previous.controller) useWeatherLayerState.setState({ states: {} });
});
