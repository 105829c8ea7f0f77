// A trip downloaded through its dialog as a user does, then the map-data host gone and the
// application started again: the colour layer still draws the stored sea and the cursor
// readout's question is answered from the stored tiles. Between the two, a longer trip
// whose tiles the harbour's network answers with a page of its own: those parts are not
// stored, and the dialog says why, in the language chosen after.
import assert from 'node:assert/strict';
import { after, test } from 'node:test';

import { chartPixels, sampleCentre, waitForChart } from '../driver/chart.mjs';
import { startApp, waitFor } from '../driver/app.mjs';
import { hostJson, localDay, setOceanStack } from '../driver/ocean.mjs';
import { importPageModule } from '../driver/page_module.mjs';

// Open sea east of Vietnam, clear of labels and coasts.
const SEA = [110, 9];
const ZOOM = 5;

let app;

after(async () => {
  if (app) await app.quit();
});

async function showSea(stack, view) {
  await waitForChart(app, 'Pelora offline');
  await app.browser.execute(
    (centre, zoom) => void window.__PELORA_CHART__.jumpTo({ center: centre, zoom }),
    [110, 10],
    ZOOM,
  );
  await setOceanStack(app, stack, view);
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
  const day = localDay();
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

  // Three days: the days after today are fetched, and every zoom-4 tile of them is a
  // sign-in page of the harbour's network (the chart at zoom 5 never asks for one).
  const page = '<!doctype html><html><body><form>Harbour Wi-Fi: sign in</form></body></html>';
  await hostJson(`${base}/__standin/scenario`, {
    method: 'POST',
    body: JSON.stringify({
      rules: [
        {
          method: 'GET',
          pathPrefix: '/api/ocean/ocean-temp-depth/values/4/',
          status: 200,
          contentType: 'text/html; charset=utf-8',
          body: page,
          times: null,
        },
      ],
    }),
  });
  // How a download ended, as the dialog says it.
  const downloadEnded = async () => {
    await app.browser.$('[data-trip-start]').click();
    return waitFor(
      () =>
        app.browser.execute(() => {
          const busy = document.querySelector('[data-trip-start]')?.getAttribute('aria-busy') === 'true';
          const shown = document.querySelector('[data-trip-outcome]');
          return !busy && shown
            ? { type: shown.getAttribute('data-trip-outcome'), text: shown.textContent }
            : null;
        }),
      120000,
      'the longer trip to end with parts not stored',
    );
  };
  await (await inDialog('3 days')).click();
  const outcome = await downloadEnded();
  assert.equal(outcome.type, 'warning');
  assert.match(
    outcome.text,
    /Downloaded [\d.]+ MB; (\d+) parts were not saved[^]*\1 parts were not saved: what came back was not map data \(a sign-in or filter page of this network may have answered\)\./,
  );
  await app.fontsLoaded();
  await app.screenshot('offline-trip-not-map-data-en');
  // The dialog again in Vietnamese, with what is stored now.
  await app.browser.$('[data-trip-close]').click();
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
  // Tried again behind the same page: only the parts not stored are asked for, and none
  // of them is stored.
  const again = await downloadEnded();
  assert.equal(again.type, 'error');
  assert.match(
    again.text,
    /^Chưa lưu được dữ liệu nào cho chuyến đi\.[^]*\d+ phần không lưu được vì nội dung nhận được không phải dữ liệu bản đồ/,
  );
  await hostJson(`${base}/__standin/scenario`, { method: 'DELETE' });
  await app.fontsLoaded();
  await app.screenshot('offline-trip-not-map-data-vi');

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
