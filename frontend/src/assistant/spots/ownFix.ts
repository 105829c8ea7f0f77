// The own vessel's last fix as the spot form takes it. The book keeps the place where the
// fix was taken, so the name carries the fix's own time, not the time of saving; and a fix
// old enough for the live layer to grey it out says in the form how old it is, since the
// vessel may be miles from it by now.
import { isStale } from '../../ais/live/liveEntries';
import type { Language } from '../../i18n/locale';
import { assistantText } from '../assistantTexts';
import type { VesselPosition } from './spotApi';

const MINUTE_MS = 60_000;

const two = (value: number) => String(value).padStart(2, '0');

function clockTime(date: Date): string {
  return `${two(date.getHours())}:${two(date.getMinutes())}`;
}

// Day/month and hour:minute on the computer's clock.
export function dayMonthTime(date: Date): string {
  return `${two(date.getDate())}/${two(date.getMonth() + 1)} ${clockTime(date)}`;
}

function sameLocalDay(a: Date, b: Date): boolean {
  return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
}

// "2 hours 20 minutes": minutes under an hour, hours and minutes under two days, then days
// and hours.
export function fixAgeText(ageMs: number, language: Language): string {
  const minutes = Math.max(0, Math.round(ageMs / MINUTE_MS));
  const count = (key: 'fixAgeMinutes' | 'fixAgeHours' | 'fixAgeDays', n: number) =>
    assistantText(key, language, { n: String(n) });
  if (minutes < 60) return count('fixAgeMinutes', minutes);
  const hours = Math.floor(minutes / 60);
  const [whole, rest] =
    hours < 48
      ? [count('fixAgeHours', hours), minutes % 60 && count('fixAgeMinutes', minutes % 60)]
      : [count('fixAgeDays', Math.floor(hours / 24)), hours % 24 && count('fixAgeHours', hours % 24)];
  return rest ? `${whole} ${rest}` : whole;
}

export interface OwnSpotOpening {
  name: string;
  // How old the fix is, when it is stale.
  note: string | null;
}

export function ownSpotOpening(
  own: Pick<VesselPosition, 'positionAt'>,
  now: number,
  language: Language,
): OwnSpotOpening {
  const at = Date.parse(own.positionAt);
  // A fix of no known time gets no time in its name rather than the time of saving.
  if (!Number.isFinite(at))
    return { name: assistantText('ownSpotName', language, { time: '' }).trim(), note: null };
  const fixed = new Date(at);
  const name = assistantText('ownSpotName', language, { time: dayMonthTime(fixed) });
  if (!isStale(own, now)) return { name, note: null };
  // An hour alone would read as today's.
  const time = sameLocalDay(fixed, new Date(now)) ? clockTime(fixed) : dayMonthTime(fixed);
  return { name, note: assistantText('ownFixOld', language, { time, age: fixAgeText(now - at, language) }) };
}
