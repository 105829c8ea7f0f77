import { act, cleanup, render } from '@testing-library/react';
import type { Map as MapLibreMap } from 'maplibre-gl';
import { useEffect } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { RETRY_STEPS_MS } from '../../http/retryDelay';
import { READY_WINDOW_MS } from './statusGate';

// What goes wrong with the engine for now: its chunk does not load, or it fails while it
// is drawn.
const engine = vi.hoisted(() => ({ broken: null as 'no chunk' | 'throws' | null }));

vi.mock('./WeatherEngineHost', () => {
  if (engine.broken === 'no chunk') throw new TypeError('Importing a module script failed.');
  return {
    default: function FakeEngine({ onReady }: { onReady(): void }) {
      if (engine.broken === 'throws') throw new Error('the engine broke');
      useEffect(onReady, [onReady]);
      return <div data-testid="engine" />;
    },
  };
});
vi.mock('./weatherKeys', () => ({
  knownWeatherKeys: () => ({ id: 'id', secret: 'secret' }),
  fetchWeatherKeys: () => Promise.resolve({ id: 'id', secret: 'secret' }),
}));
// The kit's views have tests of their own.
vi.mock('./WeatherKitViews', () => ({ WeatherKitViews: () => null, WeatherLegendSlot: () => null }));

// Each case starts on a page that has loaded nothing yet.
async function freshPage() {
  vi.resetModules();
  const { WeatherLayers } = await import('./WeatherLayers');
  const { useWeatherStatus } = await import('./weatherStatus');
  return { WeatherLayers, status: () => useWeatherStatus.getState().status };
}

const map = {} as MapLibreMap;

async function settle() {
  for (let i = 0; i < 10; i++) await act(() => Promise.resolve());
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('the weather engine across attempts', () => {
  it.each([['its code did not load', 'no chunk'] as const, ['it failed while drawn', 'throws'] as const])(
    'comes up at the gate’s next attempt when at the first %s',
    async (_name, failure) => {
      const { WeatherLayers, status } = await freshPage();
      engine.broken = failure;
      const view = render(<WeatherLayers map={map} />);
      await settle();
      expect(view.queryByTestId('engine')).toBeNull();
      await act(() => vi.advanceTimersByTimeAsync(READY_WINDOW_MS));
      expect(status()).toBe('unavailable');
      engine.broken = null;

      await act(() => vi.advanceTimersByTimeAsync(RETRY_STEPS_MS[0]));
      await settle();
      expect(view.queryByTestId('engine')).not.toBeNull();
      expect(status()).toBe('ready');
    },
  );
});
