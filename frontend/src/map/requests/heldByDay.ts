// Answers kept by the day they are for, so that a chart out of reach of the map-data
// host still draws the nearest day it has: the asked day's own answer, else the newest
// one of an earlier day. Never a later day's: a closures list for next week shows a
// closure that ends before then as over, and tomorrow's forecast is no reading of today.
// The caller marks on screen which day it draws whenever that is not the asked one.

// Days are "YYYY-MM-DD", which sort as text in calendar order.
export type HeldByDay<T> = Readonly<Record<string, T>>;

export interface HeldAnswer<T> {
  readonly day: string;
  readonly value: T;
}

export function heldFor<T>(held: HeldByDay<T>, day: string): HeldAnswer<T> | null {
  let best: string | null = null;
  for (const candidate of Object.keys(held)) {
    if (candidate <= day && (best === null || candidate > best)) best = candidate;
  }
  return best === null ? null : { day: best, value: held[best] };
}

const dayDistance = (a: string, b: string) => Math.abs(Date.parse(a) - Date.parse(b));

// A copy of `held` with `value` for `day`, keeping at most `keep` days: the ones nearest
// `day`, so the answer just received is always among them and a fisher moving along the
// day bar keeps the days around where they are.
export function holdFor<T>(held: HeldByDay<T>, day: string, value: T, keep: number): HeldByDay<T> {
  const days = Object.keys(held).filter((other) => other !== day);
  days.sort((a, b) => dayDistance(a, day) - dayDistance(b, day) || b.localeCompare(a));
  const next: Record<string, T> = { [day]: value };
  for (const other of days.slice(0, Math.max(0, keep - 1))) next[other] = held[other];
  return next;
}
