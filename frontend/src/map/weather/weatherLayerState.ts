// Which weather layers are on, by the engine's state id, and switching them through the
// running controller: a code's animated-flow variant comes and goes with it, and a code
// that paints data is noted for the layer-mode rule.
import { create } from 'zustand';

import { noteActivation, registerLayerFamily } from '../rail/layerFamilies';
import { useLayerRailStore } from '../rail/railStore';
import { isWeatherData } from './isWeatherData';
import { codeOfStateId, stateIdOf, weatherLayer } from './weatherCatalog';
import { useWeatherContext, type WeatherController } from './weatherContext';

export const WEATHER_FAMILY = 'weather';
export const WEATHER_SCOPE = 'xweather';

interface LayerStateEntry {
  active: boolean;
  parentId?: string;
}

export const useWeatherLayerState = create<{ states: Record<string, LayerStateEntry> }>(() => ({
  states: {},
}));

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

function sampleRange(controller: WeatherController, code: string): [number, number] | null {
  try {
    const config = controller.weatherProvider.getWeatherLayerConfig(code) as {
      layer?: { paint?: { sample?: { colorscale?: { range?: unknown } } } };
    };
    const range = config?.layer?.paint?.sample?.colorscale?.range as
      { min?: unknown; max?: unknown } | unknown[];
    const [min, max] = Array.isArray(range) ? range : [range?.min, range?.max];
    return typeof min === 'number' && typeof max === 'number' ? [min, max] : null;
  } catch {
    return null;
  }
}

export function particleOverrides(controller: WeatherController, code: string): Record<string, unknown> {
  if (!WHITE_PARTICLES.has(code)) return {};
  const particle: Record<string, unknown> = { density: 'high', size: 1.6, trailsFade: 0.93 };
  const range = sampleRange(controller, code);
  if (range) particle.colorscale = { stops: whiteColourScale(...range).flat() };
  return { paint: { particle } };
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

export function isWeatherOn(code: string): boolean {
  return useWeatherLayerState.getState().states[stateIdOf(code)]?.active === true;
}

// Turns a code (and its flow variant) on or off; nothing without a running engine.
export function setWeatherCode(code: string, on: boolean): void {
  const controller = useWeatherContext.getState().controller;
  if (!controller) return;
  const id = stateIdOf(code);
  const particles = weatherLayer(code)?.particles;
  if (!on) {
    removeLayer(controller, id);
    setState(id, null);
    if (particles) {
      removeLayer(controller, particles);
      setState(particles, null);
    }
    return;
  }
  try {
    controller.addWeatherLayer(id);
    setState(id, { active: true });
    if (particles) {
      removeLayer(controller, particles);
      controller.addWeatherLayer(particles, particleOverrides(controller, particles));
      setState(particles, { active: true, parentId: id });
    }
  } catch (error) {
    console.warn('[map] weather layer', code, error);
    return;
  }
  if (isWeatherData(code)) noteActivation(WEATHER_FAMILY, [code]);
}

// The rail's weather family: the pinned codes that are on and paint data.
export function installWeatherFamily(): () => void {
  return registerLayerFamily({
    id: WEATHER_FAMILY,
    scope: WEATHER_SCOPE,
    active: () =>
      Object.entries(useWeatherLayerState.getState().states)
        .filter(([, entry]) => entry.active && !entry.parentId)
        .map(([id]) => codeOfStateId(id))
        .filter((code) => useLayerRailStore.getState().weather.includes(code) && isWeatherData(code)),
    turnOff: (codes) => codes.forEach((code) => setWeatherCode(code, false)),
  });
}

// Forgets every state when the controller goes (a new one starts empty).
useWeatherContext.subscribe((state, previous) => {
  if (state.controller !== previous.controller) useWeatherLayerState.setState({ states: {} });
});
