import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import type { SampleAnswer } from '../engine/oceanEngine';
import type { LayerInstance } from '../engine/types';
import { testLayerSpec } from '../testing/layerSpec';
import type { OceanCatalog } from '../types';
import { CursorSampler, RESAMPLE_DELAY_MS, SAMPLE_INTERVAL_MS } from './cursorSampler';
import { readoutRows, WAITING_TEXT } from './readoutRows';

const temperature = testLayerSpec('ocean-temp-depth', {
  unit: '°C',
  decimals: 1,
  depths: [0, 10, 60],
  scaleBounds: [-2, 40],
});
const currents = testLayerSpec('ocean-currents', { unit: 'm/s', vector: true, depths: [0] });
const waves = testLayerSpec('ocean-wave-height', { unit: 'm' });
const catalog: OceanCatalog = {
  layers: [temperature, currents, waves],
  palettes: [
    {
      id: 'p',
      name: 'P',
      stops: [
        { t: 0, color: '#0000ff' },
        { t: 1, color: '#ff0000' },
      ],
    },
  ],
};
const specs = new Map(catalog.layers.map((l) => [l.id, l]));

const stack: LayerInstance[] = [
  {
    uid: 't0',
    layerId: 'ocean-temp-depth',
    presentation: 'color',
    rangeMode: 'manual',
    range: [20, 30],
    hideOutOfRange: true,
  },
  { uid: 't0b', layerId: 'ocean-temp-depth', presentation: 'isoline' },
  {
    uid: 't60',
    layerId: 'ocean-temp-depth',
    presentation: 'footprint',
    depth: 60,
    range: [10, 20],
    footprintColor: '#22d3ee',
  },
  { uid: 'c', layerId: 'ocean-currents', presentation: 'particles' },
  { uid: 'w', layerId: 'ocean-wave-height', presentation: 'color', visible: false },
];

const answer: SampleAnswer = {
  lat: 12,
  lon: 109,
  time: '2025-06-01',
  depth: null,
  values: {
    'ocean-temp-depth': { value: 29, unit: '°C', date: null, depth: 0 },
    'ocean-currents': { value: 1, unit: 'm/s', date: null, depth: 0, speed: 1, direction: 44.6 },
  },
  entries: {
    t0: { value: 31, unit: '°C', date: null, depth: 0 },
    t60: { value: 15, unit: '°C', date: null, depth: 60 },
    c: { value: 1, unit: 'm/s', date: null, depth: 0, speed: 1, direction: 44.6 },
  },
};

describe('readout rows', () => {
  it('lists each layer and level once, top first, with knots and degrees for currents and the map colour', () => {
    const rows = readoutRows({ stack, specs, catalog, answer, autoRanges: {}, lang: 'en' });
    expect(rows.map((r) => [r.uid, r.title, r.text, r.chip, r.arrow])).toEqual([
      ['c', 'Current (kn)', '1.9 kn · 45°', undefined, 44.6],
      ['t60', 'SWT (°C) · 60.0 m', '15.0 °C', '#22d3ee', undefined],
      // The isoline above the colour field answers for the surface pair; it has no chip.
      ['t0b', 'SST (°C)', '29.0 °C', undefined, undefined],
    ]);
    const colourOnly = readoutRows({ stack: [stack[0]], specs, catalog, answer, autoRanges: {}, lang: 'en' });
    // 31 °C lies outside a hidden range: no chip.
    expect(colourOnly[0]).toMatchObject({ text: '31.0 °C', chip: undefined });
    const inside = readoutRows({
      stack: [{ ...stack[0], hideOutOfRange: false }],
      specs,
      catalog,
      answer,
      autoRanges: {},
      lang: 'en',
    });
    expect(inside[0].chip).toBe('#ff0000');
  });

  // The 60 m request failed: the answer holds only the surface group's values.
  const surfaceOnly: SampleAnswer = { ...answer, entries: { t0: answer.entries.t0 } };
  it.each([
    ['a layer at its own 60 m', { uid: 'x', depth: 60 }, 'SWT (°C) · 60.0 m', '—'],
    ['a layer at its own surface level', { uid: 'x', depth: 0 }, 'SST (°C)', '—'],
    ['a layer following the shared depth', { uid: 'x' }, 'SST (°C)', '29.0 °C'],
    ['a layer with its own entry', { uid: 't0', depth: 0 }, 'SST (°C)', '31.0 °C'],
  ] as const)('%s takes the shared value only without a depth of its own', (_, over, title, text) => {
    const instance: LayerInstance = { layerId: 'ocean-temp-depth', presentation: 'isoline', ...over };
    const [row] = readoutRows({
      stack: [instance],
      specs,
      catalog,
      answer: surfaceOnly,
      autoRanges: {},
      lang: 'en',
    });
    expect([row.title, row.text]).toEqual([title, text]);
  });

  it('writes "…" while waiting and "—" without a value', () => {
    expect(
      readoutRows({ stack: [stack[3]], specs, catalog, answer: null, autoRanges: {}, lang: 'vi' })[0].text,
    ).toBe(WAITING_TEXT);
    const empty = { ...answer, values: {}, entries: {} };
    expect(
      readoutRows({ stack: [stack[3]], specs, catalog, answer: empty, autoRanges: {}, lang: 'vi' })[0].text,
    ).toBe('—');
  });
});

describe('cursor sampler', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('asks at most every 120 ms for the newest position, aborting the one before', async () => {
    const signals: AbortSignal[] = [];
    const sample = vi.fn((at: { lng: number }, signal: AbortSignal) => {
      signals.push(signal);
      return new Promise<number>((resolve) => setTimeout(() => resolve(at.lng), 500));
    });
    const answers: number[] = [];
    const sampler = new CursorSampler(
      sample,
      (a) => answers.push(a),
      () => Date.now(),
    );
    sampler.move({ lng: 1, lat: 0 });
    await vi.advanceTimersByTimeAsync(0);
    expect(sample).toHaveBeenCalledTimes(1);
    for (let k = 2; k <= 6; k++) {
      sampler.move({ lng: k, lat: 0 });
      await vi.advanceTimersByTimeAsync(20);
    }
    // 100 ms after the first request: still waiting.
    expect(sample).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(20);
    expect(sample).toHaveBeenCalledTimes(2);
    expect(sample.mock.calls[1][0]).toEqual({ lng: 6, lat: 0 });
    expect(signals[0].aborted).toBe(true);
    await vi.advanceTimersByTimeAsync(500);
    expect(answers).toEqual([6]);

    sampler.resample();
    await vi.advanceTimersByTimeAsync(RESAMPLE_DELAY_MS - 1);
    expect(sample).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(1);
    expect(sample).toHaveBeenCalledTimes(3);

    sampler.out();
    expect(signals[2].aborted).toBe(true);
    sampler.resample();
    await vi.advanceTimersByTimeAsync(SAMPLE_INTERVAL_MS + RESAMPLE_DELAY_MS);
    expect(sample).toHaveBeenCalledTimes(3);
  });
});
