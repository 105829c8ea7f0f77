// The start options of every weather engine: three days back and a week ahead (the map
// date's own reach), in the fisher's units.
const HOUR_MS = 3_600_000;
const BACK_MS = 72 * HOUR_MS;
const AHEAD_MS = 168 * HOUR_MS;

export function controllerWindow(now: number = Date.now()): { start: Date; end: Date } {
  return { start: new Date(now - BACK_MS), end: new Date(now + AHEAD_MS) };
}

// Whether an engine's window still reaches from the hour now to a week after it: one
// started within this hour does, one started the hour before no longer does.
export function windowCovers(window: { startDate: Date; endDate: Date }, now: number = Date.now()): boolean {
  const hour = Math.floor(now / HOUR_MS) * HOUR_MS;
  return window.startDate.getTime() <= hour && window.endDate.getTime() >= hour + AHEAD_MS;
}

export function controllerOptions(now: number = Date.now()): Record<string, unknown> {
  return {
    animation: { ...controllerWindow(now), duration: 20 },
    units: {
      temperature: 'C',
      speed: 'kts',
      pressure: 'Pa',
      distance: 'km',
      height: 'm',
      precipitation: 'm',
      snowfall: 'm',
      direction: '°',
      time: 'hr',
      ratio: '%',
    },
  };
}
