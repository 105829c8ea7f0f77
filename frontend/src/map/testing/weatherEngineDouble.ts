// A double of the weather engine's map controller for page tests: it keeps the layers
// added with their overrides, records every call, and answers the kit's legend, data
// inspector and timeline (its clock as the engine's own: a go-to announces itself) without
// reaching any service. It is typed by the SDK's own
// definitions (through `WeatherController`), so a member the page calls with a shape the
// SDK does not have fails to compile here too.
import { vi } from 'vitest';

import type { EngineOverrides, WeatherController } from '../weather/weatherContext';

type Listener = (event: Event) => void;

export interface EngineDouble extends WeatherController {
  layers: Map<string, EngineOverrides | undefined>;
  calls: string[];
  container: HTMLElement;
  timeline: NonNullable<WeatherController['timeline']> & {
    goToDate: ReturnType<typeof vi.fn>;
    play: ReturnType<typeof vi.fn>;
    pause: ReturnType<typeof vi.fn>;
    resume: ReturnType<typeof vi.fn>;
    currentDate: Date;
    /** Calls the listeners of an event, as the engine would. */
    emit(name: string): void;
  };
  addLegendControl: ReturnType<typeof vi.fn> & WeatherController['addLegendControl'];
  removeLegendControl: ReturnType<typeof vi.fn> & WeatherController['removeLegendControl'];
  addDataInspectorControl: ReturnType<typeof vi.fn> & WeatherController['addDataInspectorControl'];
  removeDataInspectorControl: ReturnType<typeof vi.fn> & WeatherController['removeDataInspectorControl'];
  setPaintProperty: ReturnType<typeof vi.fn> & WeatherController['setPaintProperty'];
}

type LayerConfig = ReturnType<WeatherController['weatherProvider']['getWeatherLayerConfig']>;

// `configs` answers the provider's layer configuration per code; a code missing there is
// drawn as one layer.
export function engineDouble(
  configs: Record<string, unknown> = {},
  window = { start: new Date('2026-12-10T00:00:00Z'), end: new Date('2026-12-21T00:00:00Z') },
): EngineDouble {
  const layers = new Map<string, EngineOverrides | undefined>();
  const calls: string[] = [];
  const listeners = new Map<string, Set<Listener>>();
  // As the engine's own: a go-to lands inside the window and announces itself with
  // "advance" at once, from inside the call; play, pause and resume announce themselves.
  // A new start or end keeps the time it stood at (as near as the new window reaches),
  // announced as a go-to, and then announces the new window.
  let state: 'stopped' | 'playing' | 'paused' = 'stopped';
  let { start, end } = window;
  const emit = (name: string) => listeners.get(name)?.forEach((listener) => listener(new Event(name)));
  const land = (date: Date) => {
    timeline.currentDate = new Date(Math.min(end.getTime(), Math.max(start.getTime(), date.getTime())));
    emit('advance');
  };
  const timeline = {
    get startDate() {
      return start;
    },
    set startDate(date: Date) {
      start = date;
      land(timeline.currentDate);
      emit('range:change');
    },
    get endDate() {
      return end;
    },
    set endDate(date: Date) {
      end = date;
      land(timeline.currentDate);
      emit('range:change');
    },
    currentDate: window.start,
    goToDate: vi.fn(land),
    on: (name: string, listener: Listener) =>
      void listeners.set(name, (listeners.get(name) ?? new Set()).add(listener)),
    off: (name: string, listener: Listener) => void listeners.get(name)?.delete(listener),
    get isAnimating() {
      return state === 'playing';
    },
    get isPaused() {
      return state === 'paused';
    },
    play: vi.fn(() => {
      if (state !== 'stopped') return;
      state = 'playing';
      emit('advance');
      emit('play');
    }),
    pause: vi.fn(() => {
      if (state !== 'playing') return;
      state = 'paused';
      emit('pause');
    }),
    resume: vi.fn(() => {
      if (state !== 'paused') return;
      state = 'playing';
      emit('resume');
    }),
    enable: () => {},
    emit,
  };
  return {
    layers,
    calls,
    container: document.createElement('div'),
    addWeatherLayer: (code, overrides, beforeId) => {
      const id = typeof overrides?.id === 'string' ? overrides.id : String(code);
      calls.push(beforeId ? `add ${id} before ${beforeId}` : `add ${id}`);
      layers.set(id, overrides);
      return [];
    },
    removeWeatherLayer: (id) => {
      calls.push(`remove ${id}`);
      layers.delete(id);
    },
    hasLayer: (id) => layers.has(id),
    weatherProvider: {
      getWeatherLayerConfig: (code) => (configs[code] ?? { layer: { type: 'sample' } }) as LayerConfig,
    },
    setPaintProperty: vi.fn(),
    timeline,
    addLegendControl: vi.fn(() => ({}) as never),
    removeLegendControl: vi.fn(),
    addDataInspectorControl: vi.fn(() => ({ enable: vi.fn(), disable: vi.fn() }) as never),
    removeDataInspectorControl: vi.fn(),
  };
}
