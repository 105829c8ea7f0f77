import assert from 'node:assert/strict';
import { test } from 'node:test';

import { startApp, waitFor } from '../driver/app.mjs';

// The maker's announcements in the real window: fetched by the page from the stand-in,
// shown above the chart in the UI language, one closed for good, one that cannot be.
const ITEMS = [
  {
    id: 'storm-3',
    level: 'warning',
    title_vi: 'Bão số 3 đang vào Vịnh Bắc Bộ',
    title_en: 'Storm no. 3 is entering the Gulf of Tonkin',
    body_vi: 'Tàu thuyền trong vùng nguy hiểm hãy vào nơi trú ẩn trước 18 giờ hôm nay.',
    body_en: 'Boats in the danger zone should reach shelter before 18:00 today.',
  },
  {
    id: 'closure-2027',
    level: 'info',
    dismissible: false,
    title_vi: 'Lịch cấm khai thác năm 2027 đã được cập nhật',
    title_en: 'The 2027 fishing closures are on the chart',
  },
  { id: 'old', level: 'critical', title_vi: 'Đã hết hạn', ends_at: '2020-01-01T00:00:00Z' },
];

function banner(app) {
  return app.browser.execute(() =>
    [
      ...document.querySelectorAll(
        '[data-announcements] [role="alert"], [data-announcements] [role="status"]',
      ),
    ].map((box) => ({
      text: box.innerText.replace(/\s+/g, ' ').trim(),
      closable: !!box.querySelector('button'),
    })),
  );
}

test('announcements above the chart, in the UI language, closed for good unless they may not be', async () => {
  const app = await startApp();
  try {
    await app.standin.call('POST', '/__standin/announcements', { items: ITEMS });
    await app.openPage();
    await app.writeStorage('umi_locale', 'en-US');
    await app.openWorkspace();
    const shown = await waitFor(
      async () => {
        const boxes = await banner(app);
        return boxes.length ? boxes : null;
      },
      15000,
      'the announcements',
    );
    assert.deepEqual(shown, [
      {
        text: 'Storm no. 3 is entering the Gulf of Tonkin Boats in the danger zone should reach shelter before 18:00 today.',
        closable: true,
      },
      { text: 'The 2027 fishing closures are on the chart', closable: false },
    ]);
    await app.screenshot('announcements-en-US');

    await app.browser.execute(() => document.querySelector('[data-announcements] button').click());
    assert.equal((await banner(app)).length, 1);
    assert.equal(await app.readStorage('pelora.desktop.dismissedAnnouncements'), '["storm-3"]');

    await app.writeStorage('umi_locale', 'vi-VN');
    await app.openPage();
    const after = await waitFor(
      async () => {
        const boxes = await banner(app);
        return boxes.length ? boxes : null;
      },
      15000,
      'the announcements in Vietnamese',
    );
    assert.deepEqual(after, [{ text: 'Lịch cấm khai thác năm 2027 đã được cập nhật', closable: false }]);
    await app.screenshot('announcements-vi-VN');
  } finally {
    await app.quit();
  }
});
