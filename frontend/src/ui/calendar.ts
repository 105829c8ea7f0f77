// Dates of the date-time picker in the "YYYY-MM-DDTHH:mm" form of a local date-time
// field, reckoned on the calendar alone: no time zone, no clock, so they can be checked
// without a page.

export interface LocalDateTime {
  year: number;
  // 1 to 12.
  month: number;
  day: number;
  hour: number;
  minute: number;
}

export interface CalendarDay {
  year: number;
  month: number;
  day: number;
  // Whether the day belongs to the month shown; the grid fills whole weeks.
  inMonth: boolean;
}

const FORM = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::\d{2}(?:\.\d+)?)?$/;

export function daysInMonth(year: number, month: number): number {
  return new Date(Date.UTC(year, month, 0)).getUTCDate();
}

// The value's parts, or null for text that names no real minute.
export function parseLocalDateTime(value: string): LocalDateTime | null {
  const match = FORM.exec(value.trim());
  if (!match) return null;
  const [year, month, day, hour, minute] = match.slice(1).map(Number);
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return null;
  if (hour > 23 || minute > 59) return null;
  return { year, month, day, hour, minute };
}

const two = (n: number) => String(n).padStart(2, '0');

export function formatLocalDateTime({ year, month, day, hour, minute }: LocalDateTime): string {
  return `${String(year).padStart(4, '0')}-${two(month)}-${two(day)}T${two(hour)}:${two(minute)}`;
}

export function localDateTimeOf(date: Date): LocalDateTime {
  return {
    year: date.getFullYear(),
    month: date.getMonth() + 1,
    day: date.getDate(),
    hour: date.getHours(),
    minute: date.getMinutes(),
  };
}

// The month `delta` months away.
export function shiftMonth(year: number, month: number, delta: number): { year: number; month: number } {
  const index = year * 12 + (month - 1) + delta;
  return { year: Math.floor(index / 12), month: (index % 12) + 1 };
}

// The day `delta` days away.
export function shiftDay(day: { year: number; month: number; day: number }, delta: number) {
  const date = new Date(Date.UTC(day.year, day.month - 1, day.day + delta));
  return { year: date.getUTCFullYear(), month: date.getUTCMonth() + 1, day: date.getUTCDate() };
}

// Six weeks, Monday to Sunday, around the month.
export function monthGrid(year: number, month: number): CalendarDay[] {
  const first = new Date(Date.UTC(year, month - 1, 1));
  const back = (first.getUTCDay() + 6) % 7;
  const start = { year, month, day: 1 - back };
  return Array.from({ length: 42 }, (_, i) => {
    const day = shiftDay(start, i);
    return { ...day, inMonth: day.month === month && day.year === year };
  });
}

// The same minute on another day; the time stays as it was (midnight when there was none).
export function withDay(
  value: LocalDateTime | null,
  day: { year: number; month: number; day: number },
): LocalDateTime {
  return { ...day, hour: value?.hour ?? 0, minute: value?.minute ?? 0 };
}
