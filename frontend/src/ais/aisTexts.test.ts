import { describe, expect, it } from 'vitest';

import { LANGUAGES } from '../i18n/locale';
import { aisLanguageOf, aisText, fillAisText } from './aisLanguage';
import { AIS_TEXTS, type AisKey } from './aisTexts';
import { hasVietnameseLetter } from './nativeMessages';

const keys = Object.keys(AIS_TEXTS) as AisKey[];

function placeholders(text: string): string[] {
  return [...text.matchAll(/\{(\w+)(?:\|[^}]*)?\}/g)].map((m) => m[1]).sort();
}

describe('AIS text tables', () => {
  it('write every key in all five languages, with the Vietnamese placeholders and no Vietnamese elsewhere', () => {
    expect(keys).toHaveLength(198);
    for (const key of keys) {
      const vi = AIS_TEXTS[key].vi;
      for (const language of LANGUAGES) {
        const text = AIS_TEXTS[key][language];
        expect(text.trim(), `${key} ${language}`).not.toBe('');
        expect([...new Set(placeholders(text))], `${key} ${language}`).toEqual([
          ...new Set(placeholders(vi)),
        ]);
        if (language !== 'vi') expect(hasVietnameseLetter(text), `${key} ${language}: ${text}`).toBe(false);
      }
    }
  });

  it('fills values and picks the singular or plural form', () => {
    expect(aisText('retryIn', { n: 1 }, 'en')).toBe('Retrying in 1 second');
    expect(aisText('retryIn', { n: 5 }, 'en')).toBe('Retrying in 5 seconds');
    expect(aisText('retryIn', { n: 5 }, 'vi')).toBe('Thử lại sau 5 giây');
    expect(fillAisText('{a} and {b}', { a: 'x' })).toBe('x and {b}');
    expect(fillAisText('{n} {n|vessel|vessels}', { n: ' 1 ' })).toBe(' 1  vessel');
  });

  it.each([
    ['vi-VN', 'vi'],
    ['en-US', 'en'],
    ['th', 'th'],
    ['zh_HK', 'zh-TW'],
    ['zh-Hans', 'zh-CN'],
    ['fr-FR', 'en'],
  ])('reads the UI tag %s as the AIS language %s', (tag, language) => {
    expect(aisLanguageOf(tag)).toBe(language);
  });
});
