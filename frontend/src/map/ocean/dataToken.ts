// Keeps a short-lived data token for the map-data host, fetched from the backend
// through the page's request function and renewed before it expires.

import { setDataToken } from '../../http/dataToken';
import { retryDelay } from '../../http/retryDelay';

export const DATA_TOKEN_PATH = '/api/v1/map-data/token';
const MIN_RENEW_MS = 10_000;

// The page's request function (its shape is that of `requestApi`).
export type RequestFn = (url: string, options: { method: string }) => Promise<unknown>;

export interface DataToken {
  token: string;
  expiresIn: number; // seconds
}

function unwrap(body: unknown): unknown {
  if (body && typeof body === 'object' && 'result' in body) return (body as { result: unknown }).result;
  return body;
}

export async function fetchDataToken(request: RequestFn, backendBase: string): Promise<DataToken> {
  const answer = unwrap(await request(backendBase.replace(/\/+$/, '') + DATA_TOKEN_PATH, { method: 'GET' }));
  const { token, expiresIn } = (answer ?? {}) as Partial<DataToken>;
  if (typeof token !== 'string' || !token || typeof expiresIn !== 'number' || !(expiresIn > 0)) {
    throw new Error('invalid data token answer');
  }
  return { token, expiresIn };
}

// Renews at four fifths of the lifetime (at least 10 s ahead); a failed renewal keeps
// the token until it expires and tries again after 30 s, 60 s, 120 s, then every 300 s.
// A success or a sign-in starts that over at 30 s; the link coming back asks at once,
// once in each wait. A sign-out drops the token at once and stops asking until the next
// session. The map-data host refusing the token held has a new one asked for, within
// waits of their own.
export class DataTokenKeeper {
  private timer: ReturnType<typeof setTimeout> | null = null;
  private expiry: ReturnType<typeof setTimeout> | null = null;
  private stopped = false;
  // Signed out: the token belonged to the session that ended, and asking again is
  // pointless until someone signs in.
  private idle = false;
  private pending: Promise<void> | null = null;
  // Failed asks in a row: each waits longer for the next (`retryDelay`), since while the
  // backend cannot give a token every window left open would otherwise ask (and, near the
  // end of the access token, renew the sign-in) 120 times an hour.
  private failures = 0;
  // The link came back and was asked at once in the current wait: a link that flaps
  // between offline and online would otherwise ask at every return and undo the waits.
  private askedEarly = false;
  // Tokens the map-data host refused in a row, and when the last ask began: a host that
  // takes no token of this backend would otherwise have one asked for at every refusal.
  private refusals = 0;
  private lastAsk = Number.NEGATIVE_INFINITY;

  constructor(
    private readonly request: RequestFn,
    private readonly backendBase: () => string,
  ) {}

  // Asks for a fresh token now; a call while one is under way joins it.
  renew(): Promise<void> {
    this.idle = false;
    this.pending ??= this.fetchToken().finally(() => (this.pending = null));
    return this.pending;
  }

  // A session is ready (`pelora:signed-in`): its token is asked for at once, unless the
  // start-up renewal already holds one.
  signedIn(): Promise<void> {
    this.failures = 0;
    this.refusals = 0;
    this.askedEarly = false;
    return this.holdsToken() ? Promise.resolve() : this.renew();
  }

  // The link is back (the page online again, or the map-data host answering after a
  // failure): a token that could not be had is asked for now, once in each wait. The
  // waits go on growing until a token comes: the link back is no sign the backend gives
  // one.
  networkBack(): Promise<void> {
    if (this.stopped || this.idle || this.failures === 0 || this.askedEarly) return Promise.resolve();
    this.askedEarly = true;
    return this.renew();
  }

  // The map-data host answered its own 401 to the token held (`onTokenRefused`): it is
  // dropped, and a new one asked for once the wait since the last ask allows (30 s for the
  // first refusal in a row, then 60 s, 120 s, 300 s). Without a token held the keeper's
  // own asks are under way at their waits, or none is wanted (signed out).
  tokenRefused(): void {
    if (this.stopped || this.idle || this.pending || !this.holdsToken()) return;
    this.refusals += 1;
    this.dropToken();
    this.clearTimer();
    this.schedule(Math.max(0, this.lastAsk + retryDelay(this.refusals) - Date.now()));
  }

  // A token is held exactly while its lifetime runs.
  private holdsToken(): boolean {
    return this.expiry !== null;
  }

  // The session ended (`pelora:signed-out`): drop its token and wait for `renew`.
  signedOut(): void {
    this.idle = true;
    this.clearTimer();
    this.dropToken();
  }

  private async fetchToken(): Promise<void> {
    if (this.stopped) return;
    this.clearTimer();
    this.lastAsk = Date.now();
    try {
      const fresh = await fetchDataToken(this.request, this.backendBase());
      if (this.stopped || this.idle) return;
      this.failures = 0;
      this.askedEarly = false;
      const lifeMs = fresh.expiresIn * 1000;
      if (this.expiry) clearTimeout(this.expiry);
      this.expiry = setTimeout(() => this.dropToken(), lifeMs);
      // Held until its renewal unrefused, the host took it.
      this.schedule(Math.max(MIN_RENEW_MS, Math.min(lifeMs * 0.8, lifeMs - MIN_RENEW_MS)), () => {
        this.refusals = 0;
      });
      // Last: its arrival asks again for what waited for it (`followDataToken`).
      setDataToken(fresh.token);
    } catch {
      if (this.stopped || this.idle) return;
      this.failures += 1;
      this.schedule(retryDelay(this.failures));
    }
  }

  stop(): void {
    this.stopped = true;
    this.clearTimer();
    this.dropToken();
  }

  private dropToken(): void {
    if (this.expiry) clearTimeout(this.expiry);
    this.expiry = null;
    setDataToken('');
  }

  private schedule(ms: number, before?: () => void): void {
    this.timer = setTimeout(() => {
      this.askedEarly = false;
      before?.();
      void this.renew();
    }, ms);
  }

  private clearTimer(): void {
    if (this.timer) clearTimeout(this.timer);
    this.timer = null;
  }
}
