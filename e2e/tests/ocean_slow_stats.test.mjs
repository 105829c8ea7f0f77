// The default preset on a slow link: the stand-in answers statistics only after 8 s and
// the fisher pans the chart every 2 s. The sea temperature is drawn all the same, first
// in the layer's default range, and coloured by the statistics once they come.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { startApp, waitFor } from '../driver/app.mjs';
import { chartPixels, chartScript, openChartAt, saveChartImage } from '../driver/chart.mjs';
import { hostJson, OPEN_SEA_CENTRE as CENTRE, OPEN_SEA_POINTS as SEA_POINTS } from '../driver/ocean.mjs';

// Well over the pans' pace even when each step of the test's own takes a second on a
// busy machine.
const STATS_DELAY_MS = 8000;
const PAN_EVERY_MS = 2000;

let app;
let defaultRange;

const setDelays = (delays) =>
  hostJson(`${app.standin.url}/__standin/mapdata/delays`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify(delays),
  });

// The temperature field of the default preset: its uid, whether it is drawn, and the
// range it is coloured in.
const temperature = () =>
  chartScript(app, () => {
    const engine = window.__PELORA_OCEAN__?.engine();
    const uids = [...document.querySelectorAll('.sv-ocean-row')].map((row) => row.dataset.uid);
    const handler = uids
      .map((uid) => engine?.handlerOf(uid))
      .find((h) => h?.layerId === 'ocean-temp-depth' && h.presentation === 'color');
    if (!handler) return null;
    return {
      drawn: handler.layerIds().length > 0,
      range: engine.colorScaleOf('ocean-temp-depth')?.range ?? null,
    };
  });

// A sea point counts as coloured when it is neither the dark water under the field nor
// white (a flow particle passing).
const coloured = ([r, g, b]) => r + g + b > 90 && !(r > 200 && g > 200 && b > 200);

before(async () => {
  app = await startApp();
  const catalog = await hostJson(`${app.standin.url}/api/ocean/catalog`);
  defaultRange = catalog.layers.find((l) => l.id === 'ocean-temp-depth').defaultRange;
  // Until the chart is up, statistics do not come at all.
  await setDelays({ stats: 120000 });
  await openChartAt(app, CENTRE);
});

after(async () => {
  if (app) await app.quit();
});

test('the default preset shows the sea temperature while statistics are slower than the pans', async () => {
  // Drawn once its first statistics have been waited for a moment; on a busy machine that
  // moment can end well after the field is there, so the pans start from the field drawn.
  await waitFor(async () => (await temperature())?.drawn, 30000, 'the default preset drawn on the chart');
  await setDelays({ stats: STATS_DELAY_MS });
  // Pans east and west by a fifth of the chart, each leaving the area asked about: no
  // statistics ever come, and the field shows all the same, in its default range.
  let colouredSeen = false;
  for (let pan = 0; pan < 5; pan++) {
    await chartScript(
      app,
      (dx) => {
        const map = window.__PELORA_CHART__;
        map.panBy([dx * map.getContainer().clientWidth, 0], { animate: false });
      },
      pan % 2 === 0 ? 0.2 : -0.2,
    );
    await new Promise((resolve) => setTimeout(resolve, PAN_EVERY_MS));
    const field = await temperature();
    assert.equal(field.drawn, true, `the field drawn after pan ${pan + 1}`);
    assert.deepEqual(field.range, defaultRange);
    colouredSeen ||= (await chartPixels(app, SEA_POINTS)).filter(coloured).length >= 3;
  }
  assert.ok(colouredSeen, 'the sea coloured between pans');
  await saveChartImage(app, 'ocean-slow-stats-default-range');

  // Once the chart rests, the statistics come and the field takes their range.
  const settled = await waitFor(
    async () => {
      const field = await temperature();
      return field && JSON.stringify(field.range) !== JSON.stringify(defaultRange) ? field : null;
    },
    STATS_DELAY_MS * 4,
    'the range of the statistics',
  );
  assert.ok(settled.range[0] >= defaultRange[0] - 5 && settled.range[1] <= defaultRange[1] + 5);
  await waitFor(
    async () => (await chartPixels(app, SEA_POINTS)).filter(coloured).length >= 3,
    15000,
    'the field coloured by its statistics',
  );
  for (const language of ['vi-VN', 'en-US']) {
    await app.chooseLanguage(language);
    await saveChartImage(app, `ocean-slow-stats-${language}`);
    await app.screenshot(`ocean-slow-stats-${language}`);
  }
});
