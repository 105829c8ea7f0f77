// The session gate's view of who is signed in, as a pure step function: a session status
// (or a failure, or the signed-out event) in, the next state and the notices to show out.

// What the native side answers with `pelora_session`, `pelora_login` and the others.
export interface SessionStatus {
  signedIn: boolean;
  backendUrl: string;
  user: Record<string, unknown> | null;
  mustChangePassword: boolean;
  message: string | null;
  signedOutDevices: string[];
  // Nobody is signed in only because the stored sign-in could not be read from the
  // system keyring (locked, or its keyring did not answer); the native side reads it again when asked.
  storedSignInUnread: boolean;
}

export interface DisplayUser {
  id: string;
  username: string;
  fullname: string;
  full_name: string;
  name: string;
  email: string | null;
  role: string;
  language: string;
}

export type GateState =
  | { kind: 'checking' }
  | { kind: 'signed-out'; notice: string | null; storedSignInUnread: boolean }
  | { kind: 'change-password'; notice: string | null }
  | { kind: 'ready'; user: DisplayUser };

export type GateEvent =
  { type: 'status'; status: SessionStatus } | { type: 'session-failed' } | { type: 'signed-out' };

export interface GateNotice {
  type: 'info' | 'warning';
  // The words, or the device names for the signed-out-devices notice.
  text: string;
  seconds: number;
  devices?: boolean;
}

export interface GateStep {
  state: GateState;
  notices: GateNotice[];
  // The server user to remember as the last user, when there is one.
  cacheUser: Record<string, unknown> | null;
}

export const INITIAL_GATE_STATE: GateState = { kind: 'checking' };

// How long the gate waits before it asks for the session again while only an unread
// keyring keeps the fisher out: the native side reads the keyring at most once a minute.
export const STORED_SIGN_IN_RECHECK_MS = 60_000;

// Whether the gate asks for the session again: signed out, and only because the stored
// sign-in could not be read yet.
export function rechecksStoredSignIn(state: GateState): boolean {
  return state.kind === 'signed-out' && state.storedSignInUnread;
}

function signedOut(storedSignInUnread = false): GateState {
  return { kind: 'signed-out', notice: null, storedSignInUnread };
}

function text(value: unknown): string | null {
  return typeof value === 'string' && value.trim() !== '' ? value : null;
}

// The user the page shows, from the server user (or the cached one) and the UI tag.
export function displayUser(user: Record<string, unknown> | null, uiTag: string): DisplayUser {
  const source = user ?? {};
  const username = text(source.username) ?? 'Pelora';
  const fullname = text(source.fullname)?.trim() ?? username;
  const tagLanguage = uiTag.slice(0, 2).toLowerCase();
  return {
    id: text(source.id) ?? (typeof source.id === 'number' ? String(source.id) : 'pelora'),
    username,
    fullname,
    full_name: fullname,
    name: fullname,
    email: text(source.email),
    role: text(source.role) ?? 'customer',
    language: text(source.language) ?? (tagLanguage.length === 2 ? tagLanguage : 'vi'),
  };
}

// A cached last user counts only as an object with an `id`.
export function validCachedUser(value: unknown): Record<string, unknown> | null {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  return 'id' in value ? (value as Record<string, unknown>) : null;
}

export function gateStep(
  state: GateState,
  event: GateEvent,
  cachedUser: Record<string, unknown> | null,
  uiTag: string,
): GateStep {
  if (event.type === 'session-failed') return { state: signedOut(), notices: [], cacheUser: null };
  if (event.type === 'signed-out') {
    const next: GateState = state.kind === 'signed-out' ? state : signedOut();
    return { state: next, notices: [], cacheUser: null };
  }
  const status = event.status;
  const notices: GateNotice[] = [];
  const devices = (status.signedOutDevices ?? []).filter(
    (name) => typeof name === 'string' && name.trim() !== '',
  );
  if (devices.length > 0)
    notices.push({ type: 'info', text: devices.join(', '), seconds: 10, devices: true });
  if (!status.signedIn) {
    return { state: signedOut(status.storedSignInUnread === true), notices, cacheUser: null };
  }
  if (status.mustChangePassword) {
    return { state: { kind: 'change-password', notice: status.message ?? null }, notices, cacheUser: null };
  }
  const user = status.user && typeof status.user === 'object' ? status.user : null;
  if (!user && status.message) notices.push({ type: 'warning', text: status.message, seconds: 6 });
  return {
    state: { kind: 'ready', user: displayUser(user ?? cachedUser, uiTag) },
    notices,
    cacheUser: user,
  };
}
