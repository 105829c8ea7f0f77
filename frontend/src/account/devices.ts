// The sessions signed in to the account, as the Devices section lists them.
import type { Language } from '../i18n/locale';
import { accountText } from './accountTexts';

export interface AccountSession {
  id: string;
  device_name?: string | null;
  device_os?: string | null;
  last_used_at?: string | null;
  current?: boolean;
}

function usedAt(session: AccountSession): number {
  const time = session.last_used_at ? Date.parse(session.last_used_at) : NaN;
  return Number.isNaN(time) ? -Infinity : time;
}

// The current session first, then the most recently used.
export function orderSessions(list: AccountSession[]): AccountSession[] {
  return [...list].sort(
    (a, b) => Number(Boolean(b.current)) - Number(Boolean(a.current)) || usedAt(b) - usedAt(a),
  );
}

export type DeviceKind = 'phone' | 'laptop' | 'desktop';

export function deviceKind(os: string | null | undefined): DeviceKind {
  const name = (os ?? '').toLowerCase();
  if (['ios', 'android', 'iphone', 'ipad'].some((mark) => name.includes(mark))) return 'phone';
  if (name.includes('mac')) return 'laptop';
  return 'desktop';
}

const MINUTE = 60 * 1000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

// "just now", minutes, rounded hours, rounded days up to 30, then the date.
export function relativeTime(text: string | null | undefined, now: number, language: Language): string {
  const time = text ? Date.parse(text) : NaN;
  if (Number.isNaN(time)) return '–';
  const age = now - time;
  if (age < MINUTE) return accountText(language, 'justNow');
  if (age < HOUR) return accountText(language, 'minutesAgo', { n: Math.floor(age / MINUTE) });
  if (age < DAY) return accountText(language, 'hoursAgo', { n: Math.round(age / HOUR) });
  if (age <= 30 * DAY) return accountText(language, 'daysAgo', { n: Math.round(age / DAY) });
  const date = new Date(time);
  if (language === 'vi') {
    const two = (n: number) => String(n).padStart(2, '0');
    return `${two(date.getDate())}/${two(date.getMonth() + 1)}/${date.getFullYear()}`;
  }
  return new Intl.DateTimeFormat(language, { day: 'numeric', month: 'short', year: 'numeric' }).format(date);
}
