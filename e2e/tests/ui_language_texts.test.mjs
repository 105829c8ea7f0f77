// The chart library's own controls, an ocean row whose layer failed and the assistant
// launcher, read in each UI language after a switch in the application bar: no English
// may be left on them outside English.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { waitForChart } from '../driver/chart.mjs';
import { startApp, waitFor } from '../driver/app.mjs';
import { setOceanStack } from '../driver/ocean.mjs';

const CASES = [
  {
    tag: 'th-TH',
    zoomIn: 'ซูมเข้า',
    compass: 'ลากเพื่อหมุนแผนที่ คลิกเพื่อหันทิศเหนือขึ้น',
    canvas: 'แผนที่',
    failed: 'ชั้นข้อมูลมหาสมุทร “ocean-gone” ไม่อยู่ในรายการข้อมูล',
    launcher: 'ผู้ช่วย',
  },
  {
    tag: 'zh-TW',
    zoomIn: '放大',
    compass: '拖曳可旋轉地圖，點一下恢復正北朝上',
    canvas: '地圖',
    failed: '海洋圖層「ocean-gone」不在資料目錄中',
    launcher: '助理',
  },
  {
    tag: 'en-US',
    zoomIn: 'Zoom in',
    compass: 'Drag to rotate the map, click to turn north up',
    canvas: 'Map',
    failed: 'The ocean layer “ocean-gone” is not in the catalog',
    launcher: 'Assistant',
  },
  {
    tag: 'vi-VN',
    zoomIn: 'Phóng to',
    compass: 'Kéo để xoay bản đồ, bấm để quay về hướng bắc',
    canvas: 'Bản đồ',
    failed: 'Lớp hải dương “ocean-gone” không có trong danh mục',
    launcher: 'Trợ lý',
  },
];

let app;

before(async () => {
  app = await startApp();
  await app.openWorkspace();
  await waitForChart(app, 'Pelora offline');
  // A layer the catalogue does not know, beside one it draws.
  await setOceanStack(
    app,
    [
      { uid: 'gone', layerId: 'ocean-gone', presentation: 'color' },
      { uid: 'sst', layerId: 'ocean-temp-depth', presentation: 'color' },
    ],
    { depth: 0 },
  );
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
      failed: label('.sv-ocean-row[data-uid="gone"] .sv-ocean-row-warning'),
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
        return JSON.stringify(shown) === JSON.stringify(expected);
      },
      10000,
      `the ${tag} texts (last seen ${JSON.stringify(shown)})`,
    ).catch(() => assert.deepEqual(shown, expected));
    await app.screenshot(`ui-language-${tag}`);
  });
}
