// The geometry of the depth profile chart: depth down the side, the value along the
// top, the seabed shaded, and the chosen level marked with its interpolated value.
import type { DepthProfile } from '../types';

export const CHART = { width: 300, height: 126, left: 34, right: 12, top: 22, bottom: 6 };
const DEPTH_STEPS = 4;
const VALUE_STEPS = 3;

export function niceStep(span: number, steps: number): number {
  const raw = span / steps;
  if (!(raw > 0) || !Number.isFinite(raw)) return 1;
  const power = 10 ** Math.floor(Math.log10(raw));
  const m = raw / power;
  return (m < 1.5 ? 1 : m < 3 ? 2 : m < 7 ? 5 : 10) * power;
}

// Decimals a tick needs to tell it from its neighbours one step away: none for whole
// steps, one for 0.5 or 0.2, two for 0.05 (28.0 and 28.5, never "28" and "29").
export function stepDecimals(step: number): number {
  if (!(step > 0) || !Number.isFinite(step)) return 0;
  return Math.max(0, -Math.floor(Math.log10(step) + 1e-9));
}

function ticksIn(lo: number, hi: number, step: number): number[] {
  const out: number[] = [];
  for (let i = Math.ceil(lo / step - 1e-9); i * step <= hi + step * 1e-9; i++)
    out.push(Number((i * step).toFixed(10)));
  return out;
}

export interface ProfilePoint {
  depth: number;
  value: number;
  x: number;
  y: number;
}

export interface ProfileGeometry {
  points: ProfilePoint[];
  depthTicks: { depth: number; y: number }[];
  valueTicks: { value: number; x: number }[];
  // Decimals every tick label of each axis is written with.
  depthTickDecimals: number;
  valueTickDecimals: number;
  depthEnd: number;
  valueDomain: [number, number];
  seabed?: { depth: number; y: number };
  marked?: { depth: number; y: number; value?: number; x?: number; labelLeft?: boolean };
}

// Linear between the neighbouring listed depths; exact within 0.01 m of a listed one.
export function valueAtDepth(
  points: readonly { depth: number; value: number }[],
  depth: number,
): number | undefined {
  for (const p of points) if (Math.abs(p.depth - depth) <= 0.01) return p.value;
  for (let k = 0; k + 1 < points.length; k++) {
    const a = points[k];
    const b = points[k + 1];
    if (depth > a.depth && depth < b.depth)
      return a.value + ((depth - a.depth) / (b.depth - a.depth)) * (b.value - a.value);
  }
  return undefined;
}

// Points of the finite values in display units (factor), or null without any.
export function profileGeometry(
  profile: DepthProfile,
  factor: number,
  markedLevel?: number,
): ProfileGeometry | null {
  const raw = profile.depths
    .map((depth, k) => ({ depth, value: profile.values[k] }))
    .filter(
      (p): p is { depth: number; value: number } =>
        Number.isFinite(p.depth) && typeof p.value === 'number' && Number.isFinite(p.value),
    )
    .map((p) => ({ depth: p.depth, value: p.value * factor }))
    .sort((a, b) => a.depth - b.depth);
  if (!raw.length) return null;
  const deepest = raw[raw.length - 1].depth;
  const listed = [...profile.depths].filter(Number.isFinite).sort((a, b) => a - b);
  const next = listed.find((d) => d > deepest);
  const seabed = next === undefined ? undefined : (deepest + next) / 2;
  const reach = Math.max(deepest, seabed ?? 0, markedLevel ?? 0) * 1.04;
  const depthStep = niceStep(reach, DEPTH_STEPS);
  const depthTickValues = ticksIn(0, reach, depthStep);
  const depthEnd = Math.max(depthTickValues[depthTickValues.length - 1] ?? 0, 1.04 * (seabed ?? deepest), 1);

  const values = raw.map((p) => p.value);
  const min = Math.min(...values);
  const max = Math.max(...values);
  const pad = Math.max(0.12 * (max - min), 0.004 * Math.abs(max), 0.05);
  const valueDomain: [number, number] = [min - pad, max + pad];

  const { width, height, left, right, top, bottom } = CHART;
  const x = (v: number) =>
    left + ((v - valueDomain[0]) / (valueDomain[1] - valueDomain[0])) * (width - left - right);
  const y = (d: number) => top + (d / depthEnd) * (height - top - bottom);

  const valueStep = niceStep(valueDomain[1] - valueDomain[0], VALUE_STEPS);
  const geometry: ProfileGeometry = {
    points: raw.map((p) => ({ ...p, x: x(p.value), y: y(p.depth) })),
    depthTicks: depthTickValues.map((depth) => ({ depth, y: y(depth) })),
    valueTicks: ticksIn(valueDomain[0], valueDomain[1], valueStep).map((value) => ({ value, x: x(value) })),
    depthTickDecimals: stepDecimals(depthStep),
    valueTickDecimals: stepDecimals(valueStep),
    depthEnd,
    valueDomain,
  };
  if (seabed !== undefined) geometry.seabed = { depth: seabed, y: y(seabed) };
  if (markedLevel !== undefined && markedLevel >= 0 && markedLevel <= depthEnd) {
    const value = valueAtDepth(raw, markedLevel);
    geometry.marked = { depth: markedLevel, y: y(markedLevel) };
    if (value !== undefined) {
      const mx = x(value);
      Object.assign(geometry.marked, { value, x: mx, labelLeft: mx > (left + width - right) / 2 });
    }
  }
  return geometry;
}
