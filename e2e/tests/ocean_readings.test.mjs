// Reading the sea in the real window over the stand-in map-data host: the readout under
// the mouse against the host's own point values, the right-click filter with its circle
// and the legend's new range, the depth profile against the host's profile, and
// currents drawn as moving particles, over the colour field of the default preset too.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { chartPixels, chartScript, mouseOnChart, rightClickOnChart, waitForChart } from '../driver/chart.mjs';
import { startApp, waitFor } from '../driver/app.mjs';
import { hostJson, setOceanStack } from '../driver/ocean.mjs';
import { importPageModule } from '../driver/page_module.mjs';

let app;
let base;
let day;
let specs;
// The page's own rules for what it writes and for the range a filter sets.
let page;

// Open sea east of Vietnam, clear of labels and coasts.
const SEA = [110, 9];
const ZOOM = 5;

const setStack = (stack, view) => setOceanStack(app, stack, view);

const mouseAt = (type, point, button = 0) => mouseOnChart(app, type, point, button);

const temperature = (over = {}) => ({
  uid: 'sst',
  layerId: 'ocean-temp-depth',
  presentation: 'color',
  visible: true,
  opacity: 1,
  rangeMode: 'manual',
  range: [20, 32],
  ...over,
});

// The last request the page made on `path`, asked again of the host.
async function lastHostAnswer(path) {
  const requests = await app.standinRequests(path);
  assert.ok(requests.length > 0, `no request on ${path}`);
  return hostJson(`${base}${requests[requests.length - 1].target}`);
}

// Numbers as the page writes them in any of its languages, with a point.
const plain = (text) => text.replace(/,/g, '.');

before(async () => {
  app = await startApp();
  base = app.standin.url;
  const catalog = await hostJson(`${base}/api/ocean/catalog`);
  specs = Object.fromEntries(catalog.layers.map((l) => [l.id, l]));
  const times = specs['ocean-temp-depth'].times;
  day = times[times.length - 3];
  const modules = ['colourScales.ts', 'autoFilter/autoFilterRun.ts', 'format/numbers.ts'];
  page = Object.assign(
    {},
    ...(await Promise.all(modules.map((m) => importPageModule(`src/map/ocean/${m}`)))),
  );
  await app.openWorkspace();
  await waitForChart(app, 'Pelora offline');
  // The system reports no network in the test's namespace, so the page would answer the
  // readout from its offline cache; the host on loopback is reachable, and the readout
  // is checked against the host's own answers.
  await app.browser.execute(() => {
    Object.defineProperty(navigator, 'onLine', { configurable: true, get: () => true });
  });
  await chartScript(
    app,
    (centre, zoom) => {
      window.__PELORA_CHART__.jumpTo({ center: centre, zoom });
    },
    [110, 10],
    ZOOM,
  );
  await waitForChart(app, 'Pelora offline');
});

after(async () => {
  if (app) await app.quit();
});

// Points over open sea around the view's centre, and which of them are near white.
const SEA_GRID = [];
for (let i = 0; i < 40; i++) for (let j = 0; j < 30; j++) SEA_GRID.push([106.5 + i * 0.18, 6.5 + j * 0.18]);
const bright = (pixels) => pixels.map(([r, g, b]) => (r > 140 && g > 140 && b > 140 ? 1 : 0));

// Bright pixels of the grid that change between two reads: particles on the move.
function movingBrightPixels(what) {
  let first = null;
  return waitFor(
    async () => {
      const now = bright(await chartPixels(app, SEA_GRID));
      if (first === null) first = now;
      return now.some(Boolean) && now.join('') !== first.join('') ? now : null;
    },
    20000,
    what,
  );
}

// The stack of a first start (the default preset) draws white flow particles above an
// opaque temperature field whose palette has no near-white colour: bright pixels that
// move can only be particles drawn over the field.
test('the default preset of a first start shows its flow particles over its colour field', async () => {
  const ids = await waitFor(
    async () => {
      const order = await chartScript(app, () => window.__PELORA_CHART__.getLayersOrder());
      const field = order.findIndex((id) => /^oceano-.*-color-\d$/.test(id));
      const particles = order.findIndex((id) => /^oceano-.*-particles$/.test(id));
      return field >= 0 && particles >= 0 ? { field, particles } : null;
    },
    30000,
    'the default preset on the chart',
  );
  assert.ok(ids.particles > ids.field, 'particles above the colour field in the map');
  await movingBrightPixels('particles that move over the field');
  assert.equal(await app.browser.execute(() => window.__PELORA_OCEAN__.errors.length), 0);
  if (process.env.PELORA_E2E_SHOTS) {
    // The preset with the readout and the water column under a resting cursor.
    for (const lang of ['en-US', 'vi-VN']) {
      await app.chooseLanguage(lang);
      await mouseAt('mousemove', SEA);
      await waitFor(
        () => app.browser.execute(() => !!document.querySelector('.sv-profile-chart .sv-profile-dot')),
        20000,
        'the depth profile',
      );
      await app.browser.saveScreenshot(`${process.env.PELORA_E2E_SHOTS}/default-preset-${lang}.png`);
    }
    await app.chooseLanguage('en-US');
  }
});

test("the readout under the mouse shows the host's values at that point, and the profile its water column", async () => {
  await setStack(
    // Temperature on top: the profile follows the top multi-depth layer.
    [
      {
        uid: 'cur',
        layerId: 'ocean-currents',
        presentation: 'arrow',
        visible: true,
        arrowColor: '#ffffff',
        density: 3,
      },
      temperature(),
    ],
    { time: day, depth: 0 },
  );
  await waitFor(
    () => app.browser.execute(() => !!window.__PELORA_OCEAN__?.engine()?.handlerOf('cur')),
    30000,
    'the engine',
  );
  await mouseAt('mousemove', SEA);
  const rows = await waitFor(
    async () => {
      const found = await app.browser.execute(() =>
        [...document.querySelectorAll('.sv-cursor-row')].map((row) => ({
          uid: row.dataset.uid,
          text: row.querySelector('.sv-cursor-value')?.textContent ?? '',
        })),
      );
      return found.length === 2 && found.every((r) => r.text && r.text !== '…') ? found : null;
    },
    20000,
    'readout rows with values',
  );
  const position = await app.browser.execute(
    () => document.querySelector('.sv-cursor-position')?.textContent,
  );
  assert.match(position, /^9°0\d\.\d\d′N 110°0\d\.\d\d′E$/);

  const host = await lastHostAnswer('/api/ocean/point');
  const sst = host.values['ocean-temp-depth'];
  const current = host.values['ocean-currents'];
  const byUid = Object.fromEntries(rows.map((r) => [r.uid, plain(r.text)]));
  // Written by the page's own rule, in whatever language the page is in: the host's
  // values fall on a rounding tie some days, which toFixed rounds the other way.
  const written = (id, value) => page.formatValueWithUnit(specs[id], value, 'en');
  assert.equal(byUid.sst, written('ocean-temp-depth', sst.value));
  assert.equal(byUid.cur, `${written('ocean-currents', current.speed)} · ${Math.round(current.direction)}°`);

  // The profile of the top multi-depth layer under the cursor, from the host.
  const dots = await waitFor(
    async () => {
      const found = await app.browser.execute(() =>
        [...document.querySelectorAll('.sv-profile-dot')].map((dot) => [
          Number(dot.dataset.depth),
          Number(dot.dataset.value),
        ]),
      );
      return found.length ? found : null;
    },
    20000,
    'the depth profile',
  );
  const profile = await lastHostAnswer('/api/ocean/ocean-temp-depth/profile');
  const expected = profile.depths
    .map((depth, k) => [depth, profile.values[k]])
    .filter(([, v]) => typeof v === 'number');
  assert.deepEqual(dots, expected);
  if (process.env.PELORA_E2E_SHOTS)
    await app.browser.saveScreenshot(`${process.env.PELORA_E2E_SHOTS}/readout.png`);

  await mouseAt('mouseout', SEA);
  await waitFor(
    () => app.browser.execute(() => !document.querySelector('.sv-cursor')),
    5000,
    'the readout hidden',
  );
});

test("a right-click filter draws the reference circle and narrows the legend's range", async () => {
  await app.chooseLanguage('en-US');
  await setStack([temperature()], { time: day, depth: 0 });
  const limits = () =>
    app.browser.execute(() =>
      [...document.querySelectorAll('.sv-legend[data-uid="sst"] .sv-legend-limit')].map((l) => l.textContent),
    );
  await waitFor(async () => (await limits()).length === 2, 20000, 'the legend');
  const before = (await limits()).map(plain);
  const ends = await app.browser.execute(() =>
    [...document.querySelectorAll('.sv-legend[data-uid="sst"] .sv-legend-ends span')].map(
      (e) => e.textContent,
    ),
  );
  assert.deepEqual(ends, ['Cold', 'Warm']);
  assert.deepEqual(before, ['20.0', '32.0']);

  await rightClickOnChart(app, SEA);
  const button = await app.browser.$('.sv-autofilter .sv-autofilter-radius[data-km="10"]');
  await button.waitForDisplayed({ timeout: 5000 });
  await button.click();

  await waitFor(
    async () =>
      (await chartScript(
        app,
        () => window.__PELORA_CHART__.queryRenderedFeatures({ layers: ['oceano-reference-line'] }).length,
      )) > 0,
    20000,
    'the reference circle',
  );
  // The range the page's own rules make of the host's statistics in the circle: they
  // drift from day to day, and on some days span less than the narrowest range the page
  // shows, which it widens around their middle.
  const spec = specs['ocean-temp-depth'];
  const stats = await lastHostAnswer('/api/ocean/ocean-temp-depth/stats');
  const expected = page.widenedRange(spec, page.automaticRange(spec, stats));
  const handles = () =>
    app.browser.execute(() =>
      [...document.querySelectorAll('.sv-legend[data-uid="sst"] .sv-legend-handle')].map((h) =>
        Number(h.getAttribute('aria-valuenow')),
      ),
    );
  const range = await waitFor(
    async () => {
      const now = await handles();
      return now.join() !== temperature().range.join() ? now : null;
    },
    10000,
    'a new legend range',
  );
  assert.deepEqual(range, expected, `${range}, not ${expected}, for ${stats.p2}…${stats.p98}`);
  assert.deepEqual(
    (await limits()).map(plain),
    expected.map((v) => page.formatPlain(spec, v)),
  );
  if (process.env.PELORA_E2E_SHOTS)
    await app.browser.saveScreenshot(`${process.env.PELORA_E2E_SHOTS}/autofilter.png`);

  // Undo from the same menu brings the range back and hides the circle.
  await rightClickOnChart(app, SEA);
  const undo = await app.browser.$('.sv-autofilter .sv-autofilter-undo');
  await undo.waitForDisplayed({ timeout: 5000 });
  await undo.click();
  await waitFor(
    async () => (await limits()).map(plain).join() === before.join(),
    10000,
    'the range restored',
  );

  // The same menu hands the point to the assistant: its composer opens with a question.
  await rightClickOnChart(app, SEA);
  const ask = await app.browser.$('.sv-autofilter .sv-autofilter-ask');
  await ask.waitForDisplayed({ timeout: 5000 });
  await ask.click();
  await waitFor(
    () =>
      app.browser.execute(
        () => document.querySelector('[data-testid="assistant-input"]')?.value.trim().length > 0,
      ),
    10000,
    'the point question in the composer',
  );
});

test('currents drawn as particles put moving pixels over the sea', async () => {
  await setStack(
    [
      {
        uid: 'flow',
        layerId: 'ocean-currents',
        presentation: 'particles',
        visible: true,
        opacity: 1,
        arrowColor: '#ffffff',
        density: 5,
      },
    ],
    { time: day, depth: 0 },
  );
  await waitFor(
    () =>
      app.browser.execute(
        () => (window.__PELORA_OCEAN__?.engine()?.handlerOf('flow')?.system?.count ?? 0) > 0,
      ),
    30000,
    'a particle population',
  );
  assert.equal(
    await app.browser.execute(() => window.__PELORA_OCEAN__.engine().handlerOf('flow').presentation),
    'particles',
  );
  assert.equal(
    await app.browser.execute(() => !!window.__PELORA_CHART__.getLayer('oceano-flow-particles')),
    true,
  );
  await movingBrightPixels('particles that move');
  assert.equal(await app.browser.execute(() => window.__PELORA_OCEAN__.errors.length), 0);
});
