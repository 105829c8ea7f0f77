import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { LANGUAGES } from '../i18n/locale';
import { LocaleProvider } from '../i18n/LocaleProvider';
import { guideArticles, languageList, MODULES } from './assemble';
import { formatMonths, formatRange, monthRuns } from './generate';
import { GuideDialog, LAST_ARTICLE_KEY } from './GuideDialog';
import { handOverGuide } from './handover';
import { foldForHandover, foldForSearch, guideArticlesFor, searchGuide } from './search';
import { GROUP_IDS } from './types';

afterEach(() => {
  cleanup();
  delete (window as { __PELORA_INTERNALS__?: unknown }).__PELORA_INTERNALS__;
  window.localStorage.clear();
});

describe('the assembled guide', () => {
  it('has the same 54 articles in every language, groups in display order', () => {
    const ids = languageList(MODULES.vi).map((article) => article.id);
    expect(ids).toHaveLength(54);
    expect(new Set(ids).size).toBe(54);
    for (const language of LANGUAGES) {
      expect(languageList(MODULES[language]).map((article) => article.id)).toEqual(ids);
    }
    const groups = guideArticles().map((article) => GROUP_IDS.indexOf(article.group));
    expect(groups).toEqual([...groups].sort((a, b) => a - b));
  });

  it('puts the species articles right after the last static fish article', () => {
    const ids = guideArticles().map((article) => article.id);
    const at = ids.indexOf('vung-xac-suat');
    expect(ids.slice(at + 1, at + 9)).toEqual([
      'fish-yellowfin',
      'fish-bigeye',
      'fish-mackerel',
      'fish-small-pelagic',
      'fish-round-scad',
      'fish-coastal-pelagic',
      'fish-pelagic-squid',
      'fish-indian-mackerel',
    ]);
    expect(ids[at + 9]).toBe('radar');
  });

  it('writes every text in every language, none left in another language', () => {
    for (const article of guideArticles()) {
      for (const language of LANGUAGES) {
        expect(article.title[language], `${article.id} ${language}`).not.toBe('');
        expect(article.body[language], `${article.id} ${language}`).not.toBe('');
        if (language !== 'vi')
          expect(article.body[language], `${article.id} ${language}`).not.toBe(article.body.vi);
      }
    }
  });

  it('builds the species body from the model and ends with the short disclaimer', () => {
    const squid = guideArticles().find((article) => article.id === 'fish-pelagic-squid');
    expect(squid?.body.en).toContain(
      '**Found in**: Vietnamese waters / South China Sea, Andaman Sea. **Not found in**: Gulf of Thailand.',
    );
    expect(squid?.body.en).toContain('| Eddies | prefers cold eddies (upwelling) | – | 25 % |');
    expect(squid?.body.en).toContain(
      '- South China Sea squid season: Mar–Jul, 9–16°N, 110–116°E: **+10 points**',
    );
    expect(squid?.body.en.endsWith(MODULES.en.DISCLAIMER_SHORT)).toBe(true);
    expect(squid?.body.th).toContain('**ไม่พบใน**: อ่าวไทย');
    expect(squid?.body.th).not.toContain('อ่าวไทย.');
  });

  it('builds the ocean body with the factor table, species by weight', () => {
    const temperature = guideArticles().find((article) => article.id === 'nhiet-do-nuoc');
    const body = temperature?.body.en ?? '';
    expect(body).toContain('## Colours and units\n- **Unit**: °C');
    expect(body).toContain('| Species | Best range (°C) | Importance |');
    expect(body.indexOf('| Yellowfin tuna | 26–29.5 | 30 % |')).toBeLessThan(
      body.indexOf('| Bigeye tuna | 24–28 | 25 % |'),
    );
  });
});

describe('ranges and months', () => {
  it.each([
    [[3, 4, 5, 6], [[3, 6]]],
    [[11, 12, 1, 2], [[11, 2]]],
    [
      [1, 5, 12],
      [
        [5, 5],
        [12, 1],
      ],
    ],
    [[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12], [[1, 12]]],
  ])('%j → %j', (months, runs) => {
    expect(monthRuns(months)).toEqual(runs);
  });

  it('writes months and ranges in each language', () => {
    expect(formatMonths([11, 12, 1, 2, 6], MODULES.vi.LABELS)).toBe('Tháng 6 và 11–2');
    expect(formatMonths([11, 12, 1, 2, 6], MODULES.en.LABELS)).toBe('Jun and Nov–Feb');
    expect(formatRange([0.08, 0.3], 'vi')).toBe('0,08–0,3');
    expect(formatRange([200, null], 'en')).toBe('≥ 200');
    expect(formatRange([null, 60], 'en')).toBe('≤ 60');
    expect(formatRange([null, null], 'en')).toBe('–');
    expect(formatRange([1000, 2000], 'en')).toBe('1,000–2000');
  });
});

describe('search', () => {
  it('ranks title and keyword hits above body hits', () => {
    const results = searchGuide('chlorophyll');
    const firstBodyOnly = results.findIndex(
      (article) => !`${article.title.en} ${article.keywords}`.toLowerCase().includes('chlorophyll'),
    );
    expect(results[0].title.en.toLowerCase()).toContain('chlorophyll');
    expect(firstBodyOnly).toBeGreaterThan(0);
    for (const article of results.slice(firstBodyOnly)) {
      expect(`${article.title.en} ${article.keywords}`.toLowerCase()).not.toContain('chlorophyll');
    }
  });

  it('folds Vietnamese marks and đ, and needs every word', () => {
    expect(searchGuide('dong chay')[0].id).toBe('dong-chay');
    expect(searchGuide('ĐỘ MẶN PSU')[0].id).toBe('do-man');
    expect(searchGuide('chlorophyll zzqx')).toEqual([]);
    expect(searchGuide('  ')).toHaveLength(54);
  });

  it('keeps Thai vowel marks while folding Latin ones', () => {
    expect(foldForSearch('Đồng ปลาทู')).toBe('dong ปลาทู');
    expect(foldForHandover('Vùng Đánh Bắt')).toBe('vung danh bat');
  });

  it('hands over one language with the search text of all five', () => {
    const list = guideArticlesFor('en');
    expect(list).toHaveLength(54);
    const spots = list.find((article) => article.id === 'so-ngu-truong');
    expect(spots?.title).toBe('Spot book');
    expect(spots?.search).toContain('so ngu truong');
    expect(spots?.search).toContain('spot book');
    expect(spots?.search).not.toContain(spots?.body.slice(0, 30).toLowerCase());
  });
});

describe('hand-over', () => {
  it('sends the language and its articles, and logs a failure', async () => {
    const invoke = vi.fn().mockRejectedValueOnce('assistant lock poisoned').mockResolvedValue(54);
    Object.defineProperty(window, '__PELORA_INTERNALS__', { value: { invoke }, configurable: true });
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    await handOverGuide('th');
    expect(invoke).toHaveBeenCalledWith('assistant_set_guide', {
      language: 'th',
      articles: guideArticlesFor('th'),
    });
    expect(warn).toHaveBeenCalledWith('[assistant] guide not loaded:', 'assistant lock poisoned');
    warn.mockRestore();
  });

  it('does nothing outside the application', async () => {
    await expect(handOverGuide('vi')).resolves.toBeUndefined();
  });
});

describe('the guide dialog', () => {
  beforeEach(() => {
    window.localStorage.setItem('umi_locale', 'en-US');
  });

  function open() {
    const onOpenChange = vi.fn();
    render(
      <LocaleProvider>
        <GuideDialog open onOpenChange={onOpenChange} />
      </LocaleProvider>,
    );
    return onOpenChange;
  }

  it('opens the stored article, or the first when it no longer exists', () => {
    window.localStorage.setItem(LAST_ARTICLE_KEY, 'ais');
    open();
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('AIS: the vessels around you');
    cleanup();
    window.localStorage.setItem(LAST_ARTICLE_KEY, 'gone-article');
    open();
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Getting to know Pelora');
  });

  it('searches, opens the first result with Enter and stores it; Escape clears before it closes', () => {
    const onOpenChange = open();
    const field = screen.getByRole('searchbox');
    expect(document.activeElement).toBe(field);
    fireEvent.change(field, { target: { value: 'zzqx' } });
    expect(screen.getByRole('status').textContent).toBe('No matching articles.');
    fireEvent.change(field, { target: { value: 'dong chay' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Currents');
    expect(window.localStorage.getItem(LAST_ARTICLE_KEY)).toBe('dong-chay');
    fireEvent.keyDown(field, { key: 'Escape' });
    expect((field as HTMLInputElement).value).toBe('');
    expect(onOpenChange).not.toHaveBeenCalled();
    fireEvent.keyDown(field, { key: 'Escape' });
    expect(onOpenChange).toHaveBeenCalledWith(false);
  });

  it('steps to the neighbouring articles; none before the first', () => {
    open();
    expect(screen.queryByText('Previous')).toBeNull();
    fireEvent.click(screen.getByText('Next').closest('button') as HTMLButtonElement);
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Customising the workspace');
    expect(screen.getByText('Previous')).not.toBeNull();
  });
});

describe('pictures', () => {
  it('every figure has its words in five languages and one numbered mark per note', () => {
    const sources = import.meta.glob<string>('./pictures/*.svg', {
      query: '?raw',
      import: 'default',
      eager: true,
    });
    const figures = guideArticles().flatMap((article) =>
      article.figures.map((figure) => ({ article, figure })),
    );
    expect(figures).toHaveLength(23);
    expect(Object.keys(sources)).toHaveLength(23);
    for (const { article, figure } of figures) {
      for (const language of LANGUAGES) {
        expect(figure.alt[language], `${article.id} ${language}`).not.toBe('');
        expect(figure.caption[language], `${article.id} ${language}`).not.toBe('');
        for (const note of figure.notes) expect(note[language], `${article.id} ${language}`).not.toBe('');
      }
      const svg = sources[`./pictures/${article.id}.svg`] ?? '';
      const marks = [...svg.matchAll(/<text [^>]*>(\d+)<\/text>/g)].map((match) => Number(match[1]));
      expect(marks, article.id).toEqual(figure.notes.map((_, index) => index + 1));
    }
  });
});
