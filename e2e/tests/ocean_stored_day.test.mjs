// A layer the offline store draws from another day than the map's: its row in the Ocean
// panel and its legend name the day drawn, in English and Vietnamese, for as long as it
// is so; once the host answers again the layer is asked for anew and the mark goes, also
// when the layer was hidden while the host came back.
import assert from 'node:assert/strict';
import { after, test } from 'node:test';

import { openChartAt } from '../driver/chart.mjs';
import { startApp, waitFor } from '../driver/app.mjs';
import { hostJson, localDay, OPEN_SEA_CENTRE, setOceanStack } from '../driver/ocean.mjs';

const ZOOM = 5;

let app;

after(async () => {
  if (app) await app.quit();
});

function setHostMode(base, mode) {
  return hostJson(`${base}/__standin/mapdata/mode`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ mode }),
  });
}

// The tiles each source of the field `uid` draws, as the engine reads them from the map
// library (null where it could not).
function drawnTiles(uid) {
  return app.browser.execute((id) => {
    const sources = Object.keys(window.__PELORA_CHART__.getStyle().sources);
    return sources
      .filter((source) => source.startsWith(`oceano-${id}-color-src-`))
      .map((source) => window.__PELORA_OCEAN__.drawnTiles(source));
  }, uid);
}

// The day marks of the row and the legend of `uid`, in that order (null where none).
function marks(uid) {
  return app.browser.execute((id) => {
    const text = (selector) => document.querySelector(selector)?.textContent ?? null;
    return [
      text(`.sv-ocean-row[data-uid="${id}"] .sv-ocean-row-day`),
      text(`.sv-legend[data-uid="${id}"] .sv-legend-day`),
    ];
  }, uid);
}

test('a layer drawn from another day’s stored data names that day until the host answers again', async () => {
  app = await startApp();
  const base = app.standin.url;
  const catalog = await hostJson(`${base}/api/ocean/catalog`);
  const spec = catalog.layers.find((l) => l.id === 'ocean-temp-depth');
  // The map asks for today; the computer holds only the day before it.
  const asked = localDay();
  const at = spec.times.indexOf(asked);
  assert.ok(at > 0, `the host lists ${asked} and a day before it: ${spec.times.join(', ')}`);
  const stored = spec.times[at - 1];
  const stack = [
    {
      uid: 'sst',
      layerId: 'ocean-temp-depth',
      presentation: 'color',
      visible: true,
      opacity: 1,
      rangeMode: 'manual',
      range: spec.defaultRange,
      zoomValues: false,
    },
  ];

  await openChartAt(app, OPEN_SEA_CENTRE, ZOOM);
  // The system reports no network in the test's namespace, which would send every request
  // to the offline store first; the host on loopback is reachable and goes down on cue.
  await app.browser.execute(() => {
    Object.defineProperty(navigator, 'onLine', { configurable: true, get: () => true });
  });
  await app.chooseLanguage('en-US');
  await app.browser.$('[data-right-tab="layers"]').click();
  await setOceanStack(app, stack, { time: stored, depth: 0 });
  // Seen online, the tiles of the sea are kept on this computer (256-pixel tiles: the
  // tile zoom is the chart's zoom + 1).
  const n = 2 ** (ZOOM + 1);
  const phi = (OPEN_SEA_CENTRE[1] * Math.PI) / 180;
  const x = Math.floor(((OPEN_SEA_CENTRE[0] + 180) / 360) * n);
  const y = Math.floor(((1 - Math.log(Math.tan(phi) + 1 / Math.cos(phi)) / Math.PI) / 2) * n);
  const tileUrl = `${base}/api/ocean/ocean-temp-depth/values/${ZOOM + 1}/${x}/${y}.png?time=${stored}&depth=0&size=256`;
  await waitFor(
    () =>
      app.browser.executeAsync(
        (url, done) =>
          window.__PELORA_OFFLINE__.tile(url).then(
            (t) => done(t !== null),
            () => done(false),
          ),
        tileUrl,
      ),
    30000,
    'the tiles of the stored day to be kept',
  );
  assert.deepEqual(await marks('sst'), [null, null]);
  // The engine reads the tiles drawn from the map library's own tile list, not its
  // fallback of every tile the store stood in for: a library that tells them otherwise
  // fails here.
  await waitFor(
    async () => {
      const drawn = await drawnTiles('sst');
      assert.ok(drawn.length > 0 && drawn.every(Array.isArray), `tiles drawn: ${JSON.stringify(drawn)}`);
      return drawn.some((tiles) => tiles.some((t) => t.z === ZOOM + 1 && t.x === x && t.y === y));
    },
    30000,
    'the sea tile among the tiles the map library draws',
  );

  // At sea: the host cannot be reached, and the map goes to today.
  await setHostMode(base, 'down');
  await setOceanStack(app, stack, { time: asked, depth: 0 });
  const [, month, date] = stored.split('-');
  const weekday = new Intl.DateTimeFormat('en-US', { weekday: 'short' }).format(
    new Date(`${stored}T12:00:00`),
  );
  const english = `data of ${weekday} ${date}/${month}`;
  await waitFor(
    async () => JSON.stringify(await marks('sst')) === JSON.stringify([english, english]),
    30000,
    `the row and the legend to say "${english}"`,
  );
  await app.fontsLoaded();
  await app.screenshot('ocean-stored-day-en');

  await app.chooseLanguage('vi-VN');
  const vietnamese = new RegExp(`^dữ liệu .+, ${date}/${month}$`);
  const [row, legend] = await waitFor(
    async () => {
      const shown = await marks('sst');
      return shown.every((text) => vietnamese.test(text ?? '')) ? shown : null;
    },
    10000,
    'the marks in Vietnamese',
  );
  assert.equal(row, legend);
  await app.fontsLoaded();
  await app.screenshot('ocean-stored-day-vi');

  // The link is back: once a request reaches the host (the page counts as offline for
  // 30 s after the last failure), the layer is asked for anew and the mark goes.
  await setHostMode(base, 'up');
  // Each try shows the sea at a zoom whose tiles are asked for.
  let step = 0;
  await waitFor(
    async () => {
      const shown = await marks('sst');
      if (shown.every((text) => text === null)) return true;
      step += 1;
      await app.browser.execute((zoom) => void window.__PELORA_CHART__.jumpTo({ zoom }), ZOOM + (step % 3));
      await new Promise((resolve) => setTimeout(resolve, 2000));
      return false;
    },
    90000,
    'the marks to go once the host answers',
  );

  // At sea again on the next day, the field drawn from the store. Hidden, it draws no
  // tile: the map library keeps its tiles out of sight and would draw them again when it
  // is shown, without asking for them.
  const next = spec.times[at + 1];
  assert.ok(next, `the host lists a day after ${asked}`);
  await app.browser.execute(
    (centre, zoom) => void window.__PELORA_CHART__.jumpTo({ center: centre, zoom }),
    OPEN_SEA_CENTRE,
    ZOOM,
  );
  // This time the host itself fails (its database down, its own 500): the store stands in
  // all the same.
  await setHostMode(base, 'failing');
  await setOceanStack(app, stack, { time: next, depth: 0 });
  // Settled: one slot of the field, drawing the store's tiles (no new day still to swap in).
  await waitFor(
    async () => (await drawnTiles('sst')).length === 1 && (await marks('sst')).every((text) => text !== null),
    30000,
    'the field to draw the stored data on the next day',
  );
  const lines = {
    uid: 'lines',
    layerId: 'ocean-temp-depth',
    presentation: 'isoline',
    visible: true,
    opacity: 1,
  };
  await setOceanStack(app, [{ ...stack[0], visible: false }, lines], { time: next, depth: 0 });
  await waitFor(
    async () => (await drawnTiles('sst')).every((tiles) => tiles.length === 0),
    10000,
    'the hidden field to draw no tile',
  );
  // The host comes back while the field is hidden: the lines, asked for at the next move
  // of the chart, are its answer.
  await setHostMode(base, 'up');
  await app.browser.execute(
    (centre) => void window.__PELORA_CHART__.jumpTo({ center: centre }),
    [OPEN_SEA_CENTRE[0] + 0.01, OPEN_SEA_CENTRE[1]],
  );
  await waitFor(
    () =>
      app.browser.execute(
        () => window.__PELORA_CHART__.querySourceFeatures('oceano-lines-iso-src').length > 0,
      ),
    30000,
    'the lines of the host',
  );
  // Shown again where it was: asked for anew, so the mark goes without a move.
  await setOceanStack(app, [stack[0], lines], { time: next, depth: 0 });
  await waitFor(
    async () => (await marks('sst')).every((text) => text === null),
    30000,
    'the marks to go once the field is shown with the host back',
  );
  await app.fontsLoaded();
  await app.screenshot('ocean-link-back-vi');
  await app.chooseLanguage('en-US');
  await app.fontsLoaded();
  await app.screenshot('ocean-link-back-en');
});
