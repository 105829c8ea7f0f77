import { afterEach, describe, expect, it } from 'vitest';

import { localShortDate, WeatherTranslator } from './weatherTranslation';

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

afterEach(() => {
  document.body.innerHTML = '';
});

function fixture(): HTMLElement {
  document.body.innerHTML = `
    <div id="map">
      <button title="Go to my location" aria-label="Turn on Ruler"><span>Winds</span></button>
      <h4>WIND</h4>
      <span class="long">${'Winds '.repeat(11)}</span>
      <div class="sv-ocean-panel"><span>Winds</span></div>
      <input value="Winds" />
    </div>`;
  return document.getElementById('map')!;
}

describe('weather control translation', () => {
  it('translates in place, restores English and translates again', () => {
    const map = fixture();
    const translator = new WeatherTranslator(map, 'en');
    translator.start();
    const button = map.querySelector('button')!;
    expect(button.textContent).toBe('Winds');

    translator.setLanguage('th');
    expect(button.getAttribute('title')).toBe('ไปยังตำแหน่งของฉัน');
    expect(button.getAttribute('aria-label')).toBe('เปิดไม้บรรทัดวัดระยะ');
    expect(button.textContent).toBe('ลม');
    expect(map.querySelector('h4')!.textContent).toBe('ลม');
    // Long texts and the page's own areas stay as they are.
    expect(map.querySelector('.long')!.textContent).toContain('Winds');
    expect(map.querySelector('.sv-ocean-panel')!.textContent).toBe('Winds');

    translator.setLanguage('en');
    expect(button.getAttribute('title')).toBe('Go to my location');
    expect(button.textContent).toBe('Winds');

    translator.setLanguage('zh-TW');
    expect(button.textContent).toBe('風');
    translator.stop();
    expect(button.textContent).toBe('Winds');
  });

  it('translates what the controls add later, and a rewrite of the same English only once', async () => {
    const map = fixture();
    const translator = new WeatherTranslator(map, 'vi');
    translator.start();
    const added = document.createElement('span');
    added.textContent = 'Satellite';
    map.appendChild(added);
    await flush();
    expect(added.textContent).toBe('Vệ tinh');

    const text = added.firstChild as Text;
    text.data = 'Satellite';
    await flush();
    expect(added.textContent).toBe('Vệ tinh');

    map.querySelector('button')!.setAttribute('title', 'Hide Data Inspector');
    await flush();
    expect(map.querySelector('button')!.getAttribute('title')).toBe('Ẩn số liệu tại điểm');

    translator.setLanguage('en');
    expect(added.textContent).toBe('Satellite');
    expect(map.querySelector('button')!.getAttribute('title')).toBe('Hide Data Inspector');
    translator.stop();
  });
});

describe('short English dates', () => {
  const now = new Date(2026, 11, 13);
  it.each([
    ['Mon, Jan 5, 3:00 pm', 'vi', 2027, 0, 5, true],
    ['Sat, Dec 12', 'th', 2026, 11, 12, false],
    ['Tue, Jun 30, 11:05 am', 'zh-CN', 2026, 5, 30, true],
  ] as const)('%s', (text, language, year, month, day, withTime) => {
    const expected = new Intl.DateTimeFormat({ vi: 'vi-VN', th: 'th-TH', 'zh-CN': 'zh-CN' }[language], {
      weekday: 'short',
      day: 'numeric',
      month: 'short',
      ...(withTime ? { hour: '2-digit', minute: '2-digit', hourCycle: 'h23' as const } : {}),
    }).format(
      new Date(
        year,
        month,
        day,
        withTime ? (text.includes('pm') ? 15 : 11) : 0,
        withTime ? (text.includes('pm') ? 0 : 5) : 0,
      ),
    );
    expect(localShortDate(text, language, now)).toBe(expected);
  });

  it.each(['Monday, Jan 5', 'Mon Jan 5', 'Mon, Feb 30', 'Jan 5'])('leaves %s alone', (text) => {
    expect(localShortDate(text, 'vi', now)).toBeNull();
  });
});
