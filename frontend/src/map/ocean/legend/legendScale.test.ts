import { describe, expect, it } from 'vitest';

import { testLayerSpec } from '../testing/layerSpec';
import type { OceanStats } from '../types';
import { endWords } from './endWords';
import {
  histogramBars,
  legendDomain,
  legendTicks,
  limitLabels,
  moveHandle,
  positionOf,
  stepHandle,
  tickLabel,
} from './legendScale';

const temperature = testLayerSpec('ocean-temp-depth', { unit: '°C', decimals: 1, scaleBounds: [-2, 40] });
const chlorophyll = testLayerSpec('ocean-chlorophyll', { transfer: 'log10', scaleBounds: [0.01, 100] });
const stats = (over: Partial<OceanStats>): OceanStats => ({
  count: 100,
  min: null,
  max: null,
  p2: null,
  p50: null,
  p98: null,
  ...over,
});

describe('legend domain', () => {
  it('widens the range to the on-screen percentiles and by 12 % a side, inside the scale', () => {
    expect(legendDomain(temperature, [26, 30])).toEqual([26 - 0.48, 30 + 0.48]);
    const [lo, hi] = legendDomain(temperature, [26, 30], stats({ p2: 24, p98: 31 }));
    expect(lo).toBeCloseTo(24 - 0.84, 9);
    expect(hi).toBeCloseTo(31 + 0.84, 9);
    // Statistics without water are left out; the scale's ends hold.
    expect(legendDomain(temperature, [-2, 40], stats({ count: 0, p2: -50 }))).toEqual([-2, 40]);
    // An empty range still gets a bar.
    const [a, b] = legendDomain(temperature, [20, 20]);
    expect(a).toBeCloseTo(20 - 0.24, 9);
    expect(b).toBeCloseTo(20 + 0.24, 9);
  });

  it('works on the logarithm for logarithmic layers', () => {
    const [lo, hi] = legendDomain(chlorophyll, [0.1, 10]);
    expect(Math.log10(lo)).toBeCloseTo(-1.24, 9);
    expect(Math.log10(hi)).toBeCloseTo(1.24, 9);
    expect(positionOf(chlorophyll, [0.1, 10], 1)).toBeCloseTo(50, 9);
  });
});

describe('legend ticks', () => {
  it('keeps ticks strictly inside 3 … 97 % and labels them in display units', () => {
    const ticks = legendTicks(temperature, [20, 30]);
    expect(ticks.map((t) => t.label)).toEqual(['22', '24', '26', '28']);
    // Currents: the stored 0…1 m/s reads 0…1.94 kn.
    const knots = legendTicks(testLayerSpec('ocean-currents', { unit: 'm/s' }), [0, 1], 1.943844);
    expect(knots.map((t) => t.label)).toEqual(['0.5', '1', '1.5']);
    expect(knots[1].percent).toBeCloseTo(100 / 1.943844, 6);
  });

  it.each([
    [123.456, '123'],
    [0.012345, '0.0123'],
    [250000, '3e+5'],
    [0.0004, '4e-4'],
    [0, '0'],
  ])('tick label of %f is %s', (v, label) => expect(tickLabel(v)).toBe(label));
});

describe('legend handles', () => {
  const domain: [number, number] = [20, 30];

  it('keeps the low handle 1 % of the domain below the high one and the reverse', () => {
    expect(moveHandle(temperature, domain, [22, 26], 'low', 29)).toEqual([25.9, 26]);
    expect(moveHandle(temperature, domain, [22, 26], 'high', 10)).toEqual([22, 22.1]);
    // Outside the bar: the domain's end, then the layer's decimals.
    expect(moveHandle(temperature, domain, [22, 26], 'low', 5)).toEqual([20, 26]);
    expect(moveHandle(temperature, domain, [22, 26], 'high', 27.345)).toEqual([22, 27.3]);
  });

  it('rounds to three significant digits on a logarithmic scale', () => {
    expect(moveHandle(chlorophyll, [0.01, 100], [0.1, 10], 'high', 3.14159)).toEqual([0.1, 3.14]);
  });

  it('steps by 1 % of the domain, 5 % with Shift', () => {
    expect(stepHandle(temperature, domain, [22, 26], 'high', 1, false)).toEqual([22, 26.1]);
    expect(stepHandle(temperature, domain, [22, 26], 'low', -1, true)).toEqual([21.5, 26]);
    // 1 % of a 4.96° bar rounds away at one decimal: the key moves by that decimal.
    expect(stepHandle(temperature, [21.52, 26.48], [22, 26], 'high', 1, false)).toEqual([22, 26.1]);
    expect(stepHandle(temperature, [21.52, 26.48], [22, 26], 'low', -1, false)).toEqual([21.9, 26]);
  });

  it('sets the limit labels apart when close and inwards at the ends', () => {
    expect(limitLabels(30, 70)).toEqual({ low: 'centre', high: 'centre' });
    expect(limitLabels(40, 55)).toEqual({ low: 'end', high: 'start' });
    expect(limitLabels(5, 95)).toEqual({ low: 'start', high: 'end' });
    expect(limitLabels(12, 20)).toEqual({ low: 'start', high: 'start' });
  });
});

describe('legend histogram', () => {
  it('draws one bar per bin at its left edge, by the root of its share, marking those inside the range', () => {
    const bars = histogramBars(
      temperature,
      [20, 30],
      [22, 24.5],
      stats({ histogram: { edges: [20, 22, 24, 26, 30], counts: [25, 100, 0, 4] } }),
    );
    const rounded = bars.map((b) => ({ ...b, width: Number(b.width.toFixed(6)) }));
    expect(rounded).toEqual([
      { left: 0, width: 19.88, height: 0.5, inside: false },
      { left: 20, width: 19.88, height: 1, inside: true },
      { left: 40, width: 19.88, height: 0, inside: false },
      { left: 60, width: 39.88, height: 0.2, inside: false },
    ]);
  });
});

describe('legend end words', () => {
  it('names the ends per layer, per language and when centred', () => {
    expect(endWords('ocean-temp-depth', 'vi')).toEqual(['Lạnh', 'Nóng']);
    expect(endWords('daily-zooplankton', 'vi')).toEqual(['Ít', 'Nhiều']);
    expect(endWords('daily-carbon', 'vi')).toEqual(['Thấp', 'Cao']);
    expect(endWords('fish-habitat-scad', 'en')).toEqual(['Less suitable', 'Most suitable']);
    expect(endWords('ocean-salinity', 'en', true)).toEqual(['Fresher than around', 'Saltier than around']);
    expect(endWords('ocean-depth', 'en', true)).toEqual(['Lower than around', 'Higher than around']);
  });
});
