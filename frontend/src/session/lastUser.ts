// The last signed-in user, kept so that a session restored without network still
// shows who is aboard.
import { validCachedUser } from './gateState';

export const LAST_USER_KEY = 'pelora.desktop.lastUser';

export function readLastUser(): Record<string, unknown> | null {
  try {
    const text = window.localStorage.getItem(LAST_USER_KEY);
    return text ? validCachedUser(JSON.parse(text)) : null;
  } catch {
    return null;
  }
}

export function writeLastUser(user: Record<string, unknown>): void {
  try {
    window.localStorage.setItem(LAST_USER_KEY, JSON.stringify(user));
  } catch {
    // Nothing is cached when storage is blocked.
  }
}

export function forgetLastUser(): void {
  try {
    window.localStorage.removeItem(LAST_USER_KEY);
  } catch {
    // As above.
  }
}
