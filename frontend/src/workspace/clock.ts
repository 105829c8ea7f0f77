// The app bar clock's texts.

const two = (n: number) => String(n).padStart(2, '0');

// "UTC+7", "UTC+5.5", "UTC+0", "UTC-3" from the offset east of UTC in minutes.
export function utcOffsetText(minutesEast: number): string {
  const hours = Math.abs(minutesEast) / 60;
  const shown = Number.isInteger(hours) ? String(hours) : hours.toFixed(1);
  return `UTC${minutesEast < 0 ? '-' : '+'}${shown}`;
}

export interface ClockFace {
  time: string;
  date: string;
  offset: string;
}

export function clockFace(now: Date): ClockFace {
  return {
    time: `${two(now.getHours())}:${two(now.getMinutes())}`,
    date: `${two(now.getDate())}/${two(now.getMonth() + 1)}`,
    // getTimezoneOffset counts minutes west of UTC.
    offset: utcOffsetText(-now.getTimezoneOffset()),
  };
}
