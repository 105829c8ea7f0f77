// The arithmetic that turns ocean values into colours: the value transfer, palettes,
// value ranges (automatic, median-centred, normalised), contrast boosting, front
// thresholds, and colour ramps with stable keys that the tile protocol rebuilds.

import type { OceanCatalog, OceanLayerSpec, OceanPalette, OceanStats, PaletteStop } from './types';

export type Rgba = [number, number, number, number]; // channels 0…255, alpha 0…1
export type Range = [number, number];
export type Transfer = 'log10' | 'linear';

export const DEFAULT_DISCRETE_STEPS = 12;
export const FOOTPRINT_COLOURS = ['#ff8c1a', '#22d3ee', '#ffffff', '#a3e635', '#f43f5e', '#facc15'];
export const LINE_COLOURS = [
  '#ffffff',
  '#0b0b0b',
  '#facc15',
  '#ff8c1a',
  '#f43f5e',
  '#ff2bd6',
  '#a3e635',
  '#22d3ee',
  '#60a5fa',
  '#c084fc',
];
export const DEFAULT_FRONT_COLOUR = '#ff2bd6';
export const GRAY_PALETTE: OceanPalette = {
  id: 'gray',
  name: 'Gray',
  stops: [
    { t: 0, color: '#000000' },
    { t: 1, color: '#ffffff' },
  ],
};

const TRANSPARENT: Rgba = [0, 0, 0, 0];
const FOOTPRINT_ALPHA = 0.45;

export function transferOf(spec: Pick<OceanLayerSpec, 'transfer'> | null | undefined): Transfer {
  return spec?.transfer === 'log10' ? 'log10' : 'linear';
}

export function forward(transfer: Transfer, v: number): number {
  return transfer === 'log10' ? Math.log10(Math.max(v, 1e-12)) : v;
}

export function inverse(transfer: Transfer, u: number): number {
  return transfer === 'log10' ? 10 ** u : u;
}

// ---- palettes ------------------------------------------------------------------

export function paletteOf(
  catalog: Pick<OceanCatalog, 'palettes'> | null,
  id: string,
  fallbackId?: string,
): OceanPalette {
  const palettes = catalog?.palettes ?? [];
  return (
    palettes.find((p) => p.id === id) ??
    (fallbackId === undefined ? undefined : palettes.find((p) => p.id === fallbackId)) ??
    palettes[0] ??
    GRAY_PALETTE
  );
}

export function parseHex(colour: string): [number, number, number] {
  const m = /^#?([0-9a-f]{6})$/i.exec(colour.trim());
  if (!m) return [0, 0, 0];
  const n = parseInt(m[1], 16);
  return [(n >> 16) & 255, (n >> 8) & 255, n & 255];
}

export function toHex(rgb: readonly number[]): string {
  return (
    '#' +
    rgb
      .slice(0, 3)
      .map((c) =>
        Math.min(255, Math.max(0, Math.round(c)))
          .toString(16)
          .padStart(2, '0'),
      )
      .join('')
  );
}

function sortedStops(stops: readonly PaletteStop[]): PaletteStop[] {
  return stops
    .map((s, i) => ({ s, i }))
    .sort((a, b) => a.s.t - b.s.t || a.i - b.i)
    .map(({ s }) => s);
}

function rgbAt(stops: readonly PaletteStop[], t: number): [number, number, number] {
  if (stops.length === 0) return [0, 0, 0];
  const x = Math.min(1, Math.max(0, t));
  if (x <= stops[0].t) return parseHex(stops[0].color);
  const last = stops[stops.length - 1];
  if (x > last.t) return parseHex(last.color);
  for (let i = 0; i + 1 < stops.length; i++) {
    const a = stops[i];
    const b = stops[i + 1];
    if (x > b.t) continue;
    if (b.t <= a.t) return parseHex(a.color);
    const f = (x - a.t) / (b.t - a.t);
    const ca = parseHex(a.color);
    const cb = parseHex(b.color);
    return [ca[0] + (cb[0] - ca[0]) * f, ca[1] + (cb[1] - ca[1]) * f, ca[2] + (cb[2] - ca[2]) * f];
  }
  return parseHex(last.color);
}

export function colourAt(stops: readonly PaletteStop[], t: number): string {
  return toHex(rgbAt(sortedStops(stops), t));
}

export function sampleColours(stops: readonly PaletteStop[], n: number): string[] {
  const count = Math.max(2, Math.round(n));
  return Array.from({ length: count }, (_, i) => colourAt(stops, (i + 0.5) / count));
}

function percent(x: number): string {
  return `${Number((x * 100).toFixed(4))}%`;
}

export function cssGradient(stops: readonly PaletteStop[], steps: number, direction = 'to right'): string {
  let parts: string[];
  if (steps > 1) {
    const colours = sampleColours(stops, steps);
    parts = colours.map(
      (c, i) => `${c} ${percent(i / colours.length)}, ${c} ${percent((i + 1) / colours.length)}`,
    );
  } else {
    parts = sortedStops(stops).map((s) => `${s.color} ${percent(s.t)}`);
  }
  return `linear-gradient(${direction}, ${parts.join(', ')})`;
}

// ---- ranges --------------------------------------------------------------------

type RangeSpec = Pick<OceanLayerSpec, 'transfer' | 'decimals'>;

export function normaliseRange(spec: RangeSpec, range: readonly unknown[] | null | undefined): Range | null {
  if (!range || range.length < 2) return null;
  let [lo, hi] = range as number[];
  if (typeof lo !== 'number' || typeof hi !== 'number' || !Number.isFinite(lo) || !Number.isFinite(hi))
    return null;
  if (lo > hi) [lo, hi] = [hi, lo];
  if (transferOf(spec) === 'log10') {
    if (hi <= 0) return null;
    if (lo <= 0) lo = hi / 1000;
    if (hi / lo < 1.0001) return [lo / 1.05, hi * 1.05];
    return [lo, hi];
  }
  if (hi - lo < 1e-12) {
    const push = Math.max(Math.abs(lo) * 0.01, 10 ** -Math.max(0, spec.decimals ?? 0), 1e-9);
    return [lo - push, hi + push];
  }
  return [lo, hi];
}

export function transferredRange(transfer: Transfer, range: Range): Range {
  const a = forward(transfer, range[0]);
  const b = forward(transfer, range[1]);
  return Math.abs(b - a) <= 1e-12 ? [a - 1e-6, a + 1e-6] : [a, b];
}

export function centreRange(transfer: Transfer, range: Range, pivot: number | null | undefined): Range {
  if (pivot === null || pivot === undefined || !Number.isFinite(pivot)) return range;
  if (transfer === 'log10' && pivot <= 0) return range;
  const u = forward(transfer, pivot);
  const r = Math.max(u - forward(transfer, range[0]), forward(transfer, range[1]) - u);
  return r > 0 ? [inverse(transfer, u - r), inverse(transfer, u + r)] : range;
}

export function automaticRange(
  spec: RangeSpec,
  stats: OceanStats | null | undefined,
  pivot?: number | null,
): Range | null {
  if (!stats || !stats.count) return null;
  let lo = stats.p2 ?? stats.min;
  let hi = stats.p98 ?? stats.max;
  if (lo === null || lo === undefined || hi === null || hi === undefined) return null;
  if (hi - lo <= 1e-12 && stats.min !== null && stats.max !== null && stats.min < stats.max) {
    lo = stats.min;
    hi = stats.max;
  }
  const range = normaliseRange(spec, [lo, hi]);
  if (!range || pivot === null || pivot === undefined) return range;
  return normaliseRange(spec, centreRange(transferOf(spec), range, pivot));
}

export interface RangeInstance {
  presentation?: string;
  rangeMode?: 'auto' | 'manual' | string;
  centerOn?: 'median' | string;
}

export function pivotOf(
  spec: Pick<OceanLayerSpec, 'center'>,
  instance: RangeInstance,
  stats: OceanStats | null | undefined,
): number | undefined {
  if (instance.centerOn === 'median') {
    return stats && (stats.count ?? 0) > 0 && Number.isFinite(stats.p50) ? (stats.p50 as number) : undefined;
  }
  return Number.isFinite(spec.center) ? spec.center : undefined;
}

export function effectiveRangeMode(instance: RangeInstance): string {
  return instance.presentation === 'color' ? (instance.rangeMode ?? 'auto') : 'manual';
}

export function frontLevels(
  stats: OceanStats | null | undefined,
  threshold = 0.6,
): { threshold: number; max: number } | null {
  if (!stats || !stats.count || stats.p50 === null || stats.p98 === null) return null;
  if (!Number.isFinite(stats.p50) || !Number.isFinite(stats.p98)) return null;
  const q = Math.min(1, Math.max(0, Number.isFinite(threshold) ? threshold : 0.6));
  const level = stats.p50 + q * (stats.p98 - stats.p50);
  let top = Math.max(stats.p98, level);
  if (top - level < 1e-12) top = Math.max(stats.max ?? top, level * 1.25, level + 1e-9);
  return { threshold: level, max: top };
}

// ---- ramps ---------------------------------------------------------------------

export interface Ramp {
  key: string;
  colour(u: number): Rgba;
}

export interface ColourRampOptions {
  stops: readonly PaletteStop[];
  t0: number;
  t1: number;
  discrete?: boolean;
  steps?: number;
  hideOutOfRange?: boolean;
}

// Sorted, clamped, strictly increasing stops; a lone stop repeated at 1; none gives
// black to white.
export function prepareStops(stops: readonly PaletteStop[]): PaletteStop[] {
  const sorted = sortedStops(stops).map((s) => ({ t: Math.min(1, Math.max(0, s.t)), color: s.color }));
  const out: PaletteStop[] = [];
  for (const s of sorted) {
    const prev = out[out.length - 1];
    if (prev && s.t <= prev.t) {
      if (prev.t >= 1) continue;
      out.push({ t: prev.t + 1e-6, color: s.color });
    } else {
      out.push(s);
    }
  }
  if (out.length === 0) return GRAY_PALETTE.stops.map((s) => ({ ...s }));
  if (out.length === 1) out.push({ t: 1, color: out[0].color });
  return out;
}

// Stop positions lo + t·(hi − lo), each strictly above the one before.
function stopPositions(stops: readonly PaletteStop[], lo: number, hi: number): number[] {
  const nudge = Math.abs(hi - lo) * 1e-7 + 1e-12;
  const xs: number[] = [];
  for (const s of stops) {
    let x = lo + s.t * (hi - lo);
    if (xs.length && x <= xs[xs.length - 1]) x = xs[xs.length - 1] + nudge;
    xs.push(x);
  }
  return xs;
}

function keyStops(stops: readonly PaletteStop[]): PaletteStop[] {
  return stops.map((s) => ({ t: s.t, color: s.color }));
}

function upperEdge(lo: number, hi: number): number {
  return hi + (hi - lo) * 1e-6;
}

function continuousRamp(stops: PaletteStop[], lo: number, hi: number, hide: boolean): Ramp['colour'] {
  const prepared = prepareStops(stops);
  const xs = stopPositions(prepared, lo, hi);
  const colours = prepared.map((s) => parseHex(s.color));
  const edge = upperEdge(lo, hi);
  return (u) => {
    if (Number.isNaN(u)) return TRANSPARENT;
    if (hide && (u < lo || u > edge)) return TRANSPARENT;
    if (u <= xs[0]) return [...colours[0], 1];
    const n = xs.length - 1;
    if (u >= xs[n]) return [...colours[n], 1];
    let i = 0;
    while (i < n - 1 && u > xs[i + 1]) i++;
    const f = (u - xs[i]) / (xs[i + 1] - xs[i]);
    const a = colours[i];
    const b = colours[i + 1];
    return [a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f, a[2] + (b[2] - a[2]) * f, 1];
  };
}

function discreteRamp(
  stops: PaletteStop[],
  lo: number,
  hi: number,
  n: number,
  hide: boolean,
): Ramp['colour'] {
  const bands = sampleColours(stops, n).map((c): Rgba => [...parseHex(c), 1]);
  const edge = upperEdge(lo, hi);
  const width = hi - lo;
  return (u) => {
    if (Number.isNaN(u)) return TRANSPARENT;
    if (hide && (u < lo || u > edge)) return TRANSPARENT;
    const k = width > 0 ? Math.floor(((u - lo) / width) * bands.length) : 0;
    return bands[Math.min(bands.length - 1, Math.max(0, k))];
  };
}

export function makeColourRamp(options: ColourRampOptions): Ramp {
  const stops = keyStops(options.stops);
  const hide = options.hideOutOfRange === true;
  if (options.discrete) {
    const n = Math.min(64, Math.max(2, Math.round(options.steps ?? DEFAULT_DISCRETE_STEPS)));
    return {
      key: JSON.stringify(['color-d', stops, options.t0, options.t1, n, hide]),
      colour: discreteRamp(stops, options.t0, options.t1, n, hide),
    };
  }
  return {
    key: JSON.stringify(['color', stops, options.t0, options.t1, hide]),
    colour: continuousRamp(stops, options.t0, options.t1, hide),
  };
}

export function makeFootprintRamp(lo: number, hi: number, colour: string): Ramp {
  const rgba: Rgba = [...parseHex(colour), FOOTPRINT_ALPHA];
  return {
    key: JSON.stringify(['footprint', lo, hi, rgba]),
    colour: (u) => (u >= lo && u < hi ? rgba : TRANSPARENT),
  };
}

export function makeFrontRamp(level: number, top: number, colour: string = DEFAULT_FRONT_COLOUR): Ramp {
  const rgb = parseHex(colour);
  return {
    key: JSON.stringify(['front', level, top, colour]),
    colour: (u) => {
      if (!(u >= level)) return TRANSPARENT;
      if (u >= top || top <= level) return [...rgb, 0.95];
      return [...rgb, 0.35 + (0.6 * (u - level)) / (top - level)];
    },
  };
}

export function hiddenRamp(): Ramp {
  return { key: JSON.stringify(['hidden']), colour: () => TRANSPARENT };
}

export function rampFromKey(key: string): Ramp {
  const parts = JSON.parse(key) as unknown[];
  const kind = Array.isArray(parts) ? parts[0] : undefined;
  switch (kind) {
    case 'color': {
      const [, stops, t0, t1, hide] = parts as [string, PaletteStop[], number, number, boolean];
      return makeColourRamp({ stops, t0, t1, hideOutOfRange: hide });
    }
    case 'color-d': {
      const [, stops, t0, t1, steps, hide] = parts as [
        string,
        PaletteStop[],
        number,
        number,
        number,
        boolean,
      ];
      return makeColourRamp({ stops, t0, t1, discrete: true, steps, hideOutOfRange: hide });
    }
    case 'footprint': {
      const [, lo, hi, rgba] = parts as [string, number, number, Rgba];
      const ramp = makeFootprintRamp(lo, hi, toHex(rgba));
      return { key, colour: ramp.colour };
    }
    case 'front': {
      const [, level, top, colour] = parts as [string, number, number, string];
      return makeFrontRamp(level, top, colour);
    }
    case 'hidden':
      return hiddenRamp();
    default:
      throw new Error(`unknown ramp ${String(kind)}`);
  }
}

// ---- map-style expressions ---------------------------------------------------

export function paletteExpression(
  stops: readonly PaletteStop[],
  range: Range,
  transfer: Transfer,
  property: string,
): unknown[] {
  const raw: unknown[] = ['to-number', ['get', property], 0];
  const input = transfer === 'log10' ? ['log10', ['max', raw, 1e-12]] : raw;
  const [lo, hi] = transferredRange(transfer, range);
  const prepared = prepareStops(stops);
  const xs = stopPositions(prepared, lo, hi);
  const expression: unknown[] = ['interpolate', ['linear'], input];
  prepared.forEach((s, i) => expression.push(xs[i], s.color));
  return expression;
}

// ---- contrast boost (histogram equalisation) ---------------------------------

interface Knot {
  x: number;
  y: number;
}

function curveAt(knots: readonly Knot[], x: number): number {
  if (x <= knots[0].x) return knots[0].y;
  for (let i = 1; i < knots.length; i++) {
    const a = knots[i - 1];
    const b = knots[i];
    if (x <= b.x) return b.x > a.x ? a.y + ((x - a.x) / (b.x - a.x)) * (b.y - a.y) : b.y;
  }
  return knots[knots.length - 1].y;
}

function curveInverse(knots: readonly Knot[], y: number): number {
  if (y <= knots[0].y) return knots[0].x;
  for (let i = 1; i < knots.length; i++) {
    const a = knots[i - 1];
    const b = knots[i];
    if (y <= b.y && b.y > a.y) return a.x + ((y - a.y) / (b.y - a.y)) * (b.x - a.x);
  }
  return knots[knots.length - 1].x;
}

// The cumulative colour curve of a histogram over lo…hi (0 → 1), or null to give up.
export function equalisationCurve(
  transfer: Transfer,
  lo: number,
  hi: number,
  histogram: { edges: number[]; counts: number[] },
): Knot[] | null {
  const { edges, counts } = histogram;
  if (!counts.length || edges.length !== counts.length + 1 || !counts.some((c) => c > 0)) return null;
  const bins: { a: number; b: number; m: number }[] = [];
  counts.forEach((count, i) => {
    const e0 = forward(transfer, edges[i]);
    const e1 = forward(transfer, edges[i + 1]);
    if (!Number.isFinite(e0) || !Number.isFinite(e1) || !(e1 > e0) || !(count > 0)) return;
    const a = Math.max(e0, lo);
    const b = Math.min(e1, hi);
    if (b > a) bins.push({ a, b, m: (count * (b - a)) / (e1 - e0) });
  });
  bins.sort((p, q) => p.a - q.a);
  let total = bins.reduce((s, b) => s + b.m, 0);
  if (total <= 0) return null;
  const cap = (4 * total) / (hi - lo);
  for (const bin of bins) bin.m = Math.min(bin.m, cap * (bin.b - bin.a));
  total = bins.reduce((s, b) => s + b.m, 0);
  const floor = ((0.2 / (1 - 0.2)) * total) / (hi - lo);

  const knots: Knot[] = [{ x: lo, y: 0 }];
  const add = (x: number, y: number) => {
    const last = knots[knots.length - 1];
    if (x <= last.x) last.y = y;
    else knots.push({ x, y });
  };
  let cum = 0;
  let x = lo;
  for (const bin of bins) {
    if (bin.a > x) {
      cum += floor * (bin.a - x);
      x = bin.a;
      add(x, cum);
    }
    const start = Math.max(bin.a, x);
    if (bin.b <= start) continue;
    cum += (bin.m * (bin.b - start)) / (bin.b - bin.a) + floor * (bin.b - start);
    x = bin.b;
    add(x, cum);
  }
  if (x < hi) {
    cum += floor * (hi - x);
    add(hi, cum);
  }
  if (cum <= 0) return null;
  return knots.map((k) => ({ x: k.x, y: k.y / cum }));
}

function bendAtPivot(knots: Knot[], lo: number, hi: number, pivot: number): Knot[] {
  const p = curveAt(knots, pivot);
  const below = knots.filter((k) => k.x < pivot);
  const above = knots.filter((k) => k.x > pivot);
  const out: Knot[] = [];
  for (const k of below) out.push({ x: k.x, y: p > 0 ? (0.5 * k.y) / p : (0.5 * (k.x - lo)) / (pivot - lo) });
  out.push({ x: pivot, y: 0.5 });
  for (const k of above) {
    out.push({
      x: k.x,
      y: 1 - p > 0 ? 0.5 + (0.5 * (k.y - p)) / (1 - p) : 0.5 + (0.5 * (k.x - pivot)) / (hi - pivot),
    });
  }
  return out;
}

export function equalisedStops(
  stops: readonly PaletteStop[],
  transfer: Transfer,
  contrast: string | undefined,
  range: Range,
  stats: OceanStats | null | undefined,
  pivot?: number | null,
): PaletteStop[] {
  const unchanged = stops.slice();
  if (contrast !== 'equalize' || !stats?.histogram) return unchanged;
  const [lo, hi] = transferredRange(transfer, range);
  if (!(lo < hi)) return unchanged;
  let knots = equalisationCurve(transfer, lo, hi, stats.histogram);
  if (!knots) return unchanged;
  if (pivot !== null && pivot !== undefined && Number.isFinite(pivot)) {
    const u = forward(transfer, pivot);
    if (u > lo && u < hi) knots = bendAtPivot(knots, lo, hi, u);
  }
  const sorted = sortedStops(stops);
  const xs = [lo, hi, ...knots.slice(1, -1).map((k) => k.x), ...sorted.map((s) => curveInverse(knots, s.t))];
  xs.sort((a, b) => a - b);
  const out: PaletteStop[] = [];
  for (const x of xs) {
    const t = Math.round(((x - lo) / (hi - lo)) * 1e5) / 1e5;
    if (out.length && t <= out[out.length - 1].t) continue;
    out.push({ t, color: colourAt(sorted, curveAt(knots, x)) });
  }
  return out.length < 2 ? unchanged : out;
}
