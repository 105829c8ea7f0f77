import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  chartDrawn,
  chartPixels,
  chartScript,
  clickOnChart,
  drawPolygon,
  moveChart,
} from '../driver/chart.mjs';
import { startApp, startStandin, waitFor } from '../driver/app.mjs';

// A closed area served by the stand-in as given, its name holding markup.
const MARKUP_NAME = '<b>Ko Kut</b> <img src=x onerror="document.title=1"> reef';
const CLOSED = {
  type: 'Feature',
  geometry: {
    type: 'Polygon',
    coordinates: [
      [
        [101.9, 11.4],
        [102.5, 11.4],
        [102.5, 11.9],
        [101.9, 11.9],
        [101.9, 11.4],
      ],
    ],
  },
  properties: {
    id: 'e2e-ko-kut',
    status: 'active',
    name_en: MARKUP_NAME,
    name_vi: MARKUP_NAME,
    window_start: '2026-02-15',
    window_end: '2026-05-15',
    precision: 'legal_vertices',
    province: 'Trat',
    rules_en: 'No trawling.',
    rules_vi: 'Cấm lưới kéo.',
    legal_source_url: 'ftp://files.pelora.test/ko-kut.pdf',
  },
};

async function chartReady(app) {
  await waitFor(() => chartScript(app, () => !!window.__PELORA_CHART__?.loaded()), 90000, 'the chart');
}

// The bare chart in English, with the markup-named closure served beside the others.
async function chartWithClosures(app) {
  await app.standin.call('POST', '/__standin/closures/extra', { features: [CLOSED] });
  await app.openWorkspace({ bareChart: true });
  await app.chooseLanguage('en-US');
  await chartReady(app);
}

const shown = (app, selector) =>
  app.browser.execute((s) => {
    const node = document.querySelector(s);
    return !!node && !node.closest('[hidden]') && node.getClientRects().length > 0;
  }, selector);

// The zone drawer's current drawing: the area it shows (none without a drawing) and
// whether "Save zone" can be pressed.
const currentDrawing = (app) =>
  app.browser.execute(() => {
    const box = document.querySelector('[data-testid="zone-current"]');
    return {
      area: box?.querySelector('[data-testid="zone-current-area"]')?.textContent ?? null,
      savable: !!box && !box.querySelector('.pl-zone-row button').disabled,
    };
  });

// The area of a ring of [lon, lat] corners, in km², on the page's sphere.
function ringArea(corners) {
  const radius = 6371.0088;
  const rad = Math.PI / 180;
  let sum = 0;
  corners.forEach(([lon1, lat1], i) => {
    const [lon2, lat2] = corners[(i + 1) % corners.length];
    sum += (lon2 - lon1) * rad * (2 + Math.sin(lat1 * rad) + Math.sin(lat2 * rad));
  });
  return Math.abs((sum * radius * radius) / 2);
}

// A clicked corner lands within half a pixel of its place: at zoom 8 the area of a shape
// of these sizes is then within a few per cent of its corners'.
const nearArea = (km2, corners) => Math.abs(km2 - ringArea(corners)) < ringArea(corners) * 0.06;

// Waits until the drawer shows the drawing of `corners`, ready to be saved.
async function waitForDrawing(app, corners, what) {
  let seen = null;
  await waitFor(
    async () => {
      seen = await currentDrawing(app);
      const km2 = Number(seen.area?.match(/([\d.]+) km²$/)?.[1]);
      return nearArea(km2, corners) && seen.savable;
    },
    10000,
    what,
  ).catch(async (error) => {
    await app.screenshot('zones-drawing-failed');
    throw new Error(`${error.message}: ${JSON.stringify(seen)}, drawn ${ringArea(corners).toFixed(1)} km²`);
  });
}

// How many shapes the polygon tool draws on the chart.
const toolShapes = (app) =>
  app.browser.executeAsync((done) => {
    const map = window.__PELORA_CHART__;
    const sources = ['mapbox-gl-draw-cold', 'mapbox-gl-draw-hot'].map((id) => map.getSource(id));
    Promise.all(sources.map((source) => source?.getData() ?? { features: [] })).then((all) =>
      done(
        new Set(
          all
            .flatMap((data) => data.features)
            .filter((feature) => feature.properties.meta === 'feature')
            .map((feature) => feature.properties.id),
        ).size,
      ),
    );
  });

const nameField = 'input[aria-label="Fishing zone name (required)"]';

// Screenshots of the chart as it is, in English and in Vietnamese.
async function screenshotsEnVi(app, name) {
  await chartDrawn(app, 1);
  await app.fontsLoaded();
  await app.screenshot(`${name}-en`);
  await app.chooseLanguage('vi-VN');
  await chartDrawn(app, 1);
  await app.fontsLoaded();
  await app.screenshot(`${name}-vi`);
  await app.chooseLanguage('en-US');
}

test('closures: switched on in the Gulf of Thailand, hatched, and a click pins a popup whose server texts stay text', async () => {
  const app = await startApp({ env: {} });
  try {
    await chartWithClosures(app);
    const toggle = '.pl-fish-rail-closures button[aria-pressed]';
    assert.equal(await app.browser.$(toggle).getAttribute('aria-pressed'), 'false');

    // Moving the centre into the gulf switches the overlay on by itself.
    await moveChart(app, { center: [102.2, 11.65], zoom: 8 });
    await waitFor(
      async () => (await app.browser.$(toggle).getAttribute('aria-pressed')) === 'true',
      10000,
      'the closures toggle to switch itself on',
    );
    await waitFor(
      () =>
        chartScript(app, () => {
          const map = window.__PELORA_CHART__;
          return !!map.getLayer('fishing-closures-fill-active') && map.loaded();
        }),
      30000,
      'the closures layers',
    );
    await moveChart(app, { center: [102.2, 11.65], zoom: 8 });
    const [inside, outside] = await chartPixels(app, [
      [102.31, 11.53],
      [103.3, 11.0],
    ]);
    // The hatch: red strokes over a light red wash, where open sea stays black.
    assert.ok(inside[0] > inside[1] + 10 && inside[0] > 20, `inside ${inside} outside ${outside}`);
    assert.ok(outside[0] < 15, `outside ${outside}`);
    const requests = await app.standinRequests('/api/pelora/closures');
    assert.match(requests.at(-1).target, /status=all/);
    assert.match(requests.at(-1).target, /include_reference=true/);

    await clickOnChart(app, [102.2, 11.65]);
    await app.browser.$('.pl-zone-popup-pinned').waitForExist({ timeout: 10000 });
    const popup = await app.browser.execute(() => {
      const root = document.querySelector('.pl-zone-popup-pinned');
      const item = [...root.querySelectorAll('.pl-zone-item')].find((node) =>
        node.querySelector('.pl-zone-name').textContent.includes('Ko Kut'),
      );
      return {
        name: item.querySelector('.pl-zone-name').textContent,
        markup: root.querySelectorAll('b, img').length,
        rows: [...item.querySelectorAll('dt')].map(
          (dt) => `${dt.textContent}: ${dt.nextSibling.textContent}`,
        ),
        links: item.querySelectorAll('a').length,
        title: document.title,
      };
    });
    assert.equal(popup.name, MARKUP_NAME);
    assert.equal(popup.markup, 0);
    assert.notEqual(popup.title, '1');
    assert.deepEqual(popup.rows.slice(0, 3), [
      'Province: Trat',
      'Applicable dates: 15/02 → 15/05',
      'Fishing restrictions: No trawling.',
    ]);
    // The ftp source is not linked.
    assert.equal(popup.links, 0);
    await app.fontsLoaded();
    await app.screenshot('closures-en');

    await app.chooseLanguage('vi-VN');
    await clickOnChart(app, [102.2, 11.65]);
    await waitFor(
      () =>
        app.browser.execute(() =>
          document.querySelector('.pl-zone-popup-pinned')?.textContent.includes('Tỉnh'),
        ),
      10000,
      'the popup in Vietnamese',
    );
    await app.fontsLoaded();
    await app.screenshot('closures-vi');
  } finally {
    await app.quit();
  }
});

// At sea the closures of another day cannot be had: the areas of an earlier day stay,
// and the warning and the legend say which day they are for, until the link is back; a
// day before any list held shows none, and the legend says none could be loaded.
test('closures: a day whose list cannot be had leaves the areas of an earlier day drawn, named by the warning and the legend, until the link is back', async () => {
  const app = await startApp({ env: {} });
  try {
    await chartWithClosures(app);
    await moveChart(app, { center: [102.2, 11.65], zoom: 8 });
    const drawn = () =>
      chartScript(app, () => {
        const map = window.__PELORA_CHART__;
        return !!map.getLayer('fishing-closures-fill-active') && map.loaded();
      });
    await waitFor(drawn, 30000, 'the closures layers');
    const shownDay = new URL(
      (await app.standinRequests('/api/pelora/closures')).at(-1).target,
      'http://x',
    ).searchParams.get('date');
    // Named by the page's own calendar, as the warning names it.
    const dayName = (tag) =>
      app.browser.execute(
        (day, locale) => {
          const [year, month, date] = day.split('-').map(Number);
          const noon = new Date(year, month - 1, date, 12);
          return new Intl.DateTimeFormat(locale, { weekday: 'short', day: 'numeric', month: 'short' }).format(
            noon,
          );
        },
        shownDay,
        tag,
      );

    // The link goes: every closures request is dropped unanswered.
    await app.standin.call('POST', '/__standin/scenario', {
      rules: [{ method: 'GET', path: '/api/pelora/closures', times: null, drop: true }],
    });
    await app.browser.execute(() =>
      document.querySelector('[data-testid="day-timeline"] [role="slider"]').focus(),
    );
    // The bar's last day: today in the waters, at UTC+7, may already be the computer's
    // tomorrow.
    await app.browser.keys('End');
    const notice = () =>
      app.browser.execute(() =>
        [...document.querySelectorAll('[data-sonner-toast]')].map((toast) => toast.textContent).join('|'),
      );
    await waitFor(
      async () => (await notice()).includes('Showing the areas for'),
      20000,
      'the warning that names the day shown',
    );
    assert.equal(
      await notice(),
      `Could not load fishing closures. Showing the areas for ${await dayName('en-US')}.`,
    );
    assert.ok(await drawn(), 'the closures stay drawn');
    const [inside] = await chartPixels(app, [[102.31, 11.53]]);
    assert.ok(inside[0] > inside[1] + 10 && inside[0] > 20, `inside ${inside}`);
    // The legend names the day too.
    const legendMark = () =>
      app.browser.execute(() => document.querySelector('.pl-closures-legend-day')?.textContent ?? null);
    assert.equal(
      await legendMark(),
      `Showing the list for ${await dayName('en-US')}: statuses as of that day`,
    );
    await app.fontsLoaded();
    await app.screenshot('closures-kept-en');

    await app.chooseLanguage('vi-VN');
    await waitFor(
      async () => (await notice()).startsWith('Không tải được'),
      10000,
      'the warning in Vietnamese',
    );
    assert.equal(
      await notice(),
      `Không tải được vùng cấm khai thác. Đang hiển thị các vùng của ngày ${await dayName('vi-VN')}.`,
    );
    // The warning may be closed; the legend's mark of the day stays.
    await app.browser.execute(() =>
      document.querySelector('[data-sonner-toast] [data-close-button]').click(),
    );
    await waitFor(async () => (await notice()) === '', 10000, 'the warning to close');
    assert.equal(
      await legendMark(),
      `Đang hiển thị danh sách ngày ${await dayName('vi-VN')}: trạng thái tính theo ngày đó`,
    );
    await app.fontsLoaded();
    await app.screenshot('closures-kept-vi');

    // The bar's first day: only a later day's list is held, and none is drawn for it.
    await app.browser.execute(() =>
      document.querySelector('[data-testid="day-timeline"] [role="slider"]').focus(),
    );
    await app.browser.keys('Home');
    await waitFor(
      async () => (await legendMark()) === 'Chưa tải được vùng cấm nào. Ứng dụng vẫn đang thử lại.',
      20000,
      'the legend to say no areas could be loaded',
    );
    assert.ok(!(await drawn()), 'no closures drawn');
    await app.fontsLoaded();
    await app.screenshot('closures-none-vi');
    await app.chooseLanguage('en-US');
    await waitFor(
      async () => (await legendMark()) === 'No areas could be loaded. The app keeps trying.',
      10000,
      'the legend in English',
    );
    await app.fontsLoaded();
    await app.screenshot('closures-none-en');

    // The link is back: the picked day's list comes, and the warning goes.
    await app.standin.call('DELETE', '/__standin/scenario');
    await app.browser.execute(() => window.dispatchEvent(new Event('online')));
    await waitFor(drawn, 20000, 'the closures of the picked day');
    await waitFor(async () => (await notice()) === '', 20000, 'the warning to go');
    const asked = new URL(
      (await app.standinRequests('/api/pelora/closures')).at(-1).target,
      'http://x',
    ).searchParams.get('date');
    assert.notEqual(asked, shownDay);
    assert.equal(await legendMark(), null);
  } finally {
    await app.quit();
  }
});

test('zones: drawn with clicks, drawn again with the tool off and on, saved, drawn after the save, a second beside it in the drawer, saved alone with the first left drawn under its own name, a third beside it until the first is picked, deleted with the trash button and the Delete key, listed after a restart, summarised and archived; the ruler measures three clicks', async () => {
  const standin = await startStandin();
  const env = { PELORA_MAPDATA_URL: standin.url };
  const name = 'Hon Tre bank';
  try {
    const first = await startApp({ backendUrl: standin.url, env });
    try {
      await first.openWorkspace({ bareChart: true });
      await first.chooseLanguage('en-US');
      await chartReady(first);
      // Every button of the chart's tools and zoom can be pressed: none lies under another.
      const covered = await first.browser.execute(() =>
        [...document.querySelectorAll('.svd-map-tool, .maplibregl-ctrl-group button')]
          .filter((button) => {
            const box = button.getBoundingClientRect();
            const top = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
            return !button.contains(top);
          })
          .map((button) => button.getAttribute('title') ?? button.className),
      );
      assert.deepEqual(covered, []);
      // The drawer opens with the tool and covers the chart's right part: the zone is drawn west of the centre.
      await moveChart(first, { center: [109.75, 12.1], zoom: 8 });
      const firstZone = [
        [109.35, 12.0],
        [109.6, 12.0],
        [109.6, 12.25],
        [109.35, 12.25],
      ];
      await drawPolygon(first, firstZone);
      await waitForDrawing(first, firstZone, 'the drawing in the drawer');
      assert.ok(await shown(first, '[data-testid="zone-current-area"]'));
      const area = await first.browser.$('[data-testid="zone-current-area"]').getText();
      assert.match(area, /^Area: \d+\.\d km²$/);

      // The tool off and on again: the second zone is the drawer's, and it is saved.
      const secondZone = [
        [109.4, 12.05],
        [109.55, 12.05],
        [109.55, 12.2],
        [109.4, 12.2],
      ];
      await first.browser.$('.svd-map-tool[title="Turn off Polygon"]').click();
      await drawPolygon(first, secondZone);
      await waitForDrawing(first, secondZone, 'the second zone in the drawer');
      await screenshotsEnVi(first, 'zones-second');
      await first.browser.$(nameField).setValue(name);
      await first.browser.$('button=Save zone').click();
      const listed = (zoneName) =>
        waitFor(
          () =>
            first.browser.execute(
              (n) =>
                [...document.querySelectorAll('.pl-zone-card-name')].some((node) => node.textContent === n),
              zoneName,
            ),
          10000,
          `${zoneName} in the list`,
        );
      // The zones the stand-in was asked to make: name and ring.
      const creates = async () =>
        (await standin.call('GET', `/__standin/requests?path=${encodeURIComponent('/api/v1/fishing-zones')}`))
          .filter((request) => request.method === 'POST')
          .map(({ json }) => ({ name: json.name, ring: json.coordinates.map(({ lng, lat }) => [lng, lat]) }));
      await listed(name);
      await first.fontsLoaded();
      await first.screenshot('zones-en');
      const [created] = await creates();
      assert.equal(created.name, name);
      assert.equal(created.ring.length, 4);
      assert.ok(nearArea(ringArea(created.ring), secondZone), 'the second zone saved');

      // The save of the only shape ends the tool; on again, it draws the next zone. Beside
      // it a second shape drawn with the tool's own button is the drawer's, without the
      // first one's name; saved, it alone leaves the chart, and the first, unsaved, is the
      // drawer's again, with its own name.
      const afterSave = [
        [109.2, 11.85],
        [109.5, 11.85],
        [109.5, 11.97],
        [109.2, 11.97],
      ];
      const beside = [
        [109.3, 12.1],
        [109.45, 12.1],
        [109.45, 12.25],
        [109.3, 12.25],
      ];
      await drawPolygon(first, afterSave);
      await waitForDrawing(first, afterSave, 'the zone drawn after the save');
      const afterSaveName = 'Hon Khoai';
      await first.browser.$(nameField).setValue(afterSaveName);
      await drawPolygon(first, beside, { another: true });
      await waitForDrawing(first, beside, 'the shape drawn with the tool’s button in the drawer');
      assert.equal(await first.browser.$(nameField).getValue(), '');
      const besideName = 'Bai Can reef';
      await first.browser.$(nameField).setValue(besideName);
      await screenshotsEnVi(first, 'zones-another');
      await first.browser.$('button=Save zone').click();
      await listed(besideName);
      await waitForDrawing(first, afterSave, 'the shape drawn before the one saved, in the drawer');
      await waitFor(async () => (await toolShapes(first)) === 1, 10000, 'the one shape left on the chart');
      assert.equal(await first.browser.$(nameField).getValue(), afterSaveName);
      const besideSaved = (await creates()).at(-1);
      assert.equal(besideSaved.name, besideName);
      assert.ok(nearArea(ringArea(besideSaved.ring), beside), 'the shape drawn with the tool’s button saved');
      await screenshotsEnVi(first, 'zones-saved-beside');

      // A third beside the first is the drawer's, until a click on the first.
      const third = [
        [109.1, 12.1],
        [109.25, 12.1],
        [109.25, 12.25],
        [109.1, 12.25],
      ];
      await drawPolygon(first, third, { another: true });
      await waitForDrawing(first, third, 'the third shape in the drawer');
      await clickOnChart(first, [109.35, 11.91]);
      await waitForDrawing(first, afterSave, 'the first shape picked again in the drawer');
      // The first deleted with the trash button: the drawing is the one the tool still holds.
      await first.browser.$('button[title="Delete the selected zone (Delete key)"]').click();
      await waitForDrawing(first, third, 'the shape left after a delete');
      await screenshotsEnVi(first, 'zones-deleted');
      // The last deleted with the Delete key on the chart: no drawing, nothing to save.
      await clickOnChart(first, [109.175, 12.175]);
      await first.browser.execute(() => document.querySelector('.maplibregl-canvas').focus());
      await first.browser.keys('Delete');
      await waitFor(
        async () => {
          const drawing = await currentDrawing(first);
          return drawing.area === null && !drawing.savable;
        },
        10000,
        'no drawing left in the drawer',
      );
      assert.equal(
        await first.browser.$('[data-testid="zone-current"] .pl-zone-muted').getText(),
        'Use the polygon tool on the map to draw a zone.',
      );
      await first.browser.$('.svd-map-tool[title="Turn off Polygon"]').click();

      // The ruler: three clicks, two legs labelled.
      await first.browser.execute(() =>
        document.querySelector('[data-testid="zone-drawer"] .pl-zone-close')?.click(),
      );
      await first.browser.$('.svd-map-tool[title^="Distance ruler"]').click();
      for (const point of [
        [109.5, 11.75],
        [109.8, 11.75],
        [109.8, 11.95],
      ])
        await clickOnChart(first, point);
      let labels = [];
      await waitFor(
        async () => {
          labels = await first.browser.executeAsync((done) => {
            const source = window.__PELORA_CHART__.getSource('ruler');
            if (!source) return done([]);
            source
              .getData()
              .then((data) =>
                done(
                  data.features
                    .filter((f) => f.properties.type === 'segment-label')
                    .map((f) => f.properties.label),
                ),
              );
          });
          return labels.length >= 2;
        },
        15000,
        'the ruler legs',
      );
      assert.equal(labels.length, 2);
      for (const label of labels) assert.match(label, /^\d+\.\d\d km$/);
      await first.screenshot('ruler-en');
    } finally {
      await first.quit();
    }

    const second = await startApp({ backendUrl: standin.url, env });
    try {
      await second.openWorkspace();
      await second.chooseLanguage('vi-VN');
      await chartReady(second);
      await second.browser.$('.svd-map-tool[title="Vùng đánh bắt & trợ lý AI"]').click();
      const card = `//li[contains(@class,"pl-zone-card")][.//strong[text()="${name}"]]`;
      await second.browser.$(card).waitForExist({ timeout: 10000 });
      await second.browser.$(`${card}//button[text()="Tóm tắt"]`).click();
      await second.browser.$('[data-testid="zone-summary"]').waitForExist({ timeout: 30000 });
      const summary = await second.browser.$('[data-testid="zone-summary"]').getText();
      assert.match(summary, /ocean-temp-depth/);
      assert.match(summary, /Thấp nhất \d/);
      await second.fontsLoaded();
      await second.screenshot('zone-summary-vi');
      await second.browser.keys('Escape');
      await second.browser.$(`${card}//button[text()="Xóa"]`).click();
      await second.browser.$('button=Lưu trữ').click();
      await waitFor(async () => !(await second.hasXPath(card)), 10000, 'the archived zone to leave the list');

      // A typed waypoint: refused out of range, then listed and marked on the chart.
      await second.clickTab('navigation');
      const panel = '[data-testid="waypoints-zone"]';
      await second.browser.$(`${panel} input[placeholder="12.2500"]`).setValue('86');
      await second.browser.$(`${panel} input[placeholder="109.5000"]`).setValue('109.5');
      await second.browser.$(`${panel} button[type="submit"]`).click();
      await second.browser.$(`${panel} [role="alert"]`).waitForExist({ timeout: 5000 });
      await second.browser.$(`${panel} input[placeholder="12.2500"]`).setValue('12.25');
      await second.browser.$(`${panel} button[type="submit"]`).click();
      await second.browser.$('[data-testid="waypoint-list"]').waitForExist({ timeout: 5000 });
      const item = await second.browser.execute(() =>
        [...document.querySelectorAll('[data-testid="waypoint-list"] .sv-nav-text > *')].map(
          (n) => n.textContent,
        ),
      );
      // Typed with a point, listed in the page's Vietnamese number form.
      assert.deepEqual(item, ['Điểm 1', '12,25000 · 109,50000']);
      assert.equal(
        await second.browser.execute(() => document.querySelectorAll('.sv-nav-waypoint').length),
        1,
      );
      await second.fontsLoaded();
      await second.screenshot('waypoints-vi');
      await second.chooseLanguage('en-US');
      await second.screenshot('waypoints-en');
      await second.chooseLanguage('vi-VN');
    } finally {
      await second.quit();
    }
  } finally {
    await standin.stop();
  }
});
