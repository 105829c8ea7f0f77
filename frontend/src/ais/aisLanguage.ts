// The AIS language: one page-wide value with subscribers, followed from the UI language.
// Unlike the page's other modules, a tag naming none of the five languages reads as
// English here (a French user reads English AIS texts); nothing stored reads as Vietnamese.
import { useSyncExternalStore } from 'react';

import { LOCALE_STORAGE_KEY, languageOf, LOCALE_TAG_OF, storedTag, type Language } from '../i18n/locale';
import { AIS_TEXTS, type AisKey } from './aisTexts';

export function aisLanguageOf(tag: string): Language {
  return languageOf(tag, { fallback: 'en' });
}

function initialLanguage(): Language {
  const stored = storedTag();
  return stored ? aisLanguageOf(stored) : 'vi';
}

let current: Language = initialLanguage();
const subscribers = new Set<() => void>();

export function aisLanguage(): Language {
  return current;
}

export function setAisLanguage(tag: string): void {
  const next = aisLanguageOf(tag);
  if (next === current) return;
  current = next;
  for (const notify of [...subscribers]) notify();
}

export function subscribeAisLanguage(notify: () => void): () => void {
  subscribers.add(notify);
  return () => void subscribers.delete(notify);
}

// Another window of the page changed the UI language.
if (typeof window !== 'undefined') {
  window.addEventListener('storage', (event) => {
    if (event.key === LOCALE_STORAGE_KEY && event.newValue) setAisLanguage(event.newValue);
  });
}

// The Intl locale of AIS numbers and dates.
export function aisLocale(language: Language = current): string {
  return LOCALE_TAG_OF[language];
}

export type TextValues = Record<string, string | number>;

// "{name}" → its value; "{name|one|many}" → `one` when the value is 1, else `many`.
export function fillAisText(text: string, values: TextValues = {}): string {
  return text.replace(/\{(\w+)((?:\|[^|{}]*){2})?\}/g, (whole, name: string, forms?: string) => {
    if (!(name in values)) return whole;
    const value = String(values[name]);
    if (!forms) return value;
    const [one, many] = forms.slice(1).split('|');
    return value.trim() === '1' ? one : many;
  });
}

export function aisText(key: AisKey, values?: TextValues, language: Language = current): string {
  const texts = AIS_TEXTS[key] as Record<Language, string> | undefined;
  const text = texts?.[language] || texts?.vi || key;
  return fillAisText(text, values);
}

// The current AIS language; re-renders its user when it changes.
export function useAisLanguage(): Language {
  return useSyncExternalStore(subscribeAisLanguage, aisLanguage);
}

export function useAisText(): (key: AisKey, values?: TextValues) => string {
  const language = useAisLanguage();
  return (key, values) => aisText(key, values, language);
}

// Counts rounded and grouped in the AIS locale.
export function formatCount(value: number, language: Language = current): string {
  return Math.round(value).toLocaleString(aisLocale(language));
}
