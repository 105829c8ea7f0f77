// The fallback day timeline's arithmetic: days around today's noon, −3 to 7.
export const MIN_OFFSET = -3;
export const MAX_OFFSET = 7;
export const PLAY_STEP_MS = 1500;
const DAY_MS = 86_400_000;

export function noonToday(now: Date = new Date()): Date {
  const base = new Date(now);
  base.setHours(12, 0, 0, 0);
  return base;
}

export function dayOffset(timestamp: string | undefined, base: Date): number {
  if (!timestamp) return 0;
  const at = Date.parse(timestamp);
  if (Number.isNaN(at)) return 0;
  return Math.min(MAX_OFFSET, Math.max(MIN_OFFSET, Math.round((at - base.getTime()) / DAY_MS)));
}

export function dayAt(base: Date, offset: number): Date {
  const day = new Date(base);
  day.setDate(day.getDate() + offset);
  return day;
}

export function nextOffset(offset: number): number {
  return offset >= MAX_OFFSET ? MIN_OFFSET : offset + 1;
}
