// The page-wide signal that the session has ended; the session gate shows the sign-in.
export const SIGNED_OUT_EVENT = 'pelora:signed-out';

export function dispatchSignedOut(): void {
  window.dispatchEvent(new Event(SIGNED_OUT_EVENT));
}

// True for a backend answer body that says the session has ended.
export function isSignedOutBody(body: unknown): boolean {
  return (
    typeof body === 'object' && body !== null && (body as { errorCode?: unknown }).errorCode === 'signed_out'
  );
}
