// How ocean numbers are written: values in display units with as many decimals as
// their size deserves, plain numbers for legends and inputs, gradients, depths, and the
// ticks of a scale.
import { type Language } from '../../../i18n/locale';
import { formatDecimal } from '../../../i18n/numbers';
import { oneWayText, readDecimal, twoReadings } from '../../../ui/decimalText';
import type { Transfer } from '../colourScales';
import type { OceanLayerSpec } from '../types';
import { displaySpec, displayUnit, frontUnit, isUnitless } from './units';

export const NO_VALUE = '—';

// The page's one decimal form, under the name the ocean modules use.
export function formatLocaleNumber(v: number, decimals: number, lang: Language): string {
  return formatDecimal(v, decimals, lang);
}

// A model level as a label: "60.0 m", "150 m".
export function depthLevelText(m: number, lang: Language): string {
  return `${formatLocaleNumber(m, m < 100 ? 1 : 0, lang)} m`;
}

export function valueDecimals(unit: string, v: number): number {
  const size = Math.abs(v);
  if (size >= 100) return 0;
  if (unit === '°C' || unit === 'PSU' || unit === 'kn' || size >= 10) return 1;
  if (size >= 0.01 || v === 0) return 2;
  return 3;
}

type FormatSpec = Pick<OceanLayerSpec, 'id' | 'unit'>;

export function formatOceanValue(
  spec: FormatSpec,
  v: number | null | undefined,
  lang: Language,
): string | null {
  if (v === null || v === undefined || !Number.isFinite(v)) return null;
  const { unit, factor } = displayUnit(spec);
  const shown = v * factor;
  return formatLocaleNumber(shown, valueDecimals(unit, shown), lang);
}

export function formatValueWithUnit(spec: FormatSpec, v: number | null | undefined, lang: Language): string {
  const text = formatOceanValue(spec, v, lang);
  if (text === null) return NO_VALUE;
  return isUnitless(spec) ? text : `${text} ${displayUnit(spec).unit}`;
}

// Legends, ranges and inputs: no grouping, a point as decimal mark.
export function formatPlain(spec: Pick<OceanLayerSpec, 'decimals'>, v: number): string {
  if (!Number.isFinite(v)) return NO_VALUE;
  const decimals = Math.max(0, spec.decimals ?? 0);
  const size = Math.abs(v);
  if (v !== 0 && (size < 10 ** -Math.max(decimals, 1) || size >= 1_000_000)) return v.toExponential(2);
  return v.toFixed(size >= 100 ? Math.min(decimals, 1) : decimals);
}

type RangeFormatSpec = FormatSpec & Pick<OceanLayerSpec, 'decimals' | 'scaleBounds' | 'defaultRange'>;

// A stored range (m/s for currents) in display units: "26.1–30.4 °C".
export function formatRange(
  spec: RangeFormatSpec,
  range: readonly [number, number] | null | undefined,
  withUnit = true,
): string {
  if (!range) return NO_VALUE;
  const shown = displaySpec(spec);
  const { factor } = displayUnit(spec);
  const text = `${formatPlain(shown, range[0] * factor)}–${formatPlain(shown, range[1] * factor)}`;
  return withUnit && !isUnitless(spec) ? `${text} ${shown.unit}` : text;
}

type FrontSpec = Pick<OceanLayerSpec, 'unit' | 'transfer'>;

// A gradient in the front unit, its number written by `write`.
function gradientText(spec: FrontSpec, v: number | null | undefined, write: (x: number) => string): string {
  if (v === null || v === undefined || !Number.isFinite(v)) return NO_VALUE;
  const { unit, factor } = frontUnit(spec);
  return `${write(v * factor)} ${unit}`;
}

export function formatGradient(spec: FrontSpec, v: number | null | undefined): string {
  return gradientText(spec, v, (x) => {
    const size = Math.abs(x);
    return x !== 0 && size < 0.001 ? x.toExponential(1) : x.toFixed(size < 0.1 ? 3 : 2);
  });
}

// A front's threshold and strongest level beside its slider: two decimals from 1 up,
// else three.
export function formatFrontLevel(spec: FrontSpec, v: number | null | undefined): string {
  return gradientText(spec, v, (x) => x.toFixed(Math.abs(x) >= 1 ? 2 : 3));
}

// Depths of the readout: "7.5 m", "8 m", "1.250 m" (Vietnamese grouping in every language).
export function depthLabel(m: number | null | undefined): string {
  if (m === null || m === undefined || !Number.isFinite(m)) return NO_VALUE;
  if (Math.abs(m) < 10) return `${String(Number(m.toFixed(1)))} m`;
  return `${formatLocaleNumber(Math.round(m), 0, 'vi')} m`;
}

// A typed number: a plain decimal with a point or a comma as its mark (the kit's reading),
// or the exponent form `formatPlain` writes into the fields ("5.00e-3").
export function parseNumberInput(text: string): number | null {
  return readDecimal(text, { exponent: true });
}

type LimitSpec = Pick<OceanLayerSpec, 'decimals' | 'scaleBounds'>;

const scaleRange = (shown: LimitSpec) => ({ min: shown.scaleBounds[0], max: shown.scaleBounds[1] });

// The text a field for one end of a range starts with, in display units: the legend's
// writing, made to read back one way on the layer's scale.
export function limitFieldText(shown: LimitSpec, v: number): string {
  return oneWayText(formatPlain(shown, v), scaleRange(shown));
}

// What a typed end of a range says, in display units: a value; both readings of a text
// such as "1.500" when both lie on the layer's scale (1.5 m or 1500 m of depth), which
// the field asks about instead of guessing; or null when it is no number.
export type TypedLimit = { value: number } | { decimal: number; whole: number } | null;

export function readTypedLimit(shown: LimitSpec, text: string): TypedLimit {
  const readings = twoReadings(text, scaleRange(shown));
  if (readings) return readings;
  const value = parseNumberInput(text);
  return value === null ? null : { value };
}

// The question a field asks about a text that reads two ways; both writings it offers
// read one way.
export function twoWaysWords(shown: LimitSpec, typed: string, readings: { decimal: number; whole: number }) {
  return {
    typed: typed.trim(),
    whole: String(readings.whole),
    decimal: oneWayText(String(readings.decimal), scaleRange(shown)),
  };
}

export function niceTicks(lo: number, hi: number, transfer: Transfer, target = 5): number[] {
  if (!(lo < hi) || !Number.isFinite(lo) || !Number.isFinite(hi)) return [];
  if (transfer === 'log10') {
    if (hi <= 0) return [];
    const ticks: number[] = [];
    const from = Math.floor(Math.log10(Math.max(lo, 1e-12)));
    const to = Math.ceil(Math.log10(hi));
    for (let k = from; k <= to; k++) {
      for (const m of [1, 2, 5]) {
        const v = Number((m * 10 ** k).toPrecision(12));
        if (v >= lo && v <= hi) ticks.push(v);
      }
    }
    if (ticks.length <= target + 2) return ticks;
    const every = Math.ceil(ticks.length / target);
    return ticks.filter((_, i) => i % every === 0);
  }
  const span = hi - lo;
  const power = 10 ** Math.floor(Math.log10(span / target));
  const step = ([1, 2, 2.5, 5, 10].map((m) => m * power).find((s) => span / s <= target) ??
    10 * power) as number;
  const ticks: number[] = [];
  for (let i = Math.ceil(lo / step); i * step <= hi + step * 1e-9; i++)
    ticks.push(Number((i * step).toFixed(10)));
  return ticks;
}
