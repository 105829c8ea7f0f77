// Whether the page counts as offline: the browser says so, or a request to the
// map-data host failed at the network level less than 30 s ago.

const FAILURE_WINDOW_MS = 30_000;
let lastFailure: number | null = null;
const backListeners = new Set<() => void>();

export function noteNetworkFailure(): void {
  lastFailure = Date.now();
}

export function noteNetworkSuccess(): void {
  const wasDown = lastFailure !== null;
  lastFailure = null;
  if (wasDown) for (const listener of [...backListeners]) listener();
}

export function isOffline(): boolean {
  if (typeof navigator !== 'undefined' && navigator.onLine === false) return true;
  return lastFailure !== null && Date.now() - lastFailure < FAILURE_WINDOW_MS;
}

// Calls `listener` when the host answers again after a network failure, or the browser
// says it is back online: what the offline store stood in for can be asked for again.
export function onNetworkBack(listener: () => void): () => void {
  backListeners.add(listener);
  globalThis.addEventListener?.('online', listener);
  return () => {
    backListeners.delete(listener);
    globalThis.removeEventListener?.('online', listener);
  };
}
