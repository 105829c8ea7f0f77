// A link that is slow but not dead: the stand-in sends each statistics answer's body in
// 40 pieces a second apart, so every answer takes 40 s, well past the map-data host's
// 30-second limit on silence. The page reads it to its end all the same and colours the
// sea temperature by it; it neither cuts it off nor turns to its offline copy.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { startApp, waitFor } from '../driver/app.mjs';
import { chartScript, openChartAt } from '../driver/chart.mjs';
import { hostJson, OPEN_SEA_CENTRE as CENTRE } from '../driver/ocean.mjs';

const PIECES = 40;
const EVERY_MS = 1000;

let app;
let defaultRange;

const setTrickle = (trickle) =>
  hostJson(`${app.standin.url}/__standin/mapdata/trickle`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify(trickle),
  });

const temperatureRange = () =>
  chartScript(app, () => window.__PELORA_OCEAN__?.engine()?.colorScaleOf('ocean-temp-depth')?.range ?? null);

before(async () => {
  app = await startApp();
  const catalog = await hostJson(`${app.standin.url}/api/ocean/catalog`);
  defaultRange = catalog.layers.find((l) => l.id === 'ocean-temp-depth').defaultRange;
  await setTrickle({ stats: { pieces: PIECES, everyMs: EVERY_MS } });
  await openChartAt(app, CENTRE);
});

after(async () => {
  if (app) await app.quit();
});

test('statistics whose body takes 40 s to arrive still colour the sea temperature', async () => {
  const asked = Date.now();
  await waitFor(
    async () => JSON.stringify(await temperatureRange()) === JSON.stringify(defaultRange),
    30000,
    'the sea temperature in its default range',
  );
  const range = await waitFor(
    async () => {
      const now = await temperatureRange();
      return now && JSON.stringify(now) !== JSON.stringify(defaultRange) ? now : null;
    },
    PIECES * EVERY_MS * 3,
    'the range of the slowly sent statistics',
  );
  const tookMs = Date.now() - asked;
  assert.ok(tookMs > 30000, `the statistics came after ${tookMs} ms, not past the 30 s limit`);
  assert.ok(range[0] >= defaultRange[0] - 5 && range[1] <= defaultRange[1] + 5, `range ${range}`);
  for (const language of ['vi-VN', 'en-US']) {
    await app.chooseLanguage(language);
    await app.screenshot(`ocean-slow-body-${language}`);
  }
});
