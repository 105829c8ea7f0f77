// The page's one back-off for what asks a peer again by itself while the peer keeps
// failing (the online basemap's probe, the weather engine's gate, the map-data token):
// 30 s after the first failure in a row, then 60 s, 120 s, and every 300 s after that.
export const RETRY_STEPS_MS = [30_000, 60_000, 120_000, 300_000] as const;

// The wait before the next try after `failures` failures in a row (less than 1 counts as
// the first).
export function retryDelay(failures: number): number {
  return RETRY_STEPS_MS[Math.min(Math.max(failures, 1), RETRY_STEPS_MS.length) - 1];
}
