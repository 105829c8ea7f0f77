// A reading of the clock that changes with the day (today's noon, today's date), read
// again when the day turns: a chart left open overnight, as on a boat, names the new day
// from midnight on without a reload. A timer aimed at the next midnight alone would not
// do: the timers' clock stands still while the machine sleeps, so one set before a night
// asleep fires hours late, and a clock set by hand or a new time zone moves midnight; a
// day counted in another zone than the computer's turns at another hour. So the clock is
// read again at local midnight, at least every minute, and whenever the page is shown or
// focused.
import { useEffect, useMemo, useRef, useState } from 'react';

import { noonToday } from './dayTimeline';

const CHECK_MS = 60_000;

// The time to the start of the next local day (its first instant, wherever a change of
// clocks puts it).
function untilTomorrow(now: Date): number {
  return new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1).getTime() - now.getTime();
}

// `read` gives the same value all day; the component renders again only when it changes.
export function useDayReading<T extends string | number>(read: (now: Date) => T): T {
  const reader = useRef(read);
  reader.current = read;
  const [value, setValue] = useState(() => read(new Date()));
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const check = () => {
      clearTimeout(timer);
      const now = new Date();
      setValue(reader.current(now));
      timer = setTimeout(check, Math.min(CHECK_MS, untilTomorrow(now)));
    };
    check();
    document.addEventListener('visibilitychange', check);
    window.addEventListener('focus', check);
    return () => {
      clearTimeout(timer);
      document.removeEventListener('visibilitychange', check);
      window.removeEventListener('focus', check);
    };
  }, []);
  return value;
}

const noonMs = (now: Date) => noonToday(now).getTime();

// Today's noon on the computer's clock: the day bar's base.
export function useNoonToday(): Date {
  const ms = useDayReading(noonMs);
  return useMemo(() => new Date(ms), [ms]);
}
