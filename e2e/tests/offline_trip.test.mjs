// A trip downloaded through its dialog as a user does, then the map-data host gone and the
// application started again: the colour layer still draws the stored sea and the cursor
// readout's question is answered from the stored tiles. Also: the web view keeps as much
// as the offline cache may hold.
import assert from 'node:assert/strict';
import { after, test } from 'node:test';

import { chartPixels, sampleCentre, waitForChart } from '../driver/chart.mjs';
import { startApp, waitFor } from '../driver/app.mjs';
import { importPageModule } from '../driver/page_module.mjs';

// Open sea east of Vietnam, clear of labels and coasts.
const SEA = [110, 9];
const ZOOM = 5;
const MIB = 1024 * 1024;

let app;

after(async () => {
  if (app) await app.quit();
});

function localToday() {
  const now = new Date();
  const pad = (n) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

async function hostJson(url) {
  const response = await fetch(url);
  assert.equal(response.status, 200, `${url}: ${await response.clone().text()}`);
  return response.json();
}

async function showSea(stack, view) {
  await waitForChart(app, 'Pelora offline');
  await app.browser.execute(
    (centre, zoom, layers, v) => {
      window.__PELORA_CHART__.jumpTo({ center: centre, zoom });
      window.__PELORA_OCEAN__.setView(v);
      window.__PELORA_OCEAN__.setStack(layers);
    },
    [110, 10],
    ZOOM,
    stack,
    view,
  );
}

// The colour at the point once it shows `expected` (tiles fade in).
function waitForColour(point, expected, what) {
  return waitFor(
    async () => {
      const [pixel] = await chartPixels(app, [point]);
      return pixel.every((c, i) => Math.abs(c - expected[i]) <= 3) ? pixel : null;
    },
    30000,
    what,
  );
}

async function inDialog(text) {
  const dialog = await app.browser.$('[data-testid="trip-dialog"]');
  return dialog.$(`button=${text}`);
}

test('a trip downloaded in port still draws and answers at sea after a restart', async () => {
  app = await startApp();
  const base = app.standin.url;
  const catalog = await hostJson(`${base}/api/ocean/catalog`);
  const spec = catalog.layers.find((l) => l.id === 'ocean-temp-depth');
  const palette = catalog.palettes.find((p) => p.id === spec.defaultPalette);
  const [lo, hi] = spec.defaultRange;
  const day = localToday();
  assert.ok(spec.times.includes(day), `the host has data for ${day}`);
  const stack = [
    {
      uid: 'sst',
      layerId: 'ocean-temp-depth',
      presentation: 'color',
      visible: true,
      opacity: 1,
      rangeMode: 'manual',
      range: [lo, hi],
      zoomValues: false,
    },
  ];
  const view = { time: day, depth: 0 };

  // 256-pixel tiles: the tile zoom is the map's zoom + 1.
  const sea = sampleCentre(SEA, ZOOM + 1);
  const host = await hostJson(
    `${base}/api/ocean/point?lat=${sea[1]}&lon=${sea[0]}&layers=ocean-temp-depth&time=${day}&depth=0`,
  );
  const value = host.values['ocean-temp-depth'].value;
  const { makeColourRamp } = await importPageModule('src/map/ocean/colourScales.ts');
  const [r, g, b] = makeColourRamp({ stops: palette.stops, t0: lo, t1: hi }).colour(value);
  const expected = [Math.round(r), Math.round(g), Math.round(b), 255];

  // In port: the layer on, the dialog opened from the Ocean panel, today only.
  await app.openWorkspace();
  await app.chooseLanguage('en-US');
  await showSea(stack, view);
  await waitForColour(sea, expected, 'the temperature online');
  // The Ocean panel sits in the right zone's layers tab.
  await app.browser.$('[data-right-tab="layers"]').click();
  await app.browser.$('[data-testid="trip-download-open"]').click();
  await app.browser.$('[data-testid="trip-dialog"]').waitForDisplayed({ timeout: 10000 });
  const layers = await app.browser.$$('[data-trip-layer]');
  assert.equal(layers.length, 1);
  await (await inDialog('Today')).click();
  await app.fontsLoaded();
  await app.screenshot('offline-trip-dialog-en');
  await app.browser.$('[data-trip-start]').click();
  await waitFor(
    () =>
      app.browser.execute(() => {
        const stored = Number(document.querySelector('[data-trip-stored]')?.getAttribute('data-trip-stored'));
        const busy = document.querySelector('[data-trip-start]')?.getAttribute('aria-busy') === 'true';
        const notice = document.body.textContent.includes('for the trip');
        return stored > 0 && !busy && notice;
      }),
    120000,
    'the trip download to finish',
  );
  const storedText = await app.browser.$('[data-trip-stored]').getText();
  assert.match(storedText, /^On this computer: [\d.]+ MB · last download \d\d\/\d\d, \d\d:\d\d$/);
  // The dialog again in Vietnamese, with what is stored now.
  await (await inDialog('Close')).click();
  await app.browser.$('[data-testid="trip-dialog"]').waitForExist({ reverse: true, timeout: 10000 });
  await app.chooseLanguage('vi-VN');
  await app.browser.$('[data-testid="trip-download-open"]').click();
  await app.browser.$('[data-testid="trip-dialog"]').waitForDisplayed({ timeout: 10000 });
  await waitFor(
    async () => /^Trên máy này: [\d,]+ MB/.test(await app.browser.$('[data-trip-stored]').getText()),
    10000,
    'the storage line in Vietnamese',
  );
  await app.fontsLoaded();
  await app.screenshot('offline-trip-dialog-vi');

  // The host goes away with its stand-in; the application starts again with nothing to
  // reach at the map-data host's address.
  const firstHost = app.standin;
  app.standin = null;
  await app.quit();
  await firstHost.stop();
  app = await startApp({ env: { PELORA_MAPDATA_URL: base } });
  await app.openWorkspace();
  await app.chooseLanguage('en-US');
  await showSea(stack, view);
  await waitForColour(sea, expected, 'the temperature from the stored tiles');
  await app.screenshot('offline-trip-at-sea');

  const answer = await app.browser.executeAsync(
    (lat, lon, d, done) =>
      window.__PELORA_OFFLINE__
        .point(lat, lon, ['ocean-temp-depth'], { time: d, depth: 0 })
        .then(done, (error) => done({ failed: String(error) })),
    sea[1],
    sea[0],
    day,
  );
  const stored = answer.values?.['ocean-temp-depth'];
  assert.ok(stored, JSON.stringify(answer));
  assert.equal(stored.date, day);
  assert.ok(Math.abs(stored.value - value) < 0.1, `${stored.value} °C stored, ${value} °C at the host`);
});

test('the web view keeps more than the offline cache may hold', async () => {
  // 620 MiB, above the 600 MiB the cache trims at, written and read back in a database
  // of its own under the application's origin.
  // Started in the page and watched from here: the write takes longer than one
  // WebDriver request may.
  await app.browser.execute(
    (chunkBytes, chunks) => {
      const done = (outcome) => {
        window.__e2eQuota = outcome;
      };
      const open = indexedDB.open('e2e-quota', 1);
      open.onupgradeneeded = () => open.result.createObjectStore('blobs');
      open.onerror = () => done({ failed: String(open.error) });
      open.onsuccess = async () => {
        const db = open.result;
        const put = (i) =>
          new Promise((resolve, reject) => {
            const tx = db.transaction('blobs', 'readwrite');
            const bytes = new Uint8Array(chunkBytes);
            bytes[0] = i;
            tx.objectStore('blobs').put(bytes.buffer, i);
            tx.oncomplete = resolve;
            tx.onerror = () => reject(tx.error);
            tx.onabort = () => reject(tx.error);
          });
        try {
          for (let i = 0; i < chunks; i++) await put(i);
          const count = await new Promise((resolve, reject) => {
            const request = db.transaction('blobs').objectStore('blobs').count();
            request.onsuccess = () => resolve(request.result);
            request.onerror = () => reject(request.error);
          });
          done({ count });
        } catch (error) {
          done({ failed: `${error?.name}: ${error?.message}` });
        } finally {
          db.close();
          indexedDB.deleteDatabase('e2e-quota');
        }
      };
    },
    20 * MIB,
    31,
  );
  const result = await waitFor(
    () => app.browser.execute(() => window.__e2eQuota ?? null),
    180000,
    'the large write',
  );
  assert.deepEqual(result, { count: 31 });
});
