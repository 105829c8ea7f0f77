// Finding articles: the dialog's search over all five languages, and the search text
// handed to the assistant with each article.
import type { Language } from '../i18n/locale';
import { LANGUAGES } from '../i18n/locale';
import { guideArticles } from './assemble';
import type { GuideArticle, GuideArticleRecord } from './types';

const MARK = /\p{M}/u;

// Marks are dropped only after Latin letters (U+0000–U+024F), so Thai vowels stay.
export function foldForSearch(text: string): string {
  let out = '';
  let base = -1;
  for (const char of text.normalize('NFD')) {
    if (MARK.test(char)) {
      if (base >= 0 && base <= 0x24f) continue;
    } else {
      base = char.codePointAt(0) ?? -1;
    }
    out += char;
  }
  return out.replace(/[đĐ]/g, 'd').toLowerCase().normalize('NFC');
}

// The assistant's search text: lower case first, then the combining marks U+0300–U+036F go.
export function foldForHandover(text: string): string {
  return text
    .toLowerCase()
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/đ/g, 'd');
}

interface Indexed {
  article: GuideArticle;
  head: string;
  body: string;
}

let index: Indexed[] | null = null;

function searchIndex(): Indexed[] {
  index ??= guideArticles().map((article) => ({
    article,
    head: foldForSearch([...LANGUAGES.map((l) => article.title[l]), article.keywords ?? ''].join(' ')),
    body: foldForSearch(LANGUAGES.flatMap((l) => [article.summary[l], article.body[l]]).join(' ')),
  }));
  return index;
}

// Articles for a query: 3 points per word in a title or the keywords, else 1 in a
// summary or body; an article missing any word drops out; best first, ties in guide order.
export function searchGuide(query: string): GuideArticle[] {
  const words = foldForSearch(query).split(/\s+/).filter(Boolean);
  const all = searchIndex();
  if (words.length === 0) return all.map((entry) => entry.article);
  const scored: { article: GuideArticle; score: number; order: number }[] = [];
  all.forEach((entry, order) => {
    let score = 0;
    for (const word of words) {
      if (entry.head.includes(word)) score += 3;
      else if (entry.body.includes(word)) score += 1;
      else return;
    }
    scored.push({ article: entry.article, score, order });
  });
  return scored.sort((a, b) => b.score - a.score || a.order - b.order).map((entry) => entry.article);
}

const handover = new Map<Language, GuideArticleRecord[]>();

// The articles of one language as the assistant gets them, built once per language.
export function guideArticlesFor(language: Language): GuideArticleRecord[] {
  let list = handover.get(language);
  if (!list) {
    list = guideArticles().map((article) => ({
      id: article.id,
      group: article.group,
      title: article.title[language],
      summary: article.summary[language],
      body: article.body[language],
      search: foldForHandover(
        [
          ...LANGUAGES.map((l) => article.title[l]),
          ...LANGUAGES.map((l) => article.summary[l]),
          article.keywords ?? '',
        ].join(' '),
      ),
    }));
    handover.set(language, list);
  }
  return list;
}
