import { afterEach, describe, expect, it, vi } from 'vitest';

import {
  fillPlaceholders,
  initialUiTag,
  languageOf,
  normalizeTag,
  pickText,
  setUiLanguage,
  subscribeUiTag,
} from './locale';

afterEach(() => window.localStorage.clear());

describe('tag normalization', () => {
  it.each([
    ['en', 'en-US'],
    ['EN_gb', 'en-US'],
    ['th', 'th-TH'],
    ['zh', 'zh-CN'],
    ['zh-Hans', 'zh-CN'],
    ['zh_TW', 'zh-TW'],
    ['zh-Hant', 'zh-TW'],
    ['zh-HK', 'zh-TW'],
    ['zh-MO', 'zh-TW'],
    ['fr-FR', 'vi-VN'],
    ['', 'vi-VN'],
  ])('%s → %s', (text, tag) => {
    expect(normalizeTag(text)).toBe(tag);
  });
});

describe('module language codes', () => {
  it.each([
    // tag, default module, English-default module (tabs), no-Macau module (update notice)
    ['zh-HK', 'zh-TW', 'zh-TW', 'zh-TW'],
    ['zh-MO', 'zh-TW', 'zh-CN', 'zh-CN'],
    ['fr', 'vi', 'en', 'vi'],
    ['vi-VN', 'vi', 'vi', 'vi'],
    ['th-TH', 'th', 'th', 'th'],
  ])('%s', (tag, plain, tabs, notice) => {
    expect(languageOf(tag)).toBe(plain);
    expect(languageOf(tag, { fallback: 'en', macauTraditional: false })).toBe(tabs);
    expect(languageOf(tag, { macauTraditional: false })).toBe(notice);
  });
});

describe('text pick with fallback', () => {
  it.each([
    [{ vi: 'v', en: 'e', 'zh-CN': 'c' }, 'zh-TW', 'c'],
    [{ vi: 'v', en: 'e' }, 'zh-TW', 'e'],
    [{ vi: 'v', en: 'e' }, 'zh-CN', 'e'],
    [{ vi: 'v', 'zh-CN': 'c' }, 'th', 'v'],
    [{}, 'en', ''],
  ] as const)('%j in %s', (texts, language, expected) => {
    expect(pickText(texts, language)).toBe(expected);
  });
});

describe('the stored choice', () => {
  it('takes ?lang= first and stores it', () => {
    window.localStorage.setItem('umi_locale', 'th-TH');
    expect(initialUiTag('?lang=en')).toBe('en-US');
    expect(window.localStorage.getItem('umi_locale')).toBe('en-US');
  });

  it('reads the stored tag, else the browser language', () => {
    window.localStorage.setItem('umi_locale', 'zh_hk');
    expect(initialUiTag('')).toBe('zh-TW');
    window.localStorage.clear();
    vi.spyOn(navigator, 'language', 'get').mockReturnValue('th-TH');
    expect(initialUiTag('')).toBe('th-TH');
    vi.restoreAllMocks();
  });

  it('switches without reloading: subscribers follow at once', () => {
    const seen: string[] = [];
    const stop = subscribeUiTag((tag) => seen.push(tag));
    setUiLanguage('zh-Hant', false);
    stop();
    expect(seen).toEqual(['zh-TW']);
    expect(window.localStorage.getItem('umi_locale')).toBe('zh-TW');
  });
});

describe('placeholders and plural cases', () => {
  const layers = '{n, plural, one {# layer} other {# layers}} on {name}';
  it.each([
    [layers, { n: 1, name: 'A' }, 'en', '1 layer on A'],
    [layers, { n: 0, name: 'A' }, 'en', '0 layers on A'],
    [layers, { n: 2 }, 'en', '2 layers on {name}'],
    [layers, { n: 1 }, 'vi', '1 layers on {name}'],
    ['{n, plural, =0 {none} other {# new}} · {s}', { n: 0, s: '#' }, 'en', 'none · #'],
    ['{n, plural, one {one {x}} other {#}}', { n: 1, x: '{n}' }, 'en', 'one {n}'],
    [layers, {}, 'en', layers],
    ['{n, plural, one {unclosed', { n: 1 }, 'en', '{n, plural, one {unclosed'],
  ] as const)('%s with %j in %s', (text, values, language, expected) => {
    expect(fillPlaceholders(text, values, language)).toBe(expected);
  });
});
