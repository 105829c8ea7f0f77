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

// The offset of the map date's day from the base's, on the bar's range.
export function dayOffset(timestamp: string | undefined, base: Date): number {
  const days = Math.round((shownDay(timestamp, base).getTime() - base.getTime()) / DAY_MS);
  return Math.min(MAX_OFFSET, Math.max(MIN_OFFSET, days));
}

export function dayAt(base: Date, offset: number): Date {
  const day = new Date(base);
  day.setDate(day.getDate() + offset);
  return day;
}

export function nextOffset(offset: number): number {
  return offset >= MAX_OFFSET ? MIN_OFFSET : offset + 1;
}

// Noon of the day the bar shows: the map date's own day, read as every other part reads
// it, also when it lies outside the bar's range (a day picked on −3 is −4 once midnight
// has passed: the slider then stands at its end, the label still names that day); the
// base without a map date or when it does not parse.
export function shownDay(timestamp: string | undefined, base: Date): Date {
  const day = mapDay(timestamp);
  return day ? noonOfDay(day) : base;
}
