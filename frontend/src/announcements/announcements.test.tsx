import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { LocaleProvider } from '../i18n/LocaleProvider';
import { AnnouncementsBanner } from './AnnouncementsBanner';
import {
  dismissAnnouncement,
  DISMISSED_STORAGE_KEY,
  readAnnouncements,
  readDismissed,
  shownAnnouncements,
} from './announcements';

const NOW = Date.parse('2026-12-13T08:00:00Z');
const HOUR = 3600 * 1000;

describe('reading the answer', () => {
  it.each<[string, unknown, string[]]>([
    ['a list in result', { result: [{ id: 1, title_vi: 'A' }] }, ['1']],
    ['items in result', { result: { items: [{ id: 'x', titleVi: 'B' }] } }, ['x']],
    ['no list', { result: { id: 1 } }, []],
    ['not an object', 'hello', []],
    [
      'items without id, or with a blank Vietnamese title',
      {
        result: [
          { title_vi: 'A' },
          { id: null, title_vi: 'A' },
          { id: 2, title_vi: '  ' },
          { id: 3, title_en: 'Only English' },
        ],
      },
      [],
    ],
    [
      'started, not started, ended, ending later',
      {
        result: [
          { id: 'a', title_vi: 'A', starts_at: new Date(NOW - HOUR).toISOString() },
          { id: 'b', title_vi: 'B', startsAt: NOW + HOUR },
          { id: 'c', title_vi: 'C', ends_at: new Date(NOW).toISOString() },
          { id: 'd', title_vi: 'D', endsAt: new Date(NOW + HOUR).toISOString() },
        ],
      },
      ['a', 'd'],
    ],
  ])('%s', (_, body, ids) => {
    expect(readAnnouncements(body, NOW).map((a) => a.id)).toEqual(ids);
  });

  it('reads level, dismissible and the texts of each language with their fallbacks', () => {
    const [only, full] = readAnnouncements(
      {
        result: [
          { id: 1, level: 'urgent', dismissible: 'no', title_vi: ' Bão số 3 ', body_vi: 'Vào bờ trú ẩn.' },
          {
            id: 2,
            level: 'critical',
            dismissible: false,
            titleVi: 'V',
            title_en: 'E',
            titleTh: 'T',
            title_zh: 'Z',
            title_zh_hant: 'H',
          },
        ],
      },
      NOW,
    );
    expect(only).toMatchObject({ level: 'info', dismissible: true, endsAt: null });
    expect(only.title).toEqual({ vi: 'Bão số 3', en: 'Bão số 3', th: 'Bão số 3', 'zh-CN': '', 'zh-TW': '' });
    expect(only.body.en).toBe('Vào bờ trú ẩn.');
    expect(full).toMatchObject({ level: 'critical', dismissible: false });
    expect(full.title).toEqual({ vi: 'V', en: 'E', th: 'T', 'zh-CN': 'Z', 'zh-TW': 'H' });
  });
});

describe('dismissing', () => {
  beforeEach(() => window.localStorage.clear());

  it('moves the id to the end and keeps the last 100', () => {
    for (let i = 0; i < 100; i++) dismissAnnouncement(`n${i}`);
    dismissAnnouncement('n0');
    const list = dismissAnnouncement('new');
    expect(list).toHaveLength(100);
    expect(list.slice(-2)).toEqual(['n0', 'new']);
    expect(list).not.toContain('n1');
    expect(readDismissed()).toEqual(list);
  });

  it('reads unreadable storage as nothing dismissed', () => {
    window.localStorage.setItem(DISMISSED_STORAGE_KEY, '{not json');
    expect(readDismissed()).toEqual([]);
    window.localStorage.setItem(DISMISSED_STORAGE_KEY, '["a", 3, null]');
    expect(readDismissed()).toEqual(['a']);
  });

  it('never hides one that cannot be dismissed, and hides ended ones', () => {
    const list = readAnnouncements(
      {
        result: [
          { id: 'keep', title_vi: 'K', dismissible: false },
          { id: 'gone', title_vi: 'G' },
          { id: 'ends', title_vi: 'E', ends_at: NOW + HOUR },
        ],
      },
      NOW,
    );
    expect(shownAnnouncements(list, ['keep', 'gone'], NOW).map((a) => a.id)).toEqual(['keep', 'ends']);
    expect(shownAnnouncements(list, [], NOW + HOUR).map((a) => a.id)).toEqual(['keep', 'gone']);
  });
});

describe('the banner', () => {
  let answer: () => Promise<Response>;
  const fetchMock = vi.fn((url: string, init?: RequestInit) => {
    void url;
    void init;
    return answer();
  });

  beforeEach(() => {
    window.localStorage.clear();
    window.localStorage.setItem('umi_locale', 'zh-CN');
    vi.stubGlobal('fetch', fetchMock);
    fetchMock.mockClear();
  });
  afterEach(() => {
    cleanup();
    vi.unstubAllGlobals();
  });

  const json =
    (body: unknown, status = 200) =>
    () =>
      Promise.resolve(new Response(JSON.stringify(body), { status }));

  it('shows the current ones in the UI language, dismisses for good, and keeps the list when a fetch fails', async () => {
    answer = json({
      result: [
        { id: 'storm', level: 'warning', title_vi: 'Bão số 3', title_en: 'Storm no. 3', body_vi: 'Vào bờ.' },
        { id: 'law', level: 'critical', dismissible: false, title_vi: 'Luật mới', title_zh_cn: '新规定' },
      ],
    });
    render(
      <LocaleProvider>
        <AnnouncementsBanner />
      </LocaleProvider>,
    );
    // No Chinese title: the English one, then the Vietnamese.
    await screen.findByText('Storm no. 3');
    expect(screen.getByText('新规定')).toBeTruthy();
    expect(screen.getByText('Vào bờ.')).toBeTruthy();
    const [url, init] = fetchMock.mock.calls[0];
    expect(url).toMatch(/\/api\/v1\/announcements\?client=desktop$/);
    expect(init?.headers).toEqual({ Accept: 'application/json' });

    const region = screen.getByRole('region', { name: 'Solvane Pelora' });
    const closes = region.querySelectorAll('button');
    expect(closes).toHaveLength(1);
    fireEvent.click(closes[0]);
    expect(screen.queryByText('Storm no. 3')).toBeNull();
    expect(readDismissed()).toEqual(['storm']);

    answer = json({ message: 'down' }, 503);
    await act(async () => {
      window.dispatchEvent(new Event('online'));
      await Promise.resolve();
    });
    expect(fetchMock).toHaveBeenCalledTimes(2);
    expect(screen.getByText('新规定')).toBeTruthy();
  });
});
