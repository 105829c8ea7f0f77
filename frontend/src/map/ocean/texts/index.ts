// The ocean panel's text tables, one per language with the same keys, and the language
// the panel speaks.
import { fillPlaceholders, type Language, LANGUAGES, languageOf, storedTag } from '../../../i18n/locale';
import { OCEAN_EN, type OceanTextKey, type OceanTexts } from './en';
import { OCEAN_TH } from './th';
import { OCEAN_VI } from './vi';
import { OCEAN_ZH_CN } from './zhCN';
import { OCEAN_ZH_TW } from './zhTW';

export type { OceanTextKey, OceanTexts };

export const OCEAN_TEXTS: Readonly<Record<Language, OceanTexts>> = {
  vi: OCEAN_VI,
  en: OCEAN_EN,
  th: OCEAN_TH,
  'zh-CN': OCEAN_ZH_CN,
  'zh-TW': OCEAN_ZH_TW,
};

// The host's language when it gives one, else the stored UI locale, else Vietnamese.
export function oceanLanguage(host?: Language): Language {
  return host ?? languageOf(storedTag());
}

export function oceanText(
  s: OceanTexts,
  key: OceanTextKey,
  values: Record<string, string | number> = {},
): string {
  // The table is the language: its plural rules choose the count's words.
  const language = LANGUAGES.find((code) => OCEAN_TEXTS[code] === s) ?? 'en';
  return fillPlaceholders(s[key], values, language);
}

// Key → language → text, the shape the page-wide text check walks.
export function oceanTextsByKey(): Record<string, Partial<Record<Language, string>>> {
  const out: Record<string, Partial<Record<Language, string>>> = {};
  for (const [language, table] of Object.entries(OCEAN_TEXTS) as [Language, OceanTexts][]) {
    for (const [key, text] of Object.entries(table)) (out[key] ??= {})[language] = text;
  }
  return out;
}

// The catalogue's layer groups in the order the panel and the rail list them.
export const OCEAN_GROUPS = ['physical', 'biology', 'chemistry', 'terrain', 'pelora'] as const;
const GROUP_KEYS: Record<(typeof OCEAN_GROUPS)[number], OceanTextKey> = {
  physical: 'groupPhysical',
  biology: 'groupBiology',
  chemistry: 'groupChemistry',
  terrain: 'groupTerrain',
  pelora: 'groupPelora',
};

// A group's name; a group the page has no words for shows as the catalogue names it.
export function oceanGroupName(group: string, s: OceanTexts): string {
  const key = GROUP_KEYS[group as (typeof OCEAN_GROUPS)[number]];
  return key ? s[key] : group;
}
