// The start options of every weather engine: three days back and a week ahead (the map
// date's own reach), in the fisher's units.
const HOUR_MS = 3_600_000;

export function controllerWindow(now: number = Date.now()): { start: Date; end: Date } {
  return { start: new Date(now - 72 * HOUR_MS), end: new Date(now + 168 * HOUR_MS) };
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
