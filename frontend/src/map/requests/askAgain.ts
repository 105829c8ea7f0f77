// A request that failed is asked again once the link may be back: at the window's
// "online", and at least every few minutes, since a link found again behind a gateway
// or a proxy, or a server that answers again, tells the page nothing.

export const ASK_AGAIN_MS = 120_000;

// Calls `again` once, at the first of the two; returns the cancel.
export function askAgainLater(again: () => void): () => void {
  const stop = () => {
    clearTimeout(timer);
    window.removeEventListener('online', fire);
  };
  const fire = () => {
    stop();
    again();
  };
  const timer = setTimeout(fire, ASK_AGAIN_MS);
  window.addEventListener('online', fire);
  return stop;
}
