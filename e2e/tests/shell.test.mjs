import assert from 'node:assert/strict';
import { chmodSync, existsSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { startApp, waitFor } from '../driver/app.mjs';

const TABS = {
  'vi-VN': ['Bản đồ', 'AIS', 'Điều hướng', 'Hướng dẫn', 'Cấu hình'],
  'en-US': ['Maps', 'AIS', 'Navigation', 'Guide', 'Settings'],
  'th-TH': ['แผนที่', 'AIS', 'การนำทาง', 'คู่มือ', 'ตั้งค่า'],
  'zh-CN': ['地图', 'AIS', '导航', '使用指南', '设置'],
  'zh-TW': ['地圖', 'AIS', '導航', '使用指南', '設定'],
};

async function withApp(run) {
  const app = await startApp();
  try {
    await app.openWorkspace();
    await run(app);
  } finally {
    await app.quit();
  }
}

const shown = (app, selector) => app.browser.execute((s) => !!document.querySelector(s), selector);

test('the tabs switch the workspace between its panels', async () => {
  await withApp(async (app) => {
    await app.chooseLanguage('en-US');
    assert.equal((await app.tabs()).active, 'map');

    await app.clickTab('navigation');
    assert.equal((await app.tabs()).active, 'navigation');
    assert.equal(await shown(app, '[data-testid="waypoints-zone"]'), true);

    await app.clickTab('ais');
    assert.equal((await app.tabs()).active, 'ais');
    assert.equal(await shown(app, '[data-testid="waypoints-zone"]'), false);
    assert.equal(await shown(app, '[data-testid="ais-zone"]'), true);

    await app.clickTab('settings');
    await app.browser.$('[data-testid="customise-overlay"]').waitForDisplayed({ timeout: 5000 });
    assert.equal((await app.tabs()).active, 'settings');
    await app.browser.keys('Escape');
    await waitFor(
      async () => !(await shown(app, '[data-testid="customise-overlay"]')),
      5000,
      'the overlay to close',
    );
    assert.equal((await app.tabs()).active, 'map');

    await app.browser.keys('F1');
    await app.browser.$('[data-testid="guide-dialog"]').waitForDisplayed({ timeout: 5000 });
    assert.equal((await app.tabs()).active, 'guide');
    await app.browser.keys('F1');
    await waitFor(
      async () => !(await shown(app, '[data-testid="guide-dialog"]')),
      5000,
      'the guide to close',
    );
    assert.equal((await app.tabs()).active, 'map');
  });
});

test('the language switch changes the app bar in all five languages, and the choice survives a restart', async () => {
  const first = await startApp();
  try {
    await first.openWorkspace();
    for (const [tag, names] of Object.entries(TABS)) {
      await first.chooseLanguage(tag);
      assert.deepEqual((await first.tabs()).names, names, tag);
      assert.equal(await first.readStorage('umi_locale'), tag);
    }
    await first.chooseLanguage('th-TH');
    await first.quitFromPage();
  } finally {
    await first.quit();
  }

  await withApp(async (second) => {
    assert.equal(await second.shownLanguage(), 'th-TH');
    assert.deepEqual((await second.tabs()).names, TABS['th-TH']);
  });
});

test('links never take the page off its origin; the maker’s https pages open in the browser', async () => {
  // A stand-in browser: records what it was asked to open.
  const bin = mkdtempSync(path.join(tmpdir(), 'pelora-opener-'));
  const opened = path.join(bin, 'opened.txt');
  writeFileSync(path.join(bin, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`);
  chmodSync(path.join(bin, 'xdg-open'), 0o755);
  const previousPath = process.env.PATH;
  process.env.PATH = `${bin}:${previousPath}`;
  try {
    await withApp(async (app) => {
      // Clicks are decided in order: once the browser has been asked for the maker's two
      // pages, the foreign links before them were decided too, and the list shows whether
      // any of them was handed on; a page that left its origin has no map to click in.
      for (const [href, target] of [
        ['https://www.openstreetmap.example/copyright', '_blank'],
        ['https://tiles.example.org/', ''],
        ['http://127.0.0.1:9/', ''],
      ]) {
        await app.clickMapLink(href, { target });
      }
      await app.clickMapLink('https://solvane.example/help', { target: '_blank' });
      await app.clickMapLink('https://www.solvane.example/guide');
      await waitFor(
        () => existsSync(opened) && readFileSync(opened, 'utf8').split('\n').filter(Boolean).length >= 2,
        10000,
        'the browser to be asked twice',
      );
      assert.deepEqual(readFileSync(opened, 'utf8').split('\n').filter(Boolean), [
        'https://solvane.example/help',
        'https://www.solvane.example/guide',
      ]);
      assert.equal(await app.browser.getUrl(), 'pelora://localhost/');
      assert.equal(await shown(app, '.sv-tabs'), true);
    });
  } finally {
    process.env.PATH = previousPath;
  }
});
