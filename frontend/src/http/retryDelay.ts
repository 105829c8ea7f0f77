// The page's one ladder of waits for what asks a peer again by itself: 30 s after the
// first failure in a row, then 60 s, 120 s, and every 300 s after that. The weather
// engine's gate and the map-data token keeper climb it with each failed try. The online
// basemap's probe climbs it with each switch to the offline chart soon after the last
// switch online, not with failed probes: while offline it probes at one wait until the
// service answers.
export const RETRY_STEPS_MS = [30_000, 60_000, 120_000, 300_000] as const;

// The wait before the next try after `failures` failures in a row (less than 1 counts as
// the first).
export function retryDelay(failures: number): number {
  return RETRY_STEPS_MS[Math.min(Math.max(failures, 1), RETRY_STEPS_MS.length) - 1];
}
