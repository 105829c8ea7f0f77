// How the page writes numbers, lists and labelled values: one form per language, so a
// speed reads "5,2" in Vietnamese wherever it appears, not "5,2" in one panel and "5.2" in
// the next.
import { LOCALE_TAG_OF, type Language } from './locale';

const formatters = new Map<string, Intl.NumberFormat>();

// `value` with exactly `decimals` fraction digits, in the language's own separators.
export function formatDecimal(value: number, decimals: number, language: Language): string {
  const key = `${language}|${decimals}`;
  let format = formatters.get(key);
  if (!format) {
    format = new Intl.NumberFormat(LOCALE_TAG_OF[language] ?? 'vi-VN', {
      minimumFractionDigits: decimals,
      maximumFractionDigits: decimals,
    });
    formatters.set(key, format);
  }
  return format.format(value);
}

// Chinese separates the items of a list with the enumeration comma, not ", ".
export function listSeparator(language: Language): string {
  return language === 'zh-CN' || language === 'zh-TW' ? '、' : ', ';
}

export function joinList(items: readonly string[], language: Language): string {
  return items.join(listSeparator(language));
}

// "Presets: Default", but "組合：預設": Chinese takes the full-width colon, with no space.
export function labelled(label: string, value: string, language: Language): string {
  return language === 'zh-CN' || language === 'zh-TW' ? `${label}：${value}` : `${label}: ${value}`;
}
