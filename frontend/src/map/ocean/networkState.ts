// Whether the page counts as offline: the browser says so, or a request to the
// map-data host failed at the network level less than 30 s ago. And whether the offline
// store stood in for the host since it last answered (a cut link, a host that answered
// 502, 503 or 504, or the network in front of it answering in its place): once the host
// answers again, what the store stood in for is to be asked for anew.

const FAILURE_WINDOW_MS = 30_000;
let lastFailure: number | null = null;
let storeStoodIn = false;
const backListeners = new Set<() => void>();

export function noteNetworkFailure(): void {
  lastFailure = Date.now();
}

// The offline store answered in place of the host. Neither a host that refuses with 5xx
// nor a network that answers in its place is a cut link, so the page does not count as
// offline for them: the host is asked first at the next request.
export function noteStoreStoodIn(): void {
  storeStoodIn = true;
}

export function noteNetworkSuccess(): void {
  const wasDown = lastFailure !== null || storeStoodIn;
  lastFailure = null;
  storeStoodIn = false;
  if (wasDown) for (const listener of [...backListeners]) listener();
}

export function isOffline(): boolean {
  if (typeof navigator !== 'undefined' && navigator.onLine === false) return true;
  return lastFailure !== null && Date.now() - lastFailure < FAILURE_WINDOW_MS;
}

// Calls `listener` when the host answers again after a network failure or after the
// offline store stood in for it, or the browser says it is back online: what the store
// stood in for can be asked for again. The listener runs before the answer that says so
// is taken.
export function onNetworkBack(listener: () => void): () => void {
  backListeners.add(listener);
  globalThis.addEventListener?.('online', listener);
  return () => {
    backListeners.delete(listener);
    globalThis.removeEventListener?.('online', listener);
  };
}
