// The own-vessel line's words: how old a fix is, and speed, course and age together.
import type { Language } from '../i18n/locale';
import { formatDecimal } from '../i18n/numbers';
import { assistantText } from './assistantTexts';
import { formatLatLon } from './positionText';
import type { VesselPosition } from './spots/spotApi';

const MINUTE_MS = 60_000;

export function ageText(time: string, now: number, language: Language): string {
  const at = Date.parse(time);
  if (Number.isNaN(at)) return '';
  const minutes = Math.max(0, Math.round((now - at) / MINUTE_MS));
  if (minutes < 1) return assistantText('agoNow', language);
  if (minutes < 60) return assistantText('agoMinutes', language, { n: String(minutes) });
  const hours = Math.round(minutes / 60);
  if (hours < 48) return assistantText('agoHours', language, { n: String(hours) });
  return assistantText('agoDays', language, { n: String(Math.round(hours / 24)) });
}

export function ownVesselText(own: VesselPosition, now: number, language: Language): string {
  const speed =
    typeof own.sog === 'number' && Number.isFinite(own.sog)
      ? `${formatDecimal(own.sog, 1, language)} ${assistantText('kn', language)}`
      : '—';
  const pieces = [`${formatLatLon(own.lat, own.lon)} ${speed}`];
  if (typeof own.cog === 'number' && Number.isFinite(own.cog)) pieces.push(`${Math.round(own.cog)}°`);
  const age = ageText(own.positionAt, now, language);
  if (age) pieces.push(age);
  return pieces.join(' · ');
}
