// Today's noon on the computer's clock, the day bar's base, moved on when the local day
// turns: a chart left open overnight, as on a boat, names the new day from midnight on
// without a reload. A timer aimed at the next midnight alone would not do: the timers'
// clock stands still while the machine sleeps, so one set before a night asleep fires
// hours late, and a clock set by hand or a new time zone moves midnight. So the day is
// read again at midnight, at least every minute, and whenever the page is shown or
// focused.
import { useEffect, useState } from 'react';

import { noonToday } from './dayTimeline';

const CHECK_MS = 60_000;

// The time to the start of the next local day (its first instant, wherever a change of
// clocks puts it).
function untilTomorrow(now: Date): number {
  return new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1).getTime() - now.getTime();
}

export function useNoonToday(): Date {
  const [base, setBase] = useState(() => noonToday());
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const check = () => {
      clearTimeout(timer);
      const now = new Date();
      const noon = noonToday(now);
      setBase((was) => (was.getTime() === noon.getTime() ? was : noon));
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
  return base;
}
