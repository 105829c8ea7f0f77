// The range editor's arithmetic: where a value sits on the slider, the slider's step,
// and what a typed bound makes of the range. Values are in display units (knots for
// currents); the store keeps the catalog's units.
import { transferOf } from '../colourScales';
import { parseNumberInput } from '../format/numbers';
import { clampToScale } from '../format/ranges';
import { displaySpec, displayUnit } from '../format/units';
import type { OceanLayerSpec } from '../types';

type Spec = Pick<OceanLayerSpec, 'unit' | 'decimals' | 'scaleBounds' | 'defaultRange' | 'transfer'>;

export const MAX_SLIDER_STEPS = 20_000;

export interface SliderScale {
  min: number;
  max: number;
  step: number;
  toSlider(v: number): number;
  fromSlider(u: number): number;
}

const significant = (v: number, digits: number) => Number(v.toPrecision(digits));

export function sliderScale(spec: Spec): SliderScale {
  const shown = displaySpec(spec);
  const [lo, hi] = shown.scaleBounds;
  if (transferOf(spec) === 'log10') {
    const floor = lo > 0 ? lo : Math.min(hi, 1e-6);
    return {
      min: Math.log10(floor),
      max: Math.log10(hi),
      step: 0.001,
      toSlider: (v) => Math.log10(Math.max(v, floor)),
      fromSlider: (u) => significant(10 ** u, 4),
    };
  }
  let step = 10 ** -Math.max(0, shown.decimals ?? 0);
  while ((hi - lo) / step > MAX_SLIDER_STEPS) step *= 10;
  const round = (v: number) =>
    Number((Math.round(v / step) * step).toFixed(Math.max(0, -Math.floor(Math.log10(step)))));
  return { min: lo, max: hi, step, toSlider: (v) => v, fromSlider: round };
}

export const toDisplay = (
  spec: Pick<OceanLayerSpec, 'unit'>,
  range: readonly [number, number],
): [number, number] => {
  const { factor } = displayUnit(spec);
  return [range[0] * factor, range[1] * factor];
};

export const fromDisplay = (
  spec: Pick<OceanLayerSpec, 'unit'>,
  range: readonly [number, number],
): [number, number] => {
  const { factor } = displayUnit(spec);
  return [range[0] / factor, range[1] / factor];
};

// A range of display values kept inside the scale and never empty.
export function clampDisplayRange(spec: Spec, range: readonly [number, number]): [number, number] {
  return clampToScale(displaySpec(spec), range);
}

// The range after typing `value` into the low (0) or high (1) field, in display units.
export function typedBound(
  spec: Spec,
  range: readonly [number, number],
  which: 0 | 1,
  value: number,
): [number, number] {
  const next: [number, number] = [range[0], range[1]];
  next[which] = value;
  return clampDisplayRange(spec, next);
}

export const MIN_STEPS = 6;
export const MAX_STEPS = 24;

// A typed step count, clamped to 6…24; null when it is no number.
export function typedSteps(text: string): number | null {
  const value = parseNumberInput(text);
  if (value === null) return null;
  return Math.min(MAX_STEPS, Math.max(MIN_STEPS, Math.round(value)));
}
