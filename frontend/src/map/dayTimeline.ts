// The fallback day timeline's arithmetic: days around today's noon, −3 to 7.
import { mapDay, noonOfDay } from './mapDay';

export const MIN_OFFSET = -3;
export const MAX_OFFSET = 7;
export const PLAY_STEP_MS = 1500;
const DAY_MS = 86_400_000;

export function noonToday(now: Date = new Date()): Date {
  const base = new Date(now);
  base.setHours(12, 0, 0, 0);
  return base;
}

// The days from the base's to the map date's day, also beyond the bar's ends: a day
// picked on −3 is −4 once midnight has passed.
export function daysFromBase(timestamp: string | undefined, base: Date): number {
  return Math.round((shownDay(timestamp, base).getTime() - base.getTime()) / DAY_MS);
}

export function dayAt(base: Date, offset: number): Date {
  const day = new Date(base);
  day.setDate(day.getDate() + offset);
  return day;
}

// A play's next day, counted from the day shown (`days` from the base): the day after,
// and after the bar's last day its first. A day before the bar's start steps onto it.
export function nextOffset(days: number): number {
  return days >= MAX_OFFSET ? MIN_OFFSET : Math.max(MIN_OFFSET, days + 1);
}

// Noon of the day the bar shows: the map date's own day, read as every other part reads
// it, also when it lies outside the bar's range (a day picked on −3 is −4 once midnight
// has passed: the slider then stands at its end, the label still names that day); the
// base without a map date or when it does not parse.
export function shownDay(timestamp: string | undefined, base: Date): Date {
  const day = mapDay(timestamp);
  return day ? noonOfDay(day) : base;
}
