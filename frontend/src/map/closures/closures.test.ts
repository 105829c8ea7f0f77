import { describe, expect, it } from 'vitest';

import { buildClosurePopup } from './closurePopup';
import { closureDate, orderClosures, watersToday, sourceLinks, type Properties } from './closureModel';
import { FISHERS_ZONE, inTimeZone } from '../testing/timeZone';
import { closureTextOf } from './closureTexts';
import { closuresAutoState, type ClosuresState } from './closuresStore';

const en = closureTextOf('en');

inTimeZone(FISHERS_ZONE);

describe('the closures day', () => {
  it.each([
    ['a plain map day is sent unchanged', '2025-05-10', '2031-01-01T00:00:00Z', '2025-05-10'],
    [
      'no map date at 20:00 UTC asks for the next day at UTC+7',
      undefined,
      '2026-03-01T20:00:00Z',
      '2026-03-02',
    ],
    ['no map date at 16:59 UTC is still today at UTC+7', undefined, '2026-03-01T16:59:00Z', '2026-03-01'],
    [
      'a map time is the day the timeline shows',
      '2026-06-30T18:30:00.000Z',
      '2020-01-01T00:00:00Z',
      '2026-07-01',
    ],
    ['a time that does not parse falls back to now', 'soon', '2026-12-31T23:00:00Z', '2027-01-01'],
  ])('%s', (_, timestamp, now, expected) => {
    expect(closureDate(timestamp, watersToday(new Date(now)))).toBe(expected);
  });
});

describe('picking', () => {
  it('keeps one closure per id, in status order and then by id', () => {
    const picked = orderClosures([
      { properties: { id: 'b', status: 'inactive' } },
      { properties: { id: 'z', status: 'active' } },
      { properties: { id: 'a', status: 'protected' } },
      { properties: { id: 'z', status: 'active' } },
      { properties: { id: 'c', status: 'upcoming' } },
      { properties: { id: 'a2', status: 'active' } },
    ]);
    expect(picked.map((p) => p.id)).toEqual(['a2', 'z', 'c', 'a', 'b']);
  });
});

describe('the toggle', () => {
  const state = (patch: Partial<ClosuresState>): ClosuresState => ({
    on: false,
    userChose: false,
    lists: {},
    asked: null,
    failed: false,
    ...patch,
  });

  it('switches itself on in Thai waters until the user has clicked, and never off', () => {
    expect(closuresAutoState(state({}), 'gulf_of_thailand')).toEqual({ on: true });
    expect(closuresAutoState(state({}), 'andaman')).toEqual({ on: true });
    expect(closuresAutoState(state({}), 'vn_scs')).toBeNull();
    expect(closuresAutoState(state({ userChose: true }), 'gulf_of_thailand')).toBeNull();
    expect(closuresAutoState(state({ on: true }), 'vn_scs')).toBeNull();
  });
});

function popup(closures: Properties[], form: 'preview' | 'details', language: 'en' | 'vi' = 'en') {
  return buildClosurePopup(closures, form, language, closureTextOf(language));
}

describe('the popup', () => {
  const active: Properties = {
    id: 'th-gulf-central',
    status: 'active',
    name_en: 'Central Gulf of Thailand closure',
    name_vi: 'Vùng đóng cửa vịnh Thái Lan',
    window_start: '2026-02-15',
    window_end: '2026-05-15',
    start_month_day: '02-15',
    end_month_day: '05-15',
    precision: 'legal_vertices',
    confidence: 'high',
    province: 'Chumphon',
  };
  const inactive: Properties = {
    id: 'a-inactive',
    status: 'inactive',
    name_en: 'Old ground',
    precision: 'approximate',
  };

  it('previews the first of two overlapping areas with the hint for both', () => {
    const element = popup(orderClosures([{ properties: inactive }, { properties: active }]), 'preview');
    expect(element.querySelectorAll('.pl-zone-item')).toHaveLength(1);
    expect(element.querySelector('.pl-zone-name')?.textContent).toBe('Central Gulf of Thailand closure');
    expect(element.querySelector('.pl-zone-status')?.textContent).toBe(
      'Within the listed restriction period · through 15/05',
    );
    expect(element.querySelector('.pl-zone-overlaps')?.textContent).toBe('Select to view all 2 areas here');
  });

  it('shows details with period, dates and boundary rows and the disclaimer', () => {
    const element = popup([active], 'details');
    const rows = [...element.querySelectorAll('dt')].map(
      (dt) => `${dt.textContent}=${dt.nextSibling?.textContent}`,
    );
    expect(rows).toEqual([
      'Province=Chumphon',
      'Period=15/02 → 15/05 (every year)',
      'Applicable dates=15/02 → 15/05',
      'Boundary=Boundary from legal coordinates',
      'Confidence=high',
    ]);
    expect(element.querySelector('.pl-zone-disclaimer')).not.toBeNull();
    expect(element.querySelector('.pl-zone-overlaps')).toBeNull();
  });

  it('marks an official centre point and gives it no boundary row', () => {
    const centre = { id: 'c', status: 'upcoming', precision: 'official_center', window_start: '2027-02-15' };
    const preview = popup([centre], 'preview');
    expect(preview.querySelector('.pl-zone-note')?.textContent).toBe(
      'Official center point. Boundary unavailable.',
    );
    expect(preview.querySelector('.pl-zone-status')?.textContent).toBe(
      'Restriction period approaching · from 15/02',
    );
    const details = popup([centre], 'details');
    expect([...details.querySelectorAll('dt')].map((dt) => dt.textContent)).not.toContain('Boundary');
  });

  it('links only http and https sources, reads amendment lists given as JSON text', () => {
    const props: Properties = {
      id: 'k',
      status: 'active',
      legal_source_url: 'ftp://files.example.test/rules.pdf',
      legal_amendment_urls: JSON.stringify([
        'https://legal.example.test/a1',
        'javascript:alert(1)',
        'http://x.test/3',
      ]),
      legal_amendment_labels: JSON.stringify([' 2025 ', 'script']),
    };
    expect(sourceLinks(props)).toEqual([
      { url: 'https://legal.example.test/a1', amendment: 1, label: '2025' },
      { url: 'http://x.test/3', amendment: 3, label: '' },
    ]);
    const links = [...popup([props], 'details').querySelectorAll('a')];
    expect(links.map((a) => [a.textContent, a.getAttribute('href')])).toEqual([
      ['Amendment 1 (2025)', 'https://legal.example.test/a1'],
      ['Amendment 3', 'http://x.test/3'],
    ]);
    for (const a of links) {
      expect(a.hasAttribute('data-fishing-zone-source')).toBe(true);
      expect(a.rel).toBe('noopener noreferrer');
    }
    const withSource = popup([{ ...props, legal_source_url: 'https://legal.example.test/doc' }], 'details');
    expect(withSource.querySelector('a')?.textContent).toBe('Open source document');
  });

  it('shows texts from the server as text, never as markup', () => {
    const element = popup(
      [{ id: 'm', status: 'active', name_en: '<img src=x onerror=alert(1)><b>Bay</b>' }],
      'details',
    );
    expect(element.querySelector('img, b')).toBeNull();
    expect(element.querySelector('.pl-zone-name')?.textContent).toBe(
      '<img src=x onerror=alert(1)><b>Bay</b>',
    );
  });

  it('reads flags given as text, notes the coastline, the transitional list and 30/02', () => {
    const props: Properties = {
      id: 'kg',
      status: 'active',
      name_vi: 'Vùng cấm ven bờ Kiên Giang',
      precision: 'legal_vertices',
      coastline_derived: 'true',
      transitional: true,
      february_end_unresolved: 'true',
      season_periods: '15/12 – 30/02',
    };
    const preview = popup([props], 'preview', 'vi');
    expect([...preview.querySelectorAll('.pl-zone-note')].map((n) => n.textContent)).toEqual([
      closureTextOf('vi')('reference.coastline'),
      closureTextOf('vi')('reference.transitional'),
    ]);
    const details = popup([props], 'details', 'vi');
    expect(details.textContent).toContain('15/12 – 30/02');
    expect(details.textContent).toContain(closureTextOf('vi')('reference.february'));
    expect(en('reference.overlap', { count: 3 })).toBe('Select to view all 3 areas here');
  });
});
