// A double of the weather engine's map controller for page tests: it keeps the layers
// added with their overrides, records every call, and answers the kit's legend, data
// inspector, timeline and point queries without reaching any service.
import { vi } from 'vitest';

import type { WeatherController } from '../weather/weatherContext';

export interface EngineDouble extends WeatherController {
  layers: Map<string, Record<string, unknown> | undefined>;
  calls: string[];
  container: HTMLElement;
  timeline: {
    startDate: Date;
    endDate: Date;
    goToDate: ReturnType<typeof vi.fn>;
    on(): void;
    off(): void;
    play(): void;
    stop(): void;
    enable(): void;
    disable(): void;
  };
  addLegendControl: ReturnType<typeof vi.fn>;
  removeLegendControl: ReturnType<typeof vi.fn>;
  addDataInspectorControl: ReturnType<typeof vi.fn>;
  removeDataInspectorControl: ReturnType<typeof vi.fn>;
  setPaintProperty: ReturnType<typeof vi.fn>;
  queryPromise: ReturnType<typeof vi.fn>;
}

// `configs` answers the provider's layer configuration per code; a code missing there is
// drawn as one layer.
export function engineDouble(
  configs: Record<string, unknown> = {},
  window = { start: new Date('2026-12-10T00:00:00Z'), end: new Date('2026-12-21T00:00:00Z') },
): EngineDouble {
  const layers = new Map<string, Record<string, unknown> | undefined>();
  const calls: string[] = [];
  const noop = () => {};
  return {
    layers,
    calls,
    container: document.createElement('div'),
    addWeatherLayer: (code, overrides) => {
      const id = typeof overrides?.id === 'string' ? overrides.id : code;
      calls.push(`add ${id}`);
      layers.set(id, overrides);
    },
    removeWeatherLayer: (id) => {
      calls.push(`remove ${id}`);
      layers.delete(id);
    },
    hasLayer: (id) => layers.has(id),
    weatherProvider: { getWeatherLayerConfig: (code) => configs[code] ?? { layer: { type: 'sample' } } },
    setPaintProperty: vi.fn(),
    timeline: {
      startDate: window.start,
      endDate: window.end,
      goToDate: vi.fn(),
      on: noop,
      off: noop,
      play: noop,
      stop: noop,
      enable: noop,
      disable: noop,
    },
    addLegendControl: vi.fn(() => ({})),
    removeLegendControl: vi.fn(),
    addDataInspectorControl: vi.fn(() => ({ enable: vi.fn(), disable: vi.fn() })),
    removeDataInspectorControl: vi.fn(),
    queryPromise: vi.fn(async () => ({})),
  };
}
