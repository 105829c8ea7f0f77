import { describe, expect, it } from 'vitest';
import {
  automaticRange,
  centreRange,
  colourAt,
  cssGradient,
  equalisationCurve,
  equalisedStops,
  frontLevels,
  hiddenRamp,
  makeColourRamp,
  makeFootprintRamp,
  makeFrontRamp,
  normaliseRange,
  paletteExpression,
  paletteOf,
  pivotOf,
  prepareStops,
  rampFromKey,
  sampleColours,
  transferredRange,
} from './colourScales';
import type { OceanStats } from './types';

const BW = [
  { t: 0, color: '#000000' },
  { t: 1, color: '#ffffff' },
];
const RGB = [
  { t: 0, color: '#ff0000' },
  { t: 0.5, color: '#00ff00' },
  { t: 1, color: '#0000ff' },
];
const linear = { decimals: 1 };
const log = { transfer: 'log10', decimals: 2 };
const stats = (s: Partial<OceanStats>): OceanStats => ({
  count: 100,
  min: null,
  max: null,
  p2: null,
  p50: null,
  p98: null,
  ...s,
});

describe('palettes and colours', () => {
  it.each([
    [-1, '#ff0000'],
    [0.25, '#808000'],
    [0.5, '#00ff00'],
    [2, '#0000ff'],
  ])('colourAt(%s)', (t, colour) => expect(colourAt(RGB, t)).toBe(colour));

  it('takes the left colour where two stops share a position', () => {
    const step = [
      { t: 0, color: '#000000' },
      { t: 0.5, color: '#ff0000' },
      { t: 0.5, color: '#0000ff' },
      { t: 1, color: '#ffffff' },
    ];
    expect(colourAt(step, 0.5)).toBe('#ff0000');
  });

  it('finds palettes with fallbacks down to gray', () => {
    const catalog = {
      palettes: [
        { id: 'a', name: 'A', stops: RGB },
        { id: 'b', name: 'B', stops: BW },
      ],
    };
    expect(paletteOf(catalog, 'b').id).toBe('b');
    expect(paletteOf(catalog, 'x', 'b').id).toBe('b');
    expect(paletteOf(catalog, 'x', 'y').id).toBe('a');
    expect(paletteOf({ palettes: [] }, 'x').id).toBe('gray');
  });

  it('samples and draws gradients', () => {
    expect(sampleColours(BW, 1)).toEqual(['#404040', '#bfbfbf']);
    expect(cssGradient(BW, 2)).toBe(
      'linear-gradient(to right, #404040 0%, #404040 50%, #bfbfbf 50%, #bfbfbf 100%)',
    );
    expect(cssGradient(RGB, 0, 'to top')).toBe(
      'linear-gradient(to top, #ff0000 0%, #00ff00 50%, #0000ff 100%)',
    );
  });

  it('prepares stops: sorted, clamped, strictly increasing, at least two', () => {
    expect(prepareStops([{ t: 0.7, color: '#111111' }])).toEqual([
      { t: 0.7, color: '#111111' },
      { t: 1, color: '#111111' },
    ]);
    const tied = prepareStops([
      { t: 1.5, color: '#000003' },
      { t: 0.2, color: '#000001' },
      { t: 0.2, color: '#000002' },
    ]);
    expect(tied.map((s) => s.t)).toEqual([0.2, 0.2 + 1e-6, 1]);
    expect(prepareStops([])).toHaveLength(2);
  });
});

describe('ranges', () => {
  it.each([
    [log, [0, 2], [0.002, 2]],
    [log, [1, 1.00001], [1 / 1.05, 1.00001 * 1.05]],
    [log, [2, -1], [0.002, 2]],
    [log, [-3, 0], null],
    [linear, [5, 1], [1, 5]],
    [linear, [20, 20], [19.8, 20.2]],
    [{ decimals: 2 }, [0, 0], [-0.01, 0.01]],
    [linear, [Number.NaN, 1], null],
    [linear, ['1', 2], null],
  ])('normaliseRange %j %j', (spec, range, expected) => {
    const got = normaliseRange(spec, range);
    if (expected === null) expect(got).toBeNull();
    else expected.forEach((v, i) => expect(got?.[i]).toBeCloseTo(v, 12));
  });

  it('transfers ranges and widens an empty one', () => {
    expect(transferredRange('log10', [0.1, 10])).toEqual([-1, 1]);
    expect(transferredRange('linear', [3, 3])).toEqual([3 - 1e-6, 3 + 1e-6]);
  });

  it('centres a range on the median', () => {
    expect(centreRange('linear', [26, 29], 28)).toEqual([26, 30]);
    expect(centreRange('log10', [0.1, 1], -1)).toEqual([0.1, 1]);
    const [lo, hi] = centreRange('log10', [0.1, 10], 0.1);
    expect(lo).toBeCloseTo(0.001, 12);
    expect(hi).toBeCloseTo(10, 12);
    const spec = { center: 28 };
    expect(pivotOf(spec, { centerOn: 'median' }, stats({ p50: 27 }))).toBe(27);
    expect(pivotOf(spec, { centerOn: 'median' }, stats({ count: 0, p50: 27 }))).toBeUndefined();
    expect(pivotOf(spec, {}, null)).toBe(28);
    expect(pivotOf({}, {}, null)).toBeUndefined();
  });

  it('takes the automatic range from percentiles, else from min and max', () => {
    expect(automaticRange(linear, stats({ p2: 26, p98: 29, min: 20, max: 31 }))).toEqual([26, 29]);
    expect(automaticRange(linear, stats({ p2: 26, p98: 29, p50: 28 }), 28)).toEqual([26, 30]);
    expect(automaticRange(linear, stats({ p2: 5, p98: 5, min: 4, max: 6 }))).toEqual([4, 6]);
    expect(automaticRange(linear, stats({ min: 1, max: 3 }))).toEqual([1, 3]);
    expect(automaticRange(linear, stats({ count: 0, min: 1, max: 3 }))).toBeNull();
    expect(automaticRange(linear, stats({ p2: 1 }))).toBeNull();
  });

  it.each([
    [{ p50: 0.1, p98: 0.1 }, undefined, 0.1, 0.125],
    [{ p50: 1, p98: 3 }, 0.5, 2, 3],
    [{ p50: 1, p98: 3 }, 2, 3, 3.75],
    [{ p50: 1, p98: 3, max: 7 }, 1, 3, 7],
  ])('frontLevels %j q=%s', (s, q, threshold, max) => {
    const got = frontLevels(stats(s), q);
    expect(got?.threshold).toBeCloseTo(threshold, 12);
    expect(got?.max).toBeCloseTo(max, 12);
  });
});

describe('ramps', () => {
  it('colours a continuous ramp, clamping or hiding outside the range', () => {
    const ramp = makeColourRamp({ stops: BW, t0: 0, t1: 10 });
    expect(ramp.colour(-5)).toEqual([0, 0, 0, 1]);
    expect(ramp.colour(5)).toEqual([127.5, 127.5, 127.5, 1]);
    expect(ramp.colour(50)).toEqual([255, 255, 255, 1]);
    const hiding = makeColourRamp({ stops: BW, t0: 0, t1: 10, hideOutOfRange: true });
    expect(hiding.colour(-0.001)[3]).toBe(0);
    expect(hiding.colour(10)[3]).toBe(1);
    expect(hiding.colour(10.001)[3]).toBe(0);
  });

  it('bands a discrete ramp', () => {
    const ramp = makeColourRamp({ stops: BW, t0: 0, t1: 10, discrete: true, steps: 5 });
    const bands = sampleColours(BW, 5);
    const hex = (c: number[]) =>
      '#' +
      c
        .slice(0, 3)
        .map((v) => v.toString(16).padStart(2, '0'))
        .join('');
    expect(hex(ramp.colour(1.9))).toBe(bands[0]);
    expect(hex(ramp.colour(2.0))).toBe(bands[1]);
    expect(hex(ramp.colour(10))).toBe(bands[4]);
    expect(JSON.parse(makeColourRamp({ stops: BW, t0: 0, t1: 1, discrete: true, steps: 500 }).key)[4]).toBe(
      64,
    );
  });

  it('draws a footprint for lo ≤ v < hi', () => {
    const ramp = makeFootprintRamp(20, 30, '#ff8c1a');
    expect(ramp.colour(20)).toEqual([255, 140, 26, 0.45]);
    expect(ramp.colour(29.99)[3]).toBe(0.45);
    expect(ramp.colour(30)[3]).toBe(0);
    expect(ramp.colour(19.99)[3]).toBe(0);
  });

  it('fades a front in from the threshold', () => {
    const ramp = makeFrontRamp(1, 2);
    expect(ramp.colour(0.99)[3]).toBe(0);
    expect(ramp.colour(1)[3]).toBeCloseTo(0.35);
    expect(ramp.colour(1.5)[3]).toBeCloseTo(0.65);
    expect(ramp.colour(9)).toEqual([255, 43, 214, 0.95]);
  });

  it('rebuilds every kind of ramp from its key with the same colours', () => {
    const ramps = [
      makeColourRamp({ stops: RGB, t0: -1, t1: 1.5, hideOutOfRange: true }),
      makeColourRamp({ stops: RGB, t0: 0, t1: 30, discrete: true, steps: 7 }),
      makeFootprintRamp(20, 30, '#22d3ee'),
      makeFrontRamp(0.02, 0.05, '#ff2bd6'),
      hiddenRamp(),
    ];
    for (const ramp of ramps) {
      const copy = rampFromKey(ramp.key);
      expect(copy.key).toBe(ramp.key);
      for (const u of [-2, -0.5, 0, 0.03, 0.7, 1.2, 14, 25, 31])
        expect(copy.colour(u)).toEqual(ramp.colour(u));
    }
    expect(() => rampFromKey('["sparkle"]')).toThrow('unknown ramp sparkle');
  });

  it('writes palette expressions over the transferred range', () => {
    expect(paletteExpression(BW, [0.1, 10], 'log10', 'value')).toEqual([
      'interpolate',
      ['linear'],
      ['log10', ['max', ['to-number', ['get', 'value'], 0], 1e-12]],
      -1,
      '#000000',
      1,
      '#ffffff',
    ]);
    expect(paletteExpression(BW, [0, 4], 'linear', 'v')[2]).toEqual(['to-number', ['get', 'v'], 0]);
  });
});

describe('contrast boost', () => {
  const heavy = stats({ histogram: { edges: [0, 4, 5, 10], counts: [0, 1000, 0] } });

  it('caps a narrow heavy bin at four times the mean density and spreads a fifth evenly', () => {
    const curve = equalisationCurve('linear', 0, 10, heavy.histogram!)!;
    const at = (x: number) => {
      for (let i = 1; i < curve.length; i++) {
        if (x <= curve[i].x) {
          const a = curve[i - 1];
          const b = curve[i];
          return a.y + ((x - a.x) / (b.x - a.x)) * (b.y - a.y);
        }
      }
      return 1;
    };
    // Capped mass 4 × 100 per unit over one unit, floor 10 per unit, total 500.
    expect(at(5) - at(4)).toBeCloseTo(0.82, 9);
    expect(at(4)).toBeCloseTo(0.08, 9);
    expect(1 - at(5)).toBeCloseTo(0.1, 9);
  });

  it('remaps the palette stops, and leaves them alone without a histogram', () => {
    const stops = equalisedStops(BW, 'linear', 'equalize', [0, 10], heavy);
    expect(stops[0]).toEqual({ t: 0, color: '#000000' });
    expect(stops[stops.length - 1]).toEqual({ t: 1, color: '#ffffff' });
    // The upper edge of the heavy bin (x = 5) sits at 0.9 of the curve: 229.5 of 255.
    const grey = parseInt(stops.find((s) => s.t === 0.5)!.color.slice(1, 3), 16);
    expect(Math.abs(grey - 229.5)).toBeLessThanOrEqual(0.5);
    expect(equalisedStops(BW, 'linear', 'none', [0, 10], heavy)).toEqual(BW);
    expect(equalisedStops(BW, 'linear', 'equalize', [0, 10], stats({}))).toEqual(BW);
    const broken = stats({ histogram: { edges: [0, 1], counts: [3, 4] } });
    expect(equalisedStops(BW, 'linear', 'equalize', [0, 10], broken)).toEqual(BW);
  });

  it('bends the curve so the pivot sits mid-palette', () => {
    const flat = stats({ histogram: { edges: [0, 10], counts: [100] } });
    const stops = equalisedStops(BW, 'linear', 'equalize', [0, 10], flat, 2);
    expect(stops.find((s) => s.t === 0.2)?.color).toBe(colourAt(BW, 0.5));
  });
});
