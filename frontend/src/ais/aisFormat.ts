// Numbers, times and positions as the AIS views write them, in the AIS language.
import type { Language } from '../i18n/locale';
import { aisLanguage, aisLocale, aisText } from './aisLanguage';
import type { AisKey } from './aisTexts';

// Relative time since `at` (ms since the epoch) at `now`: numeric, in the AIS locale.
export function relativeTime(at: number | null, now: number, language: Language = aisLanguage()): string {
  if (at === null || !Number.isFinite(at)) return aisText('agoNone', undefined, language);
  const seconds = Math.max(0, (now - at) / 1000);
  if (seconds < 2) return aisText('agoJustNow', undefined, language);
  const format = new Intl.RelativeTimeFormat(aisLocale(language), { numeric: 'always' });
  if (seconds < 60) return format.format(-Math.floor(seconds), 'second');
  if (seconds < 3600) return format.format(-Math.floor(seconds / 60), 'minute');
  if (seconds < 48 * 3600) return format.format(-Math.floor(seconds / 3600), 'hour');
  return format.format(-Math.floor(seconds / 86400), 'day');
}

export function timeOf(text: string | null | undefined): number | null {
  if (!text) return null;
  const at = Date.parse(text);
  return Number.isFinite(at) ? at : null;
}

// A local date-time on a 24-hour clock.
export function localDateTime(at: number, language: Language = aisLanguage()): string {
  return new Date(at).toLocaleString(aisLocale(language), {
    year: 'numeric',
    month: '2-digit',
    day: '2-digit',
    hour: '2-digit',
    minute: '2-digit',
    hourCycle: 'h23',
  });
}

function degreeMinutes(value: number, positive: string, negative: string): string {
  const hemisphere = value < 0 ? negative : positive;
  const magnitude = Math.abs(value);
  let degrees = Math.floor(magnitude);
  let minutes = Math.round((magnitude - degrees) * 60 * 100) / 100;
  // 10.99999° is 11°00.00′, not 10°60.00′.
  if (minutes >= 60) {
    degrees += 1;
    minutes = 0;
  }
  return `${degrees}°${minutes.toFixed(2).padStart(5, '0')}′${hemisphere}`;
}

export function wrapLongitude(lon: number): number {
  return ((((lon + 180) % 360) + 360) % 360) - 180;
}

// "10°45.00′N 106°42.00′E".
export function positionText(lat: number, lon: number): string {
  return `${degreeMinutes(lat, 'N', 'S')} ${degreeMinutes(wrapLongitude(lon), 'E', 'W')}`;
}

const NAV_BY_NUMBER: ReadonlyArray<AisKey> = [
  'navUnderwayEngine',
  'navAtAnchor',
  'navNotUnderCommand',
  'navRestricted',
  'navDraught',
  'navMoored',
  'navAground',
  'navFishing',
  'navSailing',
  'navReservedHsc',
  'navReservedWig',
];

const NAV_BY_WORD: Readonly<Record<string, AisKey>> = {
  underwayusingengine: 'navUnderwayEngine',
  atanchor: 'navAtAnchor',
  notundercommand: 'navNotUnderCommand',
  restrictedmanouverability: 'navRestricted',
  restrictedmaneuverability: 'navRestricted',
  constrainedbydraught: 'navDraught',
  constrainedbydraft: 'navDraught',
  moored: 'navMoored',
  aground: 'navAground',
  engagedinfishing: 'navFishing',
  underwaysailing: 'navSailing',
  reservedforhsc: 'navReservedHsc',
  reservedforwig: 'navReservedWig',
  aissartisactive: 'navSartActive',
};

// The navigation status as words, or null when there is nothing to say.
export function navStatusText(
  status: string | null | undefined,
  language: Language = aisLanguage(),
): string | null {
  const text = (status ?? '').trim();
  if (!text) return null;
  if (/^\d+$/.test(text)) {
    const n = Number(text);
    if (n === 14) return aisText('navSartActive', undefined, language);
    if (n === 15) return null;
    return aisText(NAV_BY_NUMBER[n] ?? 'navReserved', undefined, language);
  }
  const word = text.toLowerCase().replace(/[^a-z]/g, '');
  const key = NAV_BY_WORD[word];
  if (key) return aisText(key, undefined, language);
  if (word.startsWith('reserved')) return aisText('navReserved', undefined, language);
  if (word.startsWith('unknown') || word.startsWith('notdefined')) return null;
  return text;
}
