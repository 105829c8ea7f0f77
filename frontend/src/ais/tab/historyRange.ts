// The history range as the user picks it (local date-times to the minute) and as the
// commands take it (RFC 3339: the start of the first minute to the end of the last).
const MINUTE = 60_000;

function pad(value: number): string {
  return String(value).padStart(2, '0');
}

// The local "YYYY-MM-DDTHH:mm" of a time.
export function localMinuteText(at: number): string {
  const d = new Date(at);
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}T${pad(d.getHours())}:${pad(d.getMinutes())}`;
}

function minuteStart(text: string): number | null {
  if (!/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}$/.test(text)) return null;
  const at = new Date(text).getTime();
  return Number.isFinite(at) ? at : null;
}

export interface RangeArgs {
  from: string;
  to: string;
}

// The command arguments of a range, or null when either end is not a time or the
// range runs backwards.
export function rangeArgs(from: string, to: string): RangeArgs | null {
  const start = minuteStart(from);
  const end = minuteStart(to);
  if (start === null || end === null || end < start) return null;
  return { from: new Date(start).toISOString(), to: new Date(end + MINUTE - 1).toISOString() };
}
