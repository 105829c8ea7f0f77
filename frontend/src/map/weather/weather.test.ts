import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { resetLayerFamiliesForTests } from '../rail/layerFamilies';
import { isWeatherData, setWeatherDataEngine } from './isWeatherData';
import { pointText } from './pointText';
import { READY_WINDOW_MS, StatusGate } from './statusGate';
import { WEATHER_CATEGORIES, WEATHER_LAYERS } from './weatherCatalog';
import { engineDouble } from '../testing/weatherEngineDouble';
import { publishWeatherController } from './weatherContext';
import { KEYS_MISSING, readWeatherKeys } from './weatherKeys';
import { isWeatherOn, setWeatherCode } from './weatherLayerState';
import { useWeatherStatus } from './weatherStatus';

describe('the weather catalogue', () => {
  it('holds 306 distinct codes in ten categories', () => {
    expect(new Set(WEATHER_LAYERS.map((l) => l.id)).size).toBe(306);
    const counts = WEATHER_CATEGORIES.map((c) => WEATHER_LAYERS.filter((l) => l.category === c).length);
    expect(counts).toEqual([16, 13, 8, 22, 19, 3, 36, 50, 32, 107]);
  });
});

describe('the weather access keys', () => {
  it('reads trimmed keys from the result or the reply itself, and refuses a reply without a secret', () => {
    expect(readWeatherKeys({ result: { client_id: '  abc ', client_secret: '\tdef\n' } })).toEqual({
      id: 'abc',
      secret: 'def',
    });
    expect(readWeatherKeys({ id: 'a', secret: 'b', client_secret: 'c' })).toEqual({ id: 'a', secret: 'b' });
    for (const reply of [{ result: { client_id: 'abc' } }, { id: 'a', secret: '   ' }, null, 'text']) {
      expect(() => readWeatherKeys(reply)).toThrow(KEYS_MISSING);
    }
  });
});

describe('isWeatherData', () => {
  afterEach(() => setWeatherDataEngine(null));

  it('never counts alerts, cyclones, particles, text, directions or barbs', () => {
    for (const code of [
      '',
      'wind-particles',
      'alerts-outline',
      'wave-dir',
      'temperatures-text',
      'tropical-cyclones',
      'wind-barbs',
    ]) {
      expect(isWeatherData(code)).toBe(false);
    }
    expect(isWeatherData('radar')).toBe(true);
  });

  it('asks the running engine once per code', () => {
    const configs: Record<string, unknown> = {
      radar: { layer: { type: 'raster' } },
      'wind-speeds-contour': { layer: { type: 'contour' } },
      precip: ['precip-rate', 'precip-accum'],
      humidity: {},
    };
    const getWeatherLayerConfig = vi.fn((code: string) => {
      if (code === 'snow') throw new Error('unknown');
      return configs[code];
    });
    setWeatherDataEngine({ getWeatherLayerConfig });
    expect(['radar', 'wind-speeds-contour', 'precip', 'humidity', 'snow'].map(isWeatherData)).toEqual([
      true,
      false,
      false,
      true,
      true,
    ]);
    isWeatherData('radar');
    expect(getWeatherLayerConfig).toHaveBeenCalledTimes(5);
  });
});

describe('the weather status gate', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    useWeatherStatus.setState({ status: 'off', retries: 0, settled: false });
  });
  afterEach(() => vi.useRealTimers());

  // A gate whose engine never answers; the attempts it makes are counted.
  function silentGate(keys: boolean) {
    const attempts: number[] = [];
    const gate = new StatusGate({
      haveKeys: () => keys,
      fetchKeys: async () => {
        attempts.push(Date.now());
        return false;
      },
      recreate: () => attempts.push(Date.now()),
    });
    return { gate, attempts };
  }

  it('goes unavailable after 8 s and retries after 30, 60, 120, 300 and 300 s', async () => {
    const start = Date.now();
    const { gate, attempts } = silentGate(true);
    gate.start();
    expect(useWeatherStatus.getState().status).toBe('loading');
    await vi.advanceTimersByTimeAsync(READY_WINDOW_MS - 1);
    expect(useWeatherStatus.getState()).toMatchObject({ status: 'loading', settled: false });
    await vi.advanceTimersByTimeAsync(1);
    expect(useWeatherStatus.getState()).toMatchObject({ status: 'unavailable', settled: true });
    await vi.advanceTimersByTimeAsync(900_000);
    const gaps = attempts.map((t) => (t - start) / 1000);
    expect(gaps).toEqual([0, 38, 98, 218, 518, 818]);
    gate.stop();
  });

  it('goes unavailable at once when the keys cannot be had, and a manual retry starts over', async () => {
    const start = Date.now();
    const { gate, attempts } = silentGate(false);
    gate.start();
    await vi.advanceTimersByTimeAsync(0);
    expect(useWeatherStatus.getState().status).toBe('unavailable');
    await vi.advanceTimersByTimeAsync(100_000);
    gate.manualRetry();
    expect(useWeatherStatus.getState()).toMatchObject({ status: 'loading', retries: 1 });
    await vi.advanceTimersByTimeAsync(30_000);
    expect(attempts.map((t) => (t - start) / 1000)).toEqual([0, 30, 90, 100, 130]);
    gate.stop();
  });

  it('stays ready once the engine answered and forgets the back-off', async () => {
    const { gate, attempts } = silentGate(true);
    gate.start();
    await vi.advanceTimersByTimeAsync(40_000);
    gate.markReady();
    await vi.advanceTimersByTimeAsync(600_000);
    expect(useWeatherStatus.getState().status).toBe('ready');
    expect(attempts).toHaveLength(2);
    gate.stop();
  });
});

describe('weather rail entries on the engine', () => {
  afterEach(() => publishWeatherController(null));

  // The SDK colours particles by the layer's sample colour scale; a scale under the
  // particle style is not read, and its density takes the number of `ParticleDensity`.
  it('turning wind gusts on adds white wind particles; off removes both', () => {
    resetLayerFamiliesForTests();
    const engine = engineDouble({
      'wind-particles': {
        layer: { type: 'particle', paint: { sample: { colorscale: { range: { min: 0, max: 50 } } } } },
      },
      'wind-gusts': {},
    });
    publishWeatherController(engine);
    setWeatherCode('wind-gusts', true);
    expect([...engine.layers.keys()]).toEqual(['wind-gusts', 'wind-particles']);
    expect(engine.layers.get('wind-particles')).toEqual({
      paint: {
        particle: { density: 96, size: 1.6, trailsFadeFactor: 0.93 },
        sample: {
          colorscale: {
            stops: [
              0,
              'rgba(255, 255, 255, 0.55)',
              10,
              'rgba(255, 255, 255, 0.8)',
              25,
              'rgba(255, 255, 255, 0.95)',
              50,
              'rgba(255, 255, 255, 1)',
            ],
          },
        },
      },
    });
    expect(isWeatherOn('wind-gusts')).toBe(true);
    setWeatherCode('wind-gusts', false);
    expect(engine.layers.size).toBe(0);
    expect(isWeatherOn('wind-gusts')).toBe(false);
  });
});

describe('the weather point', () => {
  it.each([
    [10.275778, 106.9604361, "10° 16.547' N · 106° 57.626' E"],
    [-0.5, -179.999999, "0° 30.000' S · 180° 0.000' W"],
  ])('writes %d, %d as %s', (lat, lon, text) => {
    expect(pointText(lat, lon)).toBe(text);
  });
});
