// Ranges a user sets, the range a layer currently shows, how far the data lies from the
// day the map shows, and the words for a day drawn in place of it.
import { fillPlaceholders, LOCALE_TAG_OF, type Language } from '../../../i18n/locale';
import { noonOfDay } from '../../mapDay';
import { forward, inverse, transferOf, type Range } from '../colourScales';
import { OCEAN_TEXTS } from '../texts';
import type { OceanLayerSpec } from '../types';

const HOUR_MS = 3_600_000;
export const STALE_AFTER_HOURS = 48;

function noonOf(day: string): number {
  return Date.parse(day.length > 10 ? day : `${day.slice(0, 10)}T12:00:00Z`);
}

// Hours between the map's day and the day drawn, when more than 48: the day the offline
// store served when it stood in, else the nearest day the catalog lists.
export function staleHours(
  spec: Pick<OceanLayerSpec, 'times'>,
  day: string | null | undefined,
  drawn?: string | null,
): number | null {
  if (!day || !spec.times?.length) return null;
  const chosen = noonOf(day);
  if (!Number.isFinite(chosen)) return null;
  let best = Infinity;
  for (const listed of drawn ? [drawn] : spec.times) {
    const at = noonOf(listed.slice(0, 10));
    if (Number.isFinite(at)) best = Math.min(best, Math.abs(at - chosen));
  }
  if (!Number.isFinite(best)) return null;
  const hours = Math.round(best / HOUR_MS);
  return hours > STALE_AFTER_HOURS ? hours : null;
}

// The warning under a layer whose data is far from the chosen day; days from 72 h on.
export function staleText(hours: number, lang: Language): string {
  const s = OCEAN_TEXTS[lang];
  if (hours < 72) return fillPlaceholders(s.staleWarning, { h: hours }, lang);
  return fillPlaceholders(s.staleWarningDays, { days: Math.round(hours / 24) }, lang);
}

// The mark of a layer drawn from another day's data: "data of Wed 17/12".
export function dataOfDayText(day: string, lang: Language): string {
  const [, month, date] = day.split('-');
  const weekday = new Intl.DateTimeFormat(LOCALE_TAG_OF[lang], { weekday: 'short' }).format(noonOfDay(day));
  const values = { weekday, dd: date, mm: month, d: Number(date), m: Number(month) };
  return fillPlaceholders(OCEAN_TEXTS[lang].dataOfDay, values, lang);
}

type ScaleSpec = Pick<OceanLayerSpec, 'scaleBounds' | 'decimals' | 'transfer'>;

// A user's range inside the layer's scale, low end first, never empty.
export function clampToScale(spec: ScaleSpec, range: readonly [number, number]): Range {
  const [min, max] = spec.scaleBounds;
  const clamp = (v: number) => Math.min(max, Math.max(min, v));
  let lo = clamp(range[0]);
  let hi = clamp(range[1]);
  if (lo > hi) [lo, hi] = [hi, lo];
  if (lo === hi) {
    const transfer = transferOf(spec);
    const u = forward(transfer, hi);
    hi = inverse(transfer, u + Math.max(Math.abs(u) * 0.001, 10 ** -((spec.decimals ?? 0) + 1)));
  }
  return [lo, hi];
}

export interface ScaledInstance {
  presentation?: string;
  rangeMode?: string;
  range?: readonly [number, number] | null;
}

export function isAutoScale(instance: ScaledInstance): boolean {
  return instance.presentation === 'color' && (instance.rangeMode ?? 'auto') === 'auto';
}

// The range a layer shows now: a colour layer on the auto scale its automatic range.
export function currentRange(
  instance: ScaledInstance,
  spec: Pick<OceanLayerSpec, 'defaultRange'>,
  autoRange?: readonly [number, number] | null,
): Range {
  const own = instance.range ? ([instance.range[0], instance.range[1]] as Range) : null;
  if (isAutoScale(instance) && autoRange) return [autoRange[0], autoRange[1]];
  return own ?? [spec.defaultRange[0], spec.defaultRange[1]];
}
