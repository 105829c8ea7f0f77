// A reading of the clock that changes with the day (today's noon, today's date), read
// again whenever the day may have turned (`watchDayTurn`).
import { useEffect, useMemo, useRef, useState } from 'react';

import { noonToday } from './dayTimeline';
import { watchDayTurn } from './dayTurn';

// `read` gives the same value all day; the component renders again only when it changes.
export function useDayReading<T extends string | number>(read: (now: Date) => T): T {
  const reader = useRef(read);
  reader.current = read;
  const [value, setValue] = useState(() => read(new Date()));
  useEffect(() => watchDayTurn((now) => setValue(reader.current(now))), []);
  return value;
}

const noonMs = (now: Date) => noonToday(now).getTime();

// Today's noon on the computer's clock: the day bar's base.
export function useNoonToday(): Date {
  const ms = useDayReading(noonMs);
  return useMemo(() => new Date(ms), [ms]);
}
