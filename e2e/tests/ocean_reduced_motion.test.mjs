// Currents asked for as particles, in a window whose desktop turned animations off: the
// page prefers reduced motion, and the chart shows still arrows instead.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { startApp, waitFor } from '../driver/app.mjs';
import { chartScript, waitForChart } from '../driver/chart.mjs';
import { hostJson, setOceanStack } from '../driver/ocean.mjs';

let app;

before(async () => {
  // GTK's own setting, which the web view reads as "prefers-reduced-motion".
  const config = mkdtempSync(path.join(os.tmpdir(), 'pelora-still-'));
  mkdirSync(path.join(config, 'gtk-3.0'));
  writeFileSync(path.join(config, 'gtk-3.0', 'settings.ini'), '[Settings]\ngtk-enable-animations=0\n');
  app = await startApp({ env: { XDG_CONFIG_HOME: config } });
  await app.openWorkspace();
  await waitForChart(app, 'Pelora offline');
  await chartScript(app, () => {
    window.__PELORA_CHART__.jumpTo({ center: [110, 10], zoom: 5 });
  });
  await waitForChart(app, 'Pelora offline');
});

after(async () => {
  if (app) await app.quit();
});

test('particles become arrows while the user prefers reduced motion', async () => {
  assert.equal(await app.browser.execute(() => matchMedia('(prefers-reduced-motion: reduce)').matches), true);
  const catalog = await hostJson(`${app.standin.url}/api/ocean/catalog`);
  const times = catalog.layers.find((l) => l.id === 'ocean-currents').times;
  await setOceanStack(
    app,
    [
      {
        uid: 'flow',
        layerId: 'ocean-currents',
        presentation: 'particles',
        visible: true,
        opacity: 1,
        arrowColor: '#ffffff',
        density: 3,
      },
    ],
    { time: times[times.length - 3], depth: 0 },
  );
  await waitFor(
    async () =>
      (await chartScript(app, () => {
        const map = window.__PELORA_CHART__;
        return map.getLayer('oceano-flow-arrow')
          ? map.queryRenderedFeatures({ layers: ['oceano-flow-arrow'] }).length
          : 0;
      })) > 50,
    30000,
    'arrows on screen',
  );
  assert.equal(
    await app.browser.execute(() => !!window.__PELORA_CHART__.getLayer('oceano-flow-particles')),
    false,
  );
});
