// The ocean layer engine in the real window over the stand-in map-data host: a colour
// field in the page's own colours for the host's values, isolines, current arrows,
// terrain shading on the seabed depth, and the text of a host failure.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { chartPixels, waitForOceanLayer, sampleCentre, waitForChart } from '../driver/chart.mjs';
import { startApp, waitFor } from '../driver/app.mjs';
import { hostJson, setOceanStack } from '../driver/ocean.mjs';
import { importPageModule } from '../driver/page_module.mjs';

let app;
let base;
let catalog;
let day;

// Open sea east of Vietnam, clear of labels and coasts.
const SEA = [110, 9];
const ZOOM = 5;
// North of the Taiwan Strait: above the zoom-6 tile row that the view around SEA reaches.
const NEVER_SHOWN = [121, 27.5];

const setStack = (stack, view) => setOceanStack(app, stack, view);

const waitForLayer = (uid, what) => waitForOceanLayer(app, uid, what);

// The colours at the points once two reads in a row agree (tiles fade in).
async function steadyPixels(points) {
  let last = null;
  return waitFor(
    async () => {
      const now = JSON.stringify(await chartPixels(app, points));
      const steady = now === last;
      last = now;
      return steady ? JSON.parse(now) : null;
    },
    10000,
    'steady pixels',
  );
}

function renderedCount(layerId) {
  return app.browser.execute(
    (id) => window.__PELORA_CHART__.queryRenderedFeatures({ layers: [id] }).length,
    layerId,
  );
}

before(async () => {
  app = await startApp();
  base = app.standin.url;
  catalog = await hostJson(`${base}/api/ocean/catalog`);
  const temperature = catalog.layers.find((l) => l.id === 'ocean-temp-depth');
  day = temperature.times[temperature.times.length - 3];
  await app.openWorkspace();
  await waitForChart(app, 'Pelora offline');
  await app.browser.execute(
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

test("a temperature field shows the page's colour for the host's value at a sea point", async () => {
  const spec = catalog.layers.find((l) => l.id === 'ocean-temp-depth');
  const palette = catalog.palettes.find((p) => p.id === spec.defaultPalette);
  const [lo, hi] = spec.defaultRange;
  await setStack(
    [
      {
        uid: 'sst',
        layerId: 'ocean-temp-depth',
        presentation: 'color',
        visible: true,
        opacity: 1,
        rangeMode: 'manual',
        range: [lo, hi],
      },
    ],
    { time: day, depth: 0 },
  );
  await waitForLayer('sst', 'the temperature field');

  // 256-pixel tiles: the tile zoom is the map's zoom + 1.
  const sea = sampleCentre(SEA, ZOOM + 1);
  const point = await hostJson(
    `${base}/api/ocean/point?lat=${sea[1]}&lon=${sea[0]}&layers=ocean-temp-depth&time=${day}&depth=0`,
  );
  const value = point.values['ocean-temp-depth'].value;
  assert.ok(value > lo && value < hi, `${value} °C lies inside ${lo}…${hi}`);
  const { makeColourRamp } = await importPageModule('src/map/ocean/colourScales.ts');
  const [r, g, b] = makeColourRamp({ stops: palette.stops, t0: lo, t1: hi }).colour(value);
  const expected = [Math.round(r), Math.round(g), Math.round(b), 255];
  // The tiles fade in over 150 ms: read until the colour settles.
  const seen = await waitFor(
    async () => {
      const [pixel] = await chartPixels(app, [sea]);
      return pixel.every((c, i) => Math.abs(c - expected[i]) <= 3) ? pixel : null;
    },
    10000,
    `the sea pixel to show ${expected} for ${value} °C`,
  );
  assert.ok(seen);
});

test('isolines and current arrows are drawn over the field', async () => {
  await setStack(
    [
      {
        uid: 'sst',
        layerId: 'ocean-temp-depth',
        presentation: 'color',
        visible: true,
        opacity: 1,
        rangeMode: 'auto',
      },
      {
        uid: 'iso',
        layerId: 'ocean-temp-depth',
        presentation: 'isoline',
        visible: true,
        opacity: 1,
        isolineColor: '#ffffff',
        isolineDensity: 3,
        isolineLabels: true,
      },
      {
        uid: 'cur',
        layerId: 'ocean-currents',
        presentation: 'arrow',
        visible: true,
        opacity: 1,
        arrowColor: '#0b0b0b',
        density: 3,
      },
    ],
    { time: day, depth: 0 },
  );
  await waitForLayer('iso', 'the isolines');
  await waitForLayer('cur', 'the current arrows');
  await waitFor(async () => (await renderedCount('oceano-iso-iso-line')) > 5, 20000, 'isolines on screen');
  await waitFor(async () => (await renderedCount('oceano-cur-arrow')) > 50, 20000, 'arrows on screen');
  // Labels are placed a frame or more after their lines are drawn.
  await waitFor(async () => (await renderedCount('oceano-iso-iso-label')) > 0, 20000, 'isoline labels');
  // Lines and arrows over the field, its value labels above them (the field itself may
  // still hold a second slot while it swaps to its automatic range).
  const order = await app.browser.execute(() =>
    window.__PELORA_CHART__
      .getStyle()
      .layers.map((l) => l.id)
      .filter((id) => id.startsWith('oceano-') && !id.startsWith('oceano-sst-color')),
  );
  assert.deepEqual(order.slice(0, 4), [
    'oceano-iso-iso-line',
    'oceano-iso-iso-label',
    'oceano-cur-arrow',
    'oceano-sst~values-value',
  ]);
  await app.chooseLanguage('vi-VN');
  await waitForChart(app, 'Pelora offline');
  await app.screenshot('ocean-layers-vi');
  await app.chooseLanguage('en-US');
  await waitForChart(app, 'Pelora offline');
  await app.screenshot('ocean-layers-en');
});

test('the seabed depth is shaded from the terrain tiles', async () => {
  // Down the slope off southern Vietnam, where the seabed drops fastest.
  const points = Array.from({ length: 24 }, (_, i) => [108.2 + i * 0.12, 10.6 - i * 0.05]);
  const depth = (shading) => ({
    uid: `depth-${shading}`,
    layerId: 'ocean-depth',
    presentation: 'color',
    visible: true,
    opacity: 1,
    rangeMode: 'manual',
    range: [0, 4000],
    terrainShading: shading,
    zoomValues: false,
  });
  await setStack([depth(0)], { time: day, depth: 0 });
  await waitForLayer('depth-0', 'the depth field');
  const plain = await steadyPixels(points);
  await setStack([depth(1)], { time: day, depth: 0 });
  await waitForLayer('depth-1', 'the shaded depth field');
  const hillshade = await app.browser.execute(
    () => window.__PELORA_CHART__.getLayer('oceano-depth-1-terrain')?.type,
  );
  assert.equal(hillshade, 'hillshade');
  await waitFor(
    async () => {
      const shaded = await chartPixels(app, points);
      return shaded.some((pixel, i) => pixel.some((c, k) => Math.abs(c - plain[i][k]) > 6));
    },
    10000,
    'the shading to change the colours on the slope',
  );
  await app.screenshot('ocean-depth-shaded');
});

test('a host failure reaches the engine and its row in the host’s words, and goes once the field draws', async () => {
  // The tiles seen so far are kept for use offline and would stand in for the failing
  // ones: the failure is asked for over a sea no earlier test has shown.
  await app.browser.execute(
    (centre, zoom) => {
      window.__PELORA_CHART__.jumpTo({ center: centre, zoom });
    },
    NEVER_SHOWN,
    ZOOM + 2,
  );
  await hostJson(`${base}/__standin/mapdata/mode`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ mode: 'unavailable' }),
  });
  try {
    const earlier = catalog.layers.find((l) => l.id === 'ocean-temp-depth').times[0];
    await setStack(
      [
        {
          uid: 'failing',
          layerId: 'ocean-temp-depth',
          presentation: 'color',
          visible: true,
          opacity: 1,
          rangeMode: 'manual',
          range: [24, 31],
          zoomValues: false,
        },
      ],
      { time: earlier, depth: 0 },
    );
    const error = await waitFor(
      () =>
        app.browser.execute(() => window.__PELORA_OCEAN__.errors.find((e) => e.uid === 'failing') ?? null),
      20000,
      'the tile failure',
    );
    // The host's own words for its failure.
    assert.equal(
      error.message,
      'Water temperature: tile request failed (HTTP 503): The map-data service is temporarily unavailable.',
    );
    // What the panel words in the UI language: the host's failure, in its own words.
    assert.deepEqual(error.failure, {
      reason: 'host',
      layerId: 'ocean-temp-depth',
      word: 'failing',
      detail: 'The map-data service is temporarily unavailable.',
      status: 503,
    });
    // Its row says them while failed tiles are on the chart: once the host answers again
    // and the chart moves on to tiles it serves, clear of the failed ones (which the map
    // library drops), the failure goes. A move that kept some in view would leave the row
    // saying that some areas could not be loaded until the host back asks them again.
    const warning = () =>
      app.browser.execute(
        () =>
          document
            .querySelector('.sv-ocean-row[data-uid="failing"] .sv-ocean-row-warning')
            ?.getAttribute('aria-label') ?? null,
      );
    const said = await waitFor(warning, 10000, 'the row’s failure');
    assert.match(said, /: The map-data service is temporarily unavailable\.$/);
    await hostJson(`${base}/__standin/mapdata/mode`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ mode: 'up' }),
    });
    await app.browser.execute(
      (centre, zoom) => {
        window.__PELORA_CHART__.jumpTo({ center: [centre[0] + 6, centre[1]], zoom });
      },
      NEVER_SHOWN,
      ZOOM + 2,
    );
    await waitFor(
      async () => (await warning()) === null,
      30000,
      'the row’s failure gone once the field draws',
    );
  } finally {
    await hostJson(`${base}/__standin/mapdata/mode`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ mode: 'up' }),
    });
  }
});
