// When a reading of the day (today's noon, today's date) may have changed: a chart left
// open overnight, as on a boat, names the new day from midnight on without a reload. A
// timer aimed at the next midnight alone would not do: the timers' clock stands still
// while the machine sleeps, so one set before a night asleep fires hours late, and a
// clock set by hand or a new time zone moves midnight; a day counted in another zone
// than the computer's turns at another hour. So the clock is read again at local
// midnight, at least every minute, and whenever the page is shown or focused.

const CHECK_MS = 60_000;

// The time to the start of the next local day (its first instant, wherever a change of
// clocks puts it).
function untilTomorrow(now: Date): number {
  return new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1).getTime() - now.getTime();
}

// Calls `check` with the time now, then at each of those moments; returns the stop.
export function watchDayTurn(check: (now: Date) => void): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const read = () => {
    clearTimeout(timer);
    const now = new Date();
    check(now);
    timer = setTimeout(read, Math.min(CHECK_MS, untilTomorrow(now)));
  };
  read();
  document.addEventListener('visibilitychange', read);
  window.addEventListener('focus', read);
  return () => {
    clearTimeout(timer);
    document.removeEventListener('visibilitychange', read);
    window.removeEventListener('focus', read);
  };
}
