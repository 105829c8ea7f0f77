// When a reading of the clock (today's noon, today's date, the hour now) may have
// changed: a chart left open overnight, as on a boat, names the new day from midnight on
// and the new hour from its turn, without a reload. A timer aimed at the turn alone would
// not do: the timers' clock stands still while the machine sleeps, so one set before a
// night asleep fires hours late, and a clock set by hand or a new time zone moves
// midnight; a day counted in another zone than the computer's turns at another hour. So
// the clock is read again at each turn, at least every minute, and whenever the page is
// shown or focused.

const CHECK_MS = 60_000;
const HOUR_MS = 3_600_000;

// The time to the start of the next local day (its first instant, wherever a change of
// clocks puts it).
function untilTomorrow(now: Date): number {
  return new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1).getTime() - now.getTime();
}

// The time to the next whole hour, as the weather engine counts its hours.
function untilNextHour(now: Date): number {
  return HOUR_MS - (now.getTime() % HOUR_MS);
}

// Calls `check` with the time now, then at each of those moments; returns the stop.
function watchTurns(untilTurn: (now: Date) => number, check: (now: Date) => void): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const read = () => {
    clearTimeout(timer);
    const now = new Date();
    check(now);
    timer = setTimeout(read, Math.min(CHECK_MS, untilTurn(now)));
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

export function watchDayTurn(check: (now: Date) => void): () => void {
  return watchTurns(untilTomorrow, check);
}

export function watchHourTurn(check: (now: Date) => void): () => void {
  return watchTurns(untilNextHour, check);
}
