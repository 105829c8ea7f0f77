// The guide as the page uses it: each language's list (the module's articles with the
// generated species articles after the last fish article), and the merged guide where
// every article carries its five languages; built once per page life.
import { LANGUAGES, type Language } from '../i18n/locale';
import { en } from './content/en';
import { th } from './content/th';
import { vi } from './content/vi';
import { zhCN } from './content/zhCN';
import { zhTW } from './content/zhTW';
import { FIGURES } from './figures';
import { speciesArticle } from './generate';
import { SPECIES_MODELS } from './species';
import type { ArticleText, GroupId, GuideArticle, GuideLanguageModule, PerLanguage } from './types';

export const MODULES: Record<Language, GuideLanguageModule> = { vi, en, th, 'zh-CN': zhCN, 'zh-TW': zhTW };

export function languageList(module: GuideLanguageModule): ArticleText[] {
  const generated = SPECIES_MODELS.flatMap((model) => {
    const text = module.SPECIES[model.id];
    return text ? [speciesArticle(model, text, module.language, module.LABELS, module.DISCLAIMER_SHORT)] : [];
  });
  const list = [...module.ARTICLES];
  let at = list.length;
  for (let i = list.length - 1; i >= 0; i--) {
    if (list[i].group === 'fish') {
      at = i + 1;
      break;
    }
  }
  list.splice(at, 0, ...generated);
  return list;
}

export function mergeGuide(modules: Record<Language, GuideLanguageModule>): GuideArticle[] {
  const lists = Object.fromEntries(
    LANGUAGES.map((language) => [language, new Map(languageList(modules[language]).map((a) => [a.id, a]))]),
  ) as Record<Language, Map<string, ArticleText>>;
  return [...lists.vi.values()].map((base) => {
    const pick = (field: 'title' | 'summary' | 'body') =>
      Object.fromEntries(
        LANGUAGES.map((language) => [language, (lists[language].get(base.id) ?? base)[field]]),
      ) as PerLanguage;
    const keywords = LANGUAGES.map((language) => lists[language].get(base.id)?.keywords ?? '')
      .join(' ')
      .trim();
    return {
      id: base.id,
      group: base.group,
      title: pick('title'),
      summary: pick('summary'),
      body: pick('body'),
      keywords: keywords === '' ? null : keywords,
      figures: FIGURES[base.id] ?? [],
    };
  });
}

let merged: GuideArticle[] | null = null;

export function guideArticles(): GuideArticle[] {
  merged ??= mergeGuide(MODULES);
  return merged;
}

export function groupTitle(group: GroupId, language: Language): string {
  return MODULES[language].GROUPS[group] || MODULES.vi.GROUPS[group];
}
