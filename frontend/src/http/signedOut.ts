// The page-wide signal that the session has ended; the session gate shows the sign-in.
export const SIGNED_OUT_EVENT = 'pelora:signed-out';

export function dispatchSignedOut(): void {
  window.dispatchEvent(new Event(SIGNED_OUT_EVENT));
}

// Its counterpart, raised by the session gate when a session becomes ready, for what
// holds credentials of its own for the session (the map-data token).
export const SIGNED_IN_EVENT = 'pelora:signed-in';

export function dispatchSignedIn(): void {
  window.dispatchEvent(new Event(SIGNED_IN_EVENT));
}

// True for a backend answer body that says the session has ended.
export function isSignedOutBody(body: unknown): boolean {
  return (
    typeof body === 'object' && body !== null && (body as { errorCode?: unknown }).errorCode === 'signed_out'
  );
}
