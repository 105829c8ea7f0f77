// Positions and directions as a fisher reads them: degrees and decimal minutes, and
// compass words for where waves come from.
import type { Language } from '../../../i18n/locale';
import type { PointValue } from '../types';
import { formatLocaleNumber } from './numbers';

const SECTORS: Record<Language, string[]> = {
  vi: ['B', 'ĐB', 'Đ', 'ĐN', 'N', 'TN', 'T', 'TB'],
  en: ['N', 'NE', 'E', 'SE', 'S', 'SW', 'W', 'NW'],
  th: ['N', 'NE', 'E', 'SE', 'S', 'SW', 'W', 'NW'],
  'zh-CN': ['北', '东北', '东', '东南', '南', '西南', '西', '西北'],
  'zh-TW': ['北', '東北', '東', '東南', '南', '西南', '西', '西北'],
};

const FROM_WORD: Record<Language, string> = { vi: 'từ', en: 'from', th: 'จาก', 'zh-CN': '自', 'zh-TW': '自' };

export function compassSector(degrees: number, lang: Language): string {
  const d = (((degrees % 360) + 360) % 360) / 45;
  return SECTORS[lang][Math.round(d) % 8];
}

// "from NE", "từ ĐB".
export function compassFrom(degrees: number, lang: Language): string {
  return `${FROM_WORD[lang]} ${compassSector(degrees, lang)}`;
}

export type ValueEntry = Pick<PointValue, 'direction' | 'directionFrom' | 'period'>;

// Wave direction and period after a value: "from SW · 6.5 s".
export function valueExtras(entry: ValueEntry, lang: Language): string {
  const parts: string[] = [];
  if (typeof entry.directionFrom === 'number' && Number.isFinite(entry.directionFrom))
    parts.push(compassFrom(entry.directionFrom, lang));
  if (typeof entry.period === 'number' && Number.isFinite(entry.period))
    parts.push(`${formatLocaleNumber(entry.period, 1, lang)} s`);
  return parts.join(' · ');
}

// Where an arrow points: the flow's direction, or away from where waves come from.
export function flowArrowDegrees(entry: ValueEntry): number | undefined {
  if (typeof entry.direction === 'number' && Number.isFinite(entry.direction)) return entry.direction;
  if (typeof entry.directionFrom === 'number' && Number.isFinite(entry.directionFrom))
    return (entry.directionFrom + 180) % 360;
  return undefined;
}

function degreeMinuteText(value: number, positive: string, negative: string): string {
  const size = Math.abs(value);
  let degrees = Math.floor(size);
  let minutes = Number(((size - degrees) * 60).toFixed(2));
  // 59.999… minutes are written as the next whole degree, never as "60.00′".
  if (minutes >= 60) {
    degrees += 1;
    minutes = 0;
  }
  return `${degrees}°${minutes.toFixed(2).padStart(5, '0')}′${value < 0 ? negative : positive}`;
}

export function degreesMinutes(lat: number, lon: number): [string, string] {
  const wrapped = ((((lon + 540) % 360) + 360) % 360) - 180;
  return [degreeMinuteText(lat, 'N', 'S'), degreeMinuteText(wrapped, 'E', 'W')];
}

// A place on one line, latitude first.
export const placeText = (at: { lat: number; lng: number }): string =>
  degreesMinutes(at.lat, at.lng).join(' ');
