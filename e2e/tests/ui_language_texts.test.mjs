// The chart library's own controls, an ocean row whose layer failed and the assistant
// launcher, read in each UI language after a switch in the application bar: no English
// may be left on them outside English.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { isDeepStrictEqual } from 'node:util';

import { waitForChart } from '../driver/chart.mjs';
import { startApp, waitFor } from '../driver/app.mjs';
import { hostJson, setOceanStack } from '../driver/ocean.mjs';

const CASES = [
  {
    tag: 'th-TH',
    zoomIn: 'ซูมเข้า',
    compass: 'ลากเพื่อหมุนแผนที่ คลิกเพื่อหันทิศเหนือขึ้น',
    canvas: 'แผนที่',
    failed: 'อุณหภูมิน้ำ: เชื่อมต่อบริการข้อมูลแผนที่ไม่ได้',
    launcher: 'ผู้ช่วย',
  },
  {
    tag: 'zh-TW',
    zoomIn: '放大',
    compass: '拖曳可旋轉地圖，點一下恢復正北朝上',
    canvas: '地圖',
    failed: '水溫：無法連線到地圖資料服務。',
    launcher: '助理',
  },
  {
    tag: 'en-US',
    zoomIn: 'Zoom in',
    compass: 'Drag to rotate the map, click to turn north up',
    canvas: 'Map',
    failed: 'Water temperature: Cannot reach the map-data service.',
    launcher: 'Assistant',
  },
  {
    tag: 'vi-VN',
    zoomIn: 'Phóng to',
    compass: 'Kéo để xoay bản đồ, bấm để quay về hướng bắc',
    canvas: 'Bản đồ',
    failed: 'Nhiệt độ nước: Không kết nối được máy chủ dữ liệu bản đồ.',
    launcher: 'Trợ lý',
  },
];

let app;

// Tiles asked for over a sea no earlier run has shown, while the link to the host is cut:
// the page keeps no copy that could stand in for them, and the row says the link's words,
// which are the page's own in every language.
const NEVER_SHOWN = [121, 27.5];

before(async () => {
  app = await startApp();
  const base = app.standin.url;
  const catalog = await hostJson(`${base}/api/ocean/catalog`);
  const earliest = catalog.layers.find((layer) => layer.id === 'ocean-temp-depth').times[0];
  await app.openWorkspace();
  await waitForChart(app, 'Pelora offline');
  await app.browser.execute((centre) => {
    window.__PELORA_CHART__.jumpTo({ center: centre, zoom: 7 });
  }, NEVER_SHOWN);
  await hostJson(`${base}/__standin/mapdata/mode`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ mode: 'down' }),
  });
  await setOceanStack(
    app,
    [
      {
        uid: 'failing',
        layerId: 'ocean-temp-depth',
        presentation: 'color',
        visible: true,
        // A fixed range asks the host for no statistics: the tiles are what fails.
        rangeMode: 'manual',
        range: [24, 31],
        zoomValues: false,
      },
    ],
    { time: earliest, depth: 0 },
  );
  await waitFor(
    () =>
      app.browser.execute(
        () => !!document.querySelector('.sv-ocean-row[data-uid="failing"] .sv-ocean-row-warning'),
      ),
    30000,
    'the failed ocean row',
  );
  // Opened, the row says it in its notes as well.
  await (await app.browser.$('.sv-ocean-row[data-uid="failing"] .sv-ocean-row-title')).click();
  // The chart goes back where the controls and the launcher show against the sea.
  await app.browser.execute(() => {
    window.__PELORA_CHART__.jumpTo({ center: [108, 12], zoom: 5 });
  });
});

after(() => app?.quit());

const labels = () =>
  app.browser.execute(() => {
    const label = (selector, attribute = 'aria-label') =>
      document.querySelector(selector)?.getAttribute(attribute);
    return {
      zoomIn: label('.maplibregl-ctrl-zoom-in', 'title'),
      compass: label('.maplibregl-ctrl-compass'),
      canvas: label('.maplibregl-canvas'),
      failed: label('.sv-ocean-row[data-uid="failing"] .sv-ocean-row-warning'),
      note: document.querySelector('.sv-ocean-row[data-uid="failing"] .sv-ocean-note.is-error')?.textContent,
      launcher: document.querySelector('[data-testid="assistant-launcher"]')?.textContent?.trim(),
    };
  });

for (const { tag, ...expected } of CASES) {
  test(`in ${tag} the map controls, a failed ocean row and the assistant launcher speak the language`, async () => {
    await app.chooseLanguage(tag);
    let shown;
    await waitFor(
      async () => {
        shown = await labels();
        return isDeepStrictEqual(shown, { ...expected, note: expected.failed });
      },
      10000,
      `the ${tag} texts (last seen ${JSON.stringify(shown)})`,
    ).catch(() => assert.deepEqual(shown, { ...expected, note: expected.failed }));
    await app.browser.execute(() =>
      document.querySelector('.sv-ocean-row[data-uid="failing"] .sv-ocean-note.is-error')?.scrollIntoView(),
    );
    await app.screenshot(`ui-language-${tag}`);
  });
}
