// Whether the page counts as offline: the browser says so, or a request to the
// map-data host failed at the network level less than 30 s ago. And whether anything
// waits for the host since it last answered with data: the offline store stood in for it
// (for any failure, `hostAnswer.ts`), or it failed with nothing to stand in, by its own
// failure or by the network answering in its place: once the host answers again, what
// waits is to be asked for anew. A data token arriving tells what the host refused for
// want of one (its 401), and says nothing of the link.
import { hasDataToken, onTokenRefused, subscribeDataToken } from '../../http/dataToken';
import { retryDelay } from '../../http/retryDelay';
import type { HostWord } from './hostAnswer';

const FAILURE_WINDOW_MS = 30_000;
let lastFailure: number | null = null;
let waiting = false;
// The host answered its own 401 since a token last arrived.
let tokenWanted = false;
// What a telling says is back: the host, which mends whatever waited for it; or a data
// token, which mends only what the host refused for want of one (its 401).
export type BackCause = 'host' | 'token';
const backListeners = new Set<(cause: BackCause) => void>();

export function noteNetworkFailure(): void {
  lastFailure = Date.now();
}

// The offline store answered in place of the host. Neither a host that fails nor a
// network that answers in its place is a cut link, so the page does not count as
// offline for them: the host is asked first at the next request.
export function noteStoreStoodIn(): void {
  waiting = true;
}

// The host back, told to the listeners: each time it goes down again before a whole wait
// has passed, the next telling waits longer (`retryDelay`). What fails every time (one
// layer's tiles answered 500 while the others draw) would otherwise be asked again at
// every answer of the rest, every cursor sample among them, for as long as it fails.
let backsInARow = 0;
let lastBack = Number.NEGATIVE_INFINITY;
let told: ReturnType<typeof setTimeout> | null = null;
// What the telling due says is back: the host's, once it is due, covers a token's.
let toldCause: BackCause = 'token';

function tellBack(): void {
  const cause = toldCause;
  told = null;
  lastBack = Date.now();
  backsInARow += 1;
  for (const listener of [...backListeners]) listener(cause);
}

export function noteNetworkSuccess(): void {
  const wasDown = lastFailure !== null || waiting;
  lastFailure = null;
  waiting = false;
  const now = Date.now();
  if (!wasDown) {
    // A whole wait with nothing failing since the host was last back: it is back for good.
    if (backsInARow > 0 && now - lastBack >= retryDelay(backsInARow)) backsInARow = 0;
    return;
  }
  tellWhenDue(now, 'host');
}

function tellWhenDue(now: number, cause: BackCause): void {
  if (told) {
    if (cause === 'host') toldCause = 'host';
    return;
  }
  toldCause = cause;
  const due = backsInARow === 0 ? now : lastBack + retryDelay(backsInARow);
  if (due <= now) tellBack();
  else told = setTimeout(tellBack, due - now);
}

// What one answer of the host says of the link, noted for every request to it: its data
// is the host back; a cut link or silence the network failing; its own failure, and the
// network answering in its place, leave what they kept away to be asked again once the
// host answers. Its refusal for good says nothing of it.
export function noteHostWord(word: HostWord): void {
  if (word === 'data') noteNetworkSuccess();
  else if (word === 'cut') noteNetworkFailure();
  else if (word === 'failing' || word === 'network') waiting = true;
}

// A data token arriving tells what the host refused for want of one (its own 401 to the
// token held, or to none) to ask again ('token'), at the same pace as the host back.
// What the store stood in for after any other failure (the host's 500, a cut link, the
// network's answer) waits for the host's own answer: a renewal while the host is as it
// was would reload it against a host that cannot answer. It is no answer of the host: a
// cut link stays noted, so while the host is silent the store answers at once instead of
// every reload waiting out the silence again. Started once with the token keeper.
export function followDataToken(): () => void {
  const stops = [
    onTokenRefused(() => void (tokenWanted = true)),
    subscribeDataToken(() => {
      if (!hasDataToken() || !tokenWanted) return;
      tokenWanted = false;
      tellWhenDue(Date.now(), 'token');
    }),
  ];
  return () => {
    for (const stop of stops) stop();
  };
}

// The link as a page finds it at its start: nothing failed, nothing waits. Each test
// starts so (`map/testing/setup.ts`).
export function forgetLinkState(): void {
  if (told) clearTimeout(told);
  told = null;
  toldCause = 'token';
  lastFailure = null;
  waiting = false;
  tokenWanted = false;
  backsInARow = 0;
  lastBack = Number.NEGATIVE_INFINITY;
}

export function isOffline(): boolean {
  if (typeof navigator !== 'undefined' && navigator.onLine === false) return true;
  return lastFailure !== null && Date.now() - lastFailure < FAILURE_WINDOW_MS;
}

// Calls `listener` when the host answers again after a network failure, its own failure
// or the offline store standing in for it, or when the browser says it is back online
// ('host': what waited for the host can be asked for again); and when a data token
// arrives after the host's 401 ('token': only what the host refused for want of one).
// The listener runs before the answer that says so is taken.
export function onNetworkBack(listener: (cause: BackCause) => void): () => void {
  const online = () => listener('host');
  backListeners.add(listener);
  globalThis.addEventListener?.('online', online);
  return () => {
    backListeners.delete(listener);
    globalThis.removeEventListener?.('online', online);
  };
}
