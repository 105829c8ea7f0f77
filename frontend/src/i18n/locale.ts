// The page-wide UI language: one of five tags, kept in local storage under
// `umi_locale`, and the rule by which every page module derives its own short code.

export const UI_TAGS = ['vi-VN', 'en-US', 'th-TH', 'zh-CN', 'zh-TW'] as const;
export type UiTag = (typeof UI_TAGS)[number];

export const LANGUAGES = ['vi', 'en', 'th', 'zh-CN', 'zh-TW'] as const;
export type Language = (typeof LANGUAGES)[number];

// Each short code's full tag, for Intl formatting.
export const LOCALE_TAG_OF: Record<Language, UiTag> = {
  vi: 'vi-VN',
  en: 'en-US',
  th: 'th-TH',
  'zh-CN': 'zh-CN',
  'zh-TW': 'zh-TW',
};

export const LOCALE_STORAGE_KEY = 'umi_locale';

const TRADITIONAL_MARKS = ['tw', 'hant', 'hk', 'mo'];

function lowerTag(text: string): string {
  return text.toLowerCase().replaceAll('_', '-');
}

// Any text → one of the five tags; unknown (also empty) → Vietnamese.
export function normalizeTag(text: string | null | undefined): UiTag {
  const tag = lowerTag(text ?? '');
  if (tag.startsWith('th')) return 'th-TH';
  if (tag.startsWith('en')) return 'en-US';
  if (tag.startsWith('zh')) return TRADITIONAL_MARKS.some((m) => tag.includes(m)) ? 'zh-TW' : 'zh-CN';
  return 'vi-VN';
}

export interface LanguageRule {
  // The code for a tag that names none of the five languages.
  fallback?: Language;
  // Whether a Macau tag ("mo") reads as Traditional Chinese; some modules only know
  // "tw", "hant" and "hk".
  macauTraditional?: boolean;
}

// A module's short code for a tag, by the same prefix rule as `normalizeTag`.
export function languageOf(text: string | null | undefined, rule: LanguageRule = {}): Language {
  const tag = lowerTag(text ?? '');
  const marks = rule.macauTraditional === false ? TRADITIONAL_MARKS.slice(0, 3) : TRADITIONAL_MARKS;
  if (tag.startsWith('vi')) return 'vi';
  if (tag.startsWith('th')) return 'th';
  if (tag.startsWith('en')) return 'en';
  if (tag.startsWith('zh')) return marks.some((m) => tag.includes(m)) ? 'zh-TW' : 'zh-CN';
  return rule.fallback ?? 'vi';
}

// Five-language text records of the page's own modules.
export type Texts = Partial<Record<Language, string>>;

// The text of `language`, else its nearest relative: zh-TW → zh-CN → en → vi;
// zh-CN → en → vi; the others → en → vi.
export function pickText(texts: Texts, language: Language): string {
  const order: Language[] = language === 'zh-TW' ? ['zh-TW', 'zh-CN', 'en', 'vi'] : [language, 'en', 'vi'];
  for (const code of order) {
    const text = texts[code];
    if (text) return text;
  }
  return '';
}

// The stored tag as written, or null.
export function storedTag(): string | null {
  try {
    return window.localStorage.getItem(LOCALE_STORAGE_KEY);
  } catch {
    return null;
  }
}

function browserLanguage(): string {
  return typeof navigator === 'undefined' ? '' : (navigator.language ?? '');
}

// The raw stored tag, else the browser's language (what modules map with their rule).
export function storedOrBrowserTag(): string {
  return storedTag() ?? browserLanguage();
}

// The current UI language: the stored tag, else the browser's.
export function currentUiTag(): UiTag {
  return normalizeTag(storedOrBrowserTag());
}

const subscribers = new Set<(tag: UiTag) => void>();

export function subscribeUiTag(callback: (tag: UiTag) => void): () => void {
  subscribers.add(callback);
  return () => void subscribers.delete(callback);
}

function store(tag: UiTag): void {
  try {
    window.localStorage.setItem(LOCALE_STORAGE_KEY, tag);
  } catch {
    // Blocked storage: the choice lasts for this page only.
  }
}

// Stores the language; with `reload` the page starts again in it, else every
// subscriber follows at once.
export function setUiLanguage(text: string, reload = true): void {
  const tag = normalizeTag(text);
  store(tag);
  if (reload) {
    window.location.reload();
    return;
  }
  for (const callback of [...subscribers]) callback(tag);
}

// The language the page opens in: `?lang=` (stored too), else the stored tag, else the
// browser's.
export function initialUiTag(search: string = window.location.search): UiTag {
  const asked = new URLSearchParams(search).get('lang');
  if (asked !== null) {
    const tag = normalizeTag(asked);
    store(tag);
    return tag;
  }
  return currentUiTag();
}

export const LANGUAGE_CHOICES: ReadonlyArray<{ tag: UiTag; flag: string; name: string }> = [
  { tag: 'vi-VN', flag: '🇻🇳', name: 'Tiếng Việt' },
  { tag: 'en-US', flag: '🇺🇸', name: 'English' },
  { tag: 'th-TH', flag: '🇹🇭', name: 'ไทย' },
  { tag: 'zh-CN', flag: '🇨🇳', name: '简体中文' },
  { tag: 'zh-TW', flag: '🇹🇼', name: '繁體中文' },
];

// The end of the "{…}" group opened at `open`, or -1.
function closingBrace(text: string, open: number): number {
  let depth = 0;
  for (let i = open; i < text.length; i += 1) {
    if (text[i] === '{') depth += 1;
    else if (text[i] === '}' && --depth === 0) return i;
  }
  return -1;
}

const pluralRules = new Map<Language, Intl.PluralRules>();

function pluralCategory(count: number, language: Language): string {
  let rules = pluralRules.get(language);
  if (!rules) {
    rules = new Intl.PluralRules(LOCALE_TAG_OF[language]);
    pluralRules.set(language, rules);
  }
  return rules.select(count);
}

// The case of "{n, plural, =0 {…} one {…} other {…}}" that `value` selects: the message
// form the page-wide tables give react-intl, so one way of writing counts serves both.
function pluralCase(body: string, value: string | number, language: Language): string | null {
  const cases = new Map<string, string>();
  let at = 0;
  while (at < body.length) {
    const open = body.indexOf('{', at);
    if (open < 0) break;
    const close = closingBrace(body, open);
    if (close < 0) return null;
    cases.set(body.slice(at, open).trim(), body.slice(open + 1, close));
    at = close + 1;
  }
  const count = Number(String(value).trim());
  const chosen =
    (Number.isFinite(count)
      ? (cases.get(`=${count}`) ?? cases.get(pluralCategory(count, language)))
      : undefined) ?? cases.get('other');
  return chosen ?? null;
}

function fillNames(text: string, values: Record<string, string | number>): string {
  return text.replace(/\{(\w+)\}/g, (whole, name: string) => (name in values ? String(values[name]) : whole));
}

const PLURAL_HEAD = /\{(\w+),\s*plural,/g;

// Replaces each "{name}" with its value and each "{name, plural, …}" with the case its
// value selects by the language's plural rules; a name without a value stays as written.
export function fillPlaceholders(
  text: string,
  values: Record<string, string | number>,
  language: Language = 'en',
): string {
  let out = '';
  let at = 0;
  for (const head of text.matchAll(PLURAL_HEAD)) {
    const start = head.index ?? 0;
    if (start < at) continue;
    const end = closingBrace(text, start);
    const name = head[1] as string;
    if (end < 0 || !(name in values)) continue;
    const chosen = pluralCase(
      text.slice(start + head[0].length, end),
      values[name] as string | number,
      language,
    );
    if (chosen === null) continue;
    const count = String(values[name]);
    out +=
      fillNames(text.slice(at, start), values) +
      chosen
        .split('#')
        .map((part) => fillNames(part, values))
        .join(count);
    at = end + 1;
  }
  return out + fillNames(text.slice(at), values);
}

export type TextOf<K extends string> = (key: K, values?: Record<string, string | number>) => string;

// A module table's texts in `language`, placeholders filled.
export function textsOf<K extends string>(table: Record<K, Texts>, language: Language): TextOf<K> {
  return (key, values) => fillPlaceholders(pickText(table[key], language), values ?? {}, language);
}
