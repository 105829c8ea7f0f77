import assert from 'node:assert/strict';
import { test } from 'node:test';

import { brightestBetween, chartPixels, chartScript, placeLabels, waitForChart } from '../driver/chart.mjs';
import { startApp, startStandin, waitFor, withApp } from '../driver/app.mjs';

// A point of the South China Sea and one in north-eastern Cambodia, both in the
// chart's first view and clear of labels.
const SEA = [110, 9];
const LAND = [106.3, 13.3];

test('the offline chart shows sea, coast and place labels, and relabels places with the language', async () => {
  await withApp(async (app) => {
    // The chart lives in the workspace, behind the sign-in gate.
    await app.openWorkspace({ bareChart: true });
    await app.chooseLanguage('vi-VN');
    // The system reports no network here (loopback only): the chart starts offline.
    await waitForChart(app, 'Pelora offline');
    const [sea, land] = await chartPixels(app, [SEA, LAND]);
    // The sea is painted black under the data layers; land is the dark background.
    assert.deepEqual(sea, [0, 0, 0, 255]);
    assert.deepEqual(land, [12, 12, 12, 255]);
    assert.ok((await brightestBetween(app, [108.5, 12], [110, 12])) >= 40, 'the coast of Khánh Hòa');

    const vi = await placeLabels(app);
    assert.ok(vi.includes('Campuchia') && vi.includes('TP. Hồ Chí Minh'), vi.join());
    await app.screenshot('chart-vi');

    await app.chooseLanguage('en-US');
    await waitForChart(app, 'Pelora offline');
    const en = await placeLabels(app);
    assert.ok(en.includes('Cambodia') && en.includes('Ho Chi Minh City'), en.join());
    assert.ok(!en.includes('Campuchia'), en.join());
    await app.screenshot('chart-en');
  });
});

test('the chart goes online when the style service answers, and offline when it stops', async () => {
  // The stand-in plays the online style service; the application is pointed at it the
  // way the demo and tests are, through its environment.
  const service = await startStandin();
  const app = await startApp({
    env: { PELORA_BASEMAP_STYLE_URL: `${service.url}/styles/dark/style.json` },
  });
  try {
    await app.openWorkspace({ bareChart: true });
    // With no network reported the chart starts offline; its first retry (30 s) finds the
    // service answering. (On a busy machine the offline chart may not finish drawing
    // before that retry: its first style is what counts here.)
    const first = await waitFor(
      () => chartScript(app, () => window.__PELORA_CHART__?.getStyle()?.name ?? null),
      60000,
      'the chart’s first style',
    );
    assert.equal(first, 'Pelora offline');
    await waitForChart(app, 'Stand-in dark', 120000);
    const online = await chartPixels(app, [SEA, LAND]);
    // The sea is black under the data layers on either style; land is the online
    // style's own background here.
    assert.deepEqual(online, [
      [0, 0, 0, 255],
      [24, 26, 32, 255],
    ]);

    // The switcher tells why it switches on the console only: keep its lines.
    await app.browser.execute(() => {
      window.__e2eBasemapLines = [];
      const info = console.info.bind(console);
      console.info = (...parts) => {
        window.__e2eBasemapLines.push(parts.join(' '));
        info(...parts);
      };
    });
    const view = await app.browser.execute(() => {
      const map = window.__PELORA_CHART__;
      return { center: map.getCenter().toArray(), zoom: map.getZoom() };
    });
    await service.stop();
    // Tiles the chart has not drawn yet now fail. For 20 s after its last good probe the
    // switcher trusts the service; after that a failed probe takes the chart offline.
    await waitFor(
      async () => {
        const name = await chartScript(app, () => {
          const map = window.__PELORA_CHART__;
          const step = (window.__e2eStep = (window.__e2eStep ?? 0) + 1);
          if (map.getStyle()?.name === 'Stand-in dark')
            map.jumpTo({ center: [104 + (step % 12), 8 + (step % 7)], zoom: 7 + (step % 3) });
          return map.getStyle()?.name ?? null;
        });
        return name !== 'Stand-in dark';
      },
      60000,
      'the chart to leave the online style',
    );
    await waitForChart(app, 'Pelora offline');
    const lines = await app.browser.execute(() => window.__e2eBasemapLines);
    assert.deepEqual(lines, ['[map] offline basemap (online tiles failed)']);

    await app.browser.execute((v) => {
      window.__PELORA_CHART__.jumpTo(v);
    }, view);
    await waitForChart(app, 'Pelora offline');
    const offline = await chartPixels(app, [SEA, LAND]);
    assert.deepEqual(offline, [
      [0, 0, 0, 255],
      [12, 12, 12, 255],
    ]);
    assert.ok((await brightestBetween(app, [108.5, 12], [110, 12])) >= 40, 'the offline coast');
    await app.screenshot('chart-after-switch');
  } finally {
    await app.quit();
    await service.stop();
  }
});
