// The arithmetic of a colour legend: the bar's domain around the range and what is on
// screen, ticks and their labels, histogram bars, where a dragged handle may go and
// where the limit labels sit.
import { forward, inverse, transferOf, type Range } from '../colourScales';
import { niceTicks } from '../format/numbers';
import { clampToScale } from '../format/ranges';
import type { OceanLayerSpec, OceanStats } from '../types';

type ScaleSpec = Pick<OceanLayerSpec, 'transfer' | 'scaleBounds' | 'decimals'>;

const DOMAIN_PAD = 0.12;
const TICK_EDGE = 3;
export const HANDLE_GAP = 0.01;
export const KEY_STEP = 0.01;
export const KEY_STEP_LARGE = 0.05;

// The bar's value domain: the range widened to the on-screen p2…p98 and by 12 % on
// each side, inside the scale bounds.
export function legendDomain(spec: ScaleSpec, range: Range, stats?: OceanStats | null): Range {
  const transfer = transferOf(spec);
  let a = forward(transfer, Math.min(range[0], range[1]));
  let b = forward(transfer, Math.max(range[0], range[1]));
  if (stats && (stats.count ?? 0) > 0) {
    if (typeof stats.p2 === 'number' && Number.isFinite(stats.p2))
      a = Math.min(a, forward(transfer, stats.p2));
    if (typeof stats.p98 === 'number' && Number.isFinite(stats.p98))
      b = Math.max(b, forward(transfer, stats.p98));
  }
  const span = b - a;
  const pad = DOMAIN_PAD * (span > 0 ? span : Math.max(0.1 * Math.abs(a), 0.001));
  const lowBound = forward(transfer, spec.scaleBounds[0]);
  const highBound = forward(transfer, spec.scaleBounds[1]);
  let lo = Math.max(a - pad, lowBound);
  let hi = Math.min(b + pad, highBound);
  if (!(lo < hi)) [lo, hi] = [lowBound, highBound];
  return [inverse(transfer, lo), inverse(transfer, hi)];
}

// Where a value sits on the bar, in percent (not clamped).
export function positionOf(spec: Pick<OceanLayerSpec, 'transfer'>, domain: Range, v: number): number {
  const transfer = transferOf(spec);
  const a = forward(transfer, domain[0]);
  const b = forward(transfer, domain[1]);
  return b > a ? ((forward(transfer, v) - a) / (b - a)) * 100 : 0;
}

export function valueAt(spec: Pick<OceanLayerSpec, 'transfer'>, domain: Range, percent: number): number {
  const transfer = transferOf(spec);
  const a = forward(transfer, domain[0]);
  const b = forward(transfer, domain[1]);
  return inverse(transfer, a + (percent / 100) * (b - a));
}

// Three significant digits; exponent form for very large or very small values.
export function tickLabel(v: number): string {
  const size = Math.abs(v);
  if (size >= 100_000 || (v !== 0 && size < 0.001)) return v.toExponential(0);
  return String(Number(v.toPrecision(3)));
}

export interface Tick {
  value: number;
  percent: number;
  label: string;
}

// Ticks in display units (factor: display per stored unit), kept off the bar's ends.
export function legendTicks(spec: Pick<OceanLayerSpec, 'transfer'>, domain: Range, factor = 1): Tick[] {
  return niceTicks(domain[0] * factor, domain[1] * factor, transferOf(spec), 5)
    .map((shown) => ({
      value: shown,
      percent: positionOf(spec, domain, shown / factor),
      label: tickLabel(shown),
    }))
    .filter((t) => t.percent > TICK_EDGE && t.percent < 100 - TICK_EDGE);
}

export interface HistogramBar {
  left: number;
  width: number;
  height: number;
  inside: boolean;
}

export function histogramBars(
  spec: Pick<OceanLayerSpec, 'transfer'>,
  domain: Range,
  range: Range,
  stats?: OceanStats | null,
): HistogramBar[] {
  const edges = stats?.histogram?.edges ?? [];
  const counts = stats?.histogram?.counts ?? [];
  const largest = Math.max(0, ...counts.filter(Number.isFinite));
  if (!largest) return [];
  const bars: HistogramBar[] = [];
  for (let k = 0; k < counts.length && k + 1 < edges.length; k++) {
    const left = positionOf(spec, domain, edges[k]);
    const right = positionOf(spec, domain, edges[k + 1]);
    const count = counts[k];
    const centre = (edges[k] + edges[k + 1]) / 2;
    bars.push({
      left,
      width: Math.max(0.15, right - left - 0.12),
      height: count > 0 ? Math.max(0.06, Math.sqrt(count / largest)) : 0,
      inside: centre >= Math.min(...range) && centre <= Math.max(...range),
    });
  }
  return bars;
}

// A limit rounded as the layer writes it: three significant digits on a logarithmic
// scale, else the layer's decimals.
export function roundLimit(spec: ScaleSpec, v: number): number {
  if (transferOf(spec) === 'log10') return Number(v.toPrecision(3));
  return Number(v.toFixed(Math.max(0, spec.decimals ?? 0)));
}

// The value a handle moves to: kept 1 % of the domain away from the other handle,
// rounded and inside the scale. Returns the new range.
export function moveHandle(
  spec: ScaleSpec,
  domain: Range,
  range: Range,
  which: 'low' | 'high',
  wanted: number,
): Range {
  const transfer = transferOf(spec);
  const a = forward(transfer, domain[0]);
  const b = forward(transfer, domain[1]);
  const gap = HANDLE_GAP * (b - a);
  let u = forward(transfer, wanted);
  u = Math.min(b, Math.max(a, u));
  if (which === 'low') u = Math.min(u, forward(transfer, range[1]) - gap);
  else u = Math.max(u, forward(transfer, range[0]) + gap);
  const [lowBound, highBound] = spec.scaleBounds;
  const v = Math.min(highBound, Math.max(lowBound, roundLimit(spec, inverse(transfer, u))));
  return which === 'low' ? [v, range[1]] : [range[0], v];
}

// A keyboard step: 1 % of the domain, 5 % with Shift.
export function stepHandle(
  spec: ScaleSpec,
  domain: Range,
  range: Range,
  which: 'low' | 'high',
  direction: 1 | -1,
  large: boolean,
): Range {
  const transfer = transferOf(spec);
  const span = forward(transfer, domain[1]) - forward(transfer, domain[0]);
  const current = which === 'low' ? range[0] : range[1];
  const from = forward(transfer, current);
  const next = moveHandle(
    spec,
    domain,
    range,
    which,
    inverse(transfer, from + direction * (large ? KEY_STEP_LARGE : KEY_STEP) * span),
  );
  // A step smaller than the layer's last decimal would be rounded away: the key would
  // do nothing, so it moves by that decimal instead.
  const moved = which === 'low' ? next[0] : next[1];
  if (moved !== current || transfer === 'log10') return next;
  return moveHandle(spec, domain, range, which, current + direction * 10 ** -Math.max(0, spec.decimals ?? 0));
}

// A typed limit as one end of a manual range.
export function typedLimit(spec: ScaleSpec, range: Range, which: 'low' | 'high', v: number): Range {
  return clampToScale(spec, which === 'low' ? [v, range[1]] : [range[0], v]);
}

export type LabelAlign = 'centre' | 'end' | 'start';

// How the two limit labels sit at their handles: centred, apart when close together,
// pushed inwards near the bar's ends.
export function limitLabels(low: number, high: number): { low: LabelAlign; high: LabelAlign } {
  const close = high - low < 22;
  const lowEdge = close ? 16 : 9;
  const highEdge = close ? 84 : 91;
  return {
    low: low < lowEdge ? 'start' : close ? 'end' : 'centre',
    high: high > highEdge ? 'end' : close ? 'start' : 'centre',
  };
}
