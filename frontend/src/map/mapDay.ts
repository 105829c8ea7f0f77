// The day the map date falls on, read one way by every part that asks for a day (the
// Ocean panel, closures, fish habitat, the assistant, the suggestions): the calendar day,
// on the computer's clock, of the time the timeline's label shows. The map date is UTC
// text, so its first ten characters name the UTC day: for the hours before 07:00 in
// Vietnam that is the day before the one the fisher sees.

const PLAIN_DAY = /^\d{4}-\d{2}-\d{2}$/;

const two = (n: number) => String(n).padStart(2, '0');

// A time as its local calendar day, "YYYY-MM-DD".
export function localDayOf(date: Date): string {
  return `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}`;
}

// A "YYYY-MM-DD" day as its local noon, which no time zone's offset moves to another day.
export function noonOfDay(day: string): Date {
  const [year, month, date] = day.split('-').map(Number);
  return new Date(year, month - 1, date, 12);
}

// The map date's day; none without a map date or when it does not parse. A plain day is
// already a day and stays as written.
export function mapDay(timestamp: string | undefined): string | undefined {
  if (!timestamp) return undefined;
  if (PLAIN_DAY.test(timestamp)) return timestamp;
  const at = Date.parse(timestamp);
  return Number.isFinite(at) ? localDayOf(new Date(at)) : undefined;
}

// A day as the day bar names it (short weekday, day, short month) in a locale.
export function dayName(day: Date, tag: string): string {
  return new Intl.DateTimeFormat(tag, { weekday: 'short', day: 'numeric', month: 'short' }).format(day);
}
