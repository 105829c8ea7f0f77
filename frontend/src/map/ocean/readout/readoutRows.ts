// What the cursor readout lists: one row per layer and model level among the visible
// layers, its value written as the fisher reads it, and the colour the map shows there.
import type { Language } from '../../../i18n/locale';
import { forward, makeColourRamp, toHex, transferOf } from '../colourScales';
import type { SampleAnswer } from '../engine/oceanEngine';
import { DEFAULT_FOOTPRINT_COLOR, paletteStops } from '../engine/instanceColours';
import type { LayerInstance } from '../engine/types';
import { layerTitle, layerTitleText } from '../format/layerNames';
import { NO_VALUE, formatValueWithUnit } from '../format/numbers';
import { flowArrowDegrees, valueExtras } from '../format/places';
import { currentRange } from '../format/ranges';
import { isMultiDepth, nearestDepth } from '../layerDepth';
import type { OceanCatalog, OceanLayerSpec, PointValue } from '../types';

export const WAITING_TEXT = '…';

export interface ReadoutRow {
  key: string;
  uid: string;
  title: string;
  text: string;
  arrow?: number;
  chip?: string;
  // The day the value shown is for, when the answer names one.
  day?: string;
}

export interface ReadoutInput {
  stack: readonly LayerInstance[];
  specs: ReadonlyMap<string, OceanLayerSpec>;
  catalog: OceanCatalog;
  answer: SampleAnswer | null;
  sharedDepth?: number | null;
  autoRanges: Record<string, [number, number] | undefined>;
  lang: Language;
}

const ownDepth = (instance: LayerInstance, spec: OceanLayerSpec): number | undefined =>
  isMultiDepth(spec) && typeof instance.depth === 'number' && Number.isFinite(instance.depth)
    ? instance.depth
    : undefined;

// The instance's own value; a layer drawn at its own depth never borrows the value the
// answer has for the shared depth (a failed 60 m request would show the surface value
// under a 60 m title).
export function entryOf(
  instance: LayerInstance,
  spec: OceanLayerSpec,
  answer: SampleAnswer,
): PointValue | undefined {
  const entry = answer.entries?.[instance.uid];
  if (entry || ownDepth(instance, spec) !== undefined) return entry;
  return answer.values?.[instance.layerId];
}

function valueText(spec: OceanLayerSpec, entry: PointValue, lang: Language): string {
  if (spec.vector) {
    const speed = entry.speed ?? entry.value;
    const text = formatValueWithUnit(spec, speed, lang);
    const direction = entry.direction;
    return typeof direction === 'number' && Number.isFinite(direction)
      ? `${text} · ${Math.round(direction)}°`
      : text;
  }
  const text = formatValueWithUnit(spec, entry.value, lang);
  const extras = valueExtras(entry, lang);
  return extras ? `${text} · ${extras}` : text;
}

// The colour the map paints at this value, or none (outside a footprint, hidden).
export function chipColour(
  instance: LayerInstance,
  spec: OceanLayerSpec,
  catalog: OceanCatalog,
  value: number,
  autoRange?: [number, number],
): string | undefined {
  const [lo, hi] = currentRange(instance, spec, autoRange);
  if (instance.presentation === 'footprint')
    return value >= lo && value <= hi ? (instance.footprintColor ?? DEFAULT_FOOTPRINT_COLOR) : undefined;
  if (instance.presentation !== 'color') return undefined;
  const transfer = transferOf(spec);
  const ramp = makeColourRamp({
    stops: paletteStops(catalog, instance, spec),
    t0: forward(transfer, lo),
    t1: forward(transfer, hi),
    discrete: instance.discrete,
    steps: instance.steps,
    hideOutOfRange: instance.hideOutOfRange,
  });
  const [r, g, b, a] = ramp.colour(forward(transfer, value));
  return a > 0 ? toHex([r, g, b]) : undefined;
}

export function readoutRows(input: ReadoutInput): ReadoutRow[] {
  const { stack, specs, answer, lang } = input;
  const rows: ReadoutRow[] = [];
  const seen = new Set<string>();
  for (let k = stack.length - 1; k >= 0; k--) {
    const instance = stack[k];
    const spec = specs.get(instance.layerId);
    if (instance.visible === false || !spec?.available) continue;
    const level = isMultiDepth(spec)
      ? nearestDepth(spec, ownDepth(instance, spec) ?? input.sharedDepth)
      : undefined;
    const key = `${spec.id}|${level ?? ''}`;
    if (seen.has(key)) continue;
    seen.add(key);
    const title = layerTitleText(layerTitle(spec, lang, instance, input.sharedDepth));
    if (!answer) {
      rows.push({ key, uid: instance.uid, title, text: WAITING_TEXT });
      continue;
    }
    const entry = entryOf(instance, spec, answer);
    const value = spec.vector ? (entry?.speed ?? entry?.value) : entry?.value;
    if (!entry || value === null || value === undefined || !Number.isFinite(value)) {
      rows.push({ key, uid: instance.uid, title, text: NO_VALUE });
      continue;
    }
    rows.push({
      key,
      uid: instance.uid,
      title,
      text: valueText(spec, entry, lang),
      arrow: flowArrowDegrees(entry),
      chip: chipColour(instance, spec, input.catalog, value, input.autoRanges[instance.uid]),
      day: entry.date?.slice(0, 10) || undefined,
    });
  }
  return rows;
}

// The day the footer names: the one most of the values shown are for (on a tie the
// chart's day, else the top-most), else the day the answer was asked for. Offline, each
// layer's value comes from the stored day nearest the one asked, so it is the values'
// own days that count.
export function valuesDay(
  rows: readonly ReadoutRow[],
  answer: SampleAnswer,
  chartDay?: string,
): string | undefined {
  const counts = new Map<string, number>();
  for (const row of rows) if (row.day) counts.set(row.day, (counts.get(row.day) ?? 0) + 1);
  let best: string | undefined;
  for (const [day, count] of counts) {
    const lead = best === undefined ? -1 : counts.get(best)!;
    if (count > lead || (count === lead && day === chartDay)) best = day;
  }
  return best ?? (answer.time?.slice(0, 10) || undefined);
}
