// The short compass word of a bearing for the spot list: eight sectors of 45°, the
// first centred on north.
import type { Language } from '../../i18n/locale';

const LABELS: Record<Language, readonly string[]> = {
  vi: ['B', 'ĐB', 'Đ', 'ĐN', 'N', 'TN', 'T', 'TB'],
  en: ['N', 'NE', 'E', 'SE', 'S', 'SW', 'W', 'NW'],
  th: ['เหนือ', 'ตอ.เฉียงเหนือ', 'ตะวันออก', 'ตอ.เฉียงใต้', 'ใต้', 'ตต.เฉียงใต้', 'ตะวันตก', 'ตต.เฉียงเหนือ'],
  'zh-CN': ['北', '东北', '东', '东南', '南', '西南', '西', '西北'],
  'zh-TW': ['北', '東北', '東', '東南', '南', '西南', '西', '西北'],
};

export function compassLabel(bearing: number, language: Language): string {
  const turned = ((bearing % 360) + 360) % 360;
  const index = Math.floor((turned + 22.5) / 45) % 8;
  return LABELS[language][index];
}
