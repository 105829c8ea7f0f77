// Whether the page counts as offline: the browser says so, or a request to the
// map-data host failed at the network level less than 30 s ago.

const FAILURE_WINDOW_MS = 30_000;
let lastFailure: number | null = null;

export function noteNetworkFailure(): void {
  lastFailure = Date.now();
}

export function noteNetworkSuccess(): void {
  lastFailure = null;
}

export function isOffline(): boolean {
  if (typeof navigator !== 'undefined' && navigator.onLine === false) return true;
  return lastFailure !== null && Date.now() - lastFailure < FAILURE_WINDOW_MS;
}
