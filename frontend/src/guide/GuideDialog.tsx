import * as RadixDialog from '@radix-ui/react-dialog';
import { BookOpen, ChevronLeft, ChevronRight, X } from 'lucide-react';
import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';

import { useLanguage } from '../i18n/LocaleProvider';
import type { Language } from '../i18n/locale';
import { Markdown } from '../markdown/Markdown';
import { SearchInput } from '../ui/Input';
import { guideArticles, groupTitle, MODULES } from './assemble';
import { guideText } from './guideTexts';
import { searchGuide } from './search';
import { GROUP_IDS, type GuideArticle, type GuideFigure } from './types';
import { keepDialogForInside } from '../ui/escape';

export const LAST_ARTICLE_KEY = 'sv-guide-article';

// The guide reads an unknown language as English.
const GUIDE_RULE = { fallback: 'en' } as const;

function storedArticleId(): string | null {
  try {
    return window.localStorage.getItem(LAST_ARTICLE_KEY);
  } catch {
    return null;
  }
}

function storeArticleId(id: string): void {
  try {
    window.localStorage.setItem(LAST_ARTICLE_KEY, id);
  } catch {
    // Blocked storage: the guide opens at the first article next time.
  }
}

function initialArticle(): GuideArticle {
  const articles = guideArticles();
  const stored = storedArticleId();
  return articles.find((article) => article.id === stored) ?? articles[0];
}

function Figure({ figure, language, number }: { figure: GuideFigure; language: Language; number: number }) {
  return (
    <figure className="sv-guide-figure">
      <img
        src={figure.src}
        width={figure.width}
        height={figure.height}
        alt={figure.alt[language]}
        loading="lazy"
      />
      <figcaption>
        <span className="sv-guide-figure-no">
          {guideText('figure', language)} {number}.
        </span>{' '}
        {figure.caption[language]}
        {figure.notes.length > 0 && (
          <ol className="sv-guide-notes">
            {figure.notes.map((note, index) => (
              <li key={index}>
                <span className="sv-guide-note-no" aria-hidden>
                  {index + 1}
                </span>
                {note[language]}
              </li>
            ))}
          </ol>
        )}
      </figcaption>
    </figure>
  );
}

function ArticleView({
  article,
  language,
  onOpen,
}: {
  article: GuideArticle;
  language: Language;
  onOpen: (article: GuideArticle) => void;
}) {
  const articles = guideArticles();
  const at = articles.findIndex((candidate) => candidate.id === article.id);
  const previous = at > 0 ? articles[at - 1] : null;
  const next = at >= 0 && at < articles.length - 1 ? articles[at + 1] : null;
  return (
    <article className="sv-guide-article" data-article-id={article.id}>
      <p className="sv-guide-crumb">{groupTitle(article.group, language)}</p>
      <h1 className="sv-guide-title">{article.title[language]}</h1>
      <p className="sv-guide-summary">{article.summary[language]}</p>
      {article.figures.map((figure, index) => (
        <Figure key={figure.src} figure={figure} language={language} number={index + 1} />
      ))}
      <Markdown
        text={article.body[language]}
        tableCopyLabel={guideText('csv', language)}
        codeCopyLabel={guideText('copy', language)}
      />
      <footer className="sv-guide-footer">
        {previous ? (
          <button type="button" className="sv-guide-step" onClick={() => onOpen(previous)}>
            <ChevronLeft size={16} aria-hidden />
            <span>
              <small>{guideText('prev', language)}</small>
              {previous.title[language]}
            </span>
          </button>
        ) : (
          <span />
        )}
        {next && (
          <button type="button" className="sv-guide-step is-next" onClick={() => onOpen(next)}>
            <span>
              <small>{guideText('next', language)}</small>
              {next.title[language]}
            </span>
            <ChevronRight size={16} aria-hidden />
          </button>
        )}
      </footer>
      <p className="sv-guide-disclaimer">{disclaimerOf(language)}</p>
    </article>
  );
}

function disclaimerOf(language: Language): string {
  return MODULES[language].DISCLAIMER || MODULES.vi.DISCLAIMER;
}

export interface GuideDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

// The user guide over the whole window: search, contents by group, and one article.
export function GuideDialog({ open, onOpenChange }: GuideDialogProps) {
  const language = useLanguage(GUIDE_RULE);
  const [query, setQuery] = useState('');
  const [article, setArticle] = useState<GuideArticle>(initialArticle);
  const searchField = useRef<HTMLInputElement>(null);
  const articleView = useRef<HTMLDivElement>(null);
  const contents = useRef<HTMLElement>(null);

  const searching = query.trim() !== '';
  const results = useMemo(() => searchGuide(query), [query]);

  // The contents keep the current article in sight, also when it was opened from a search.
  useEffect(() => {
    if (!open) return;
    const frame = window.requestAnimationFrame(() =>
      contents.current?.querySelector('[aria-current="page"]')?.scrollIntoView?.({ block: 'nearest' }),
    );
    return () => window.cancelAnimationFrame(frame);
  }, [article.id, open, query]);

  const openArticle = (next: GuideArticle) => {
    setArticle(next);
    storeArticleId(next.id);
    articleView.current?.scrollTo?.({ top: 0 });
  };

  const onSearchKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter' && results.length > 0) openArticle(results[0]);
  };

  return (
    <RadixDialog.Root open={open} onOpenChange={onOpenChange}>
      <RadixDialog.Portal>
        <RadixDialog.Overlay className="sv-guide-overlay" />
        <RadixDialog.Content
          className="sv-guide"
          aria-describedby={undefined}
          data-testid="guide-dialog"
          lang={language}
          onOpenAutoFocus={(event) => {
            event.preventDefault();
            searchField.current?.focus();
          }}
          onEscapeKeyDown={(event) => {
            keepDialogForInside(event);
            if (event.defaultPrevented || query === '') return;
            event.preventDefault();
            setQuery('');
          }}
        >
          <header className="sv-guide-header">
            <BookOpen size={20} aria-hidden className="sv-guide-icon" />
            <RadixDialog.Title className="sv-guide-heading">{guideText('title', language)}</RadixDialog.Title>
            <div className="sv-guide-search">
              <SearchInput
                ref={searchField}
                size="sm"
                value={query}
                onValueChange={setQuery}
                label={guideText('search', language)}
                onKeyDown={onSearchKey}
              />
            </div>
            <RadixDialog.Close className="sv-guide-close" aria-label={guideText('close', language)}>
              <X size={18} aria-hidden />
            </RadixDialog.Close>
          </header>
          <div className="sv-guide-body">
            <nav ref={contents} className="sv-guide-toc" aria-label={guideText('contents', language)}>
              {searching && (
                <p className="sv-guide-count" role="status">
                  {results.length > 0
                    ? guideText('count', language, { n: results.length })
                    : guideText('none', language)}
                </p>
              )}
              {GROUP_IDS.map((group) => {
                const inGroup = results.filter((candidate) => candidate.group === group);
                if (inGroup.length === 0) return null;
                return (
                  <section key={group} className="sv-guide-group">
                    <h2>{groupTitle(group, language)}</h2>
                    <ul>
                      {inGroup.map((candidate) => (
                        <li key={candidate.id}>
                          <button
                            type="button"
                            aria-current={candidate.id === article.id ? 'page' : undefined}
                            onClick={() => openArticle(candidate)}
                          >
                            <span>{candidate.title[language]}</span>
                            {searching && <small>{candidate.summary[language]}</small>}
                          </button>
                        </li>
                      ))}
                    </ul>
                  </section>
                );
              })}
            </nav>
            <div className="sv-guide-view" ref={articleView}>
              <ArticleView article={article} language={language} onOpen={openArticle} />
            </div>
          </div>
        </RadixDialog.Content>
      </RadixDialog.Portal>
    </RadixDialog.Root>
  );
}
