// The offline trip download in the real window: a one-day trip over the view's area
// with a temperature field (and its value labels) and its isolines, downloaded through
// the dialog from the stand-in host (requests, bytes, seconds), then the median time to
// find and decode one stored tile with the host gone, as the chart does at sea. Prints
// `name value unit` lines. Run with bench/offline_trip_bench.sh.
import { waitFor } from '../e2e/driver/app.mjs';
import { waitForChart, waitForOceanLayer } from '../e2e/driver/chart.mjs';
import { setOceanStack } from '../e2e/driver/ocean.mjs';
import { runBench } from '../e2e/driver/bench.mjs';

// PELORA_BENCH_SHORT=1: a smaller view (zoomed in), for a run that shows the bench works.
const SHORT = process.env.PELORA_BENCH_SHORT === '1';
const ZOOM = SHORT ? 7 : 5;

await runBench(async (app) => {
  const base = app.standin.url;
  await app.openWorkspace();
  await app.chooseLanguage('en-US');
  await waitForChart(app, 'Pelora offline', 60000);
  await app.browser.execute((zoom) => void window.__PELORA_CHART__.jumpTo({ center: [110, 10], zoom }), ZOOM);
  await setOceanStack(
    app,
    [
      { uid: 'sst', layerId: 'ocean-temp-depth', presentation: 'color', visible: true, opacity: 1 },
      { uid: 'iso', layerId: 'ocean-temp-depth', presentation: 'isoline', visible: true, opacity: 1 },
    ],
    { depth: 0 },
  );
  // The field and its isolines drawn, so that what the chart stores while drawing them is
  // stored before the clear below and not while the trip downloads.
  await waitForOceanLayer(app, 'sst', 'the temperature field');
  await waitForOceanLayer(app, 'iso', 'the isolines');
  await waitForChart(app, 'Pelora offline', 60000);

  // What the chart stored while drawing goes first, so the trip fetches all it plans.
  await app.browser.$('[data-right-tab="layers"]').click();
  await app.browser.$('[data-testid="trip-download-open"]').click();
  const dialog = await app.browser.$('[data-testid="trip-dialog"]');
  await dialog.waitForDisplayed({ timeout: 10000 });
  await app.browser.$('[data-trip-clear]').click();
  await (await app.browser.$('button=Delete')).click();
  await app.browser.$('[data-trip-clear]').waitForExist({ reverse: true, timeout: 10000 });
  const ocean = async () =>
    (await app.standin.call('GET', '/__standin/requests')).filter((e) => e.path.startsWith('/api/ocean/')).length;
  const before = { requests: await ocean(), usage: await app.browser.executeAsync((done) => {
    window.__PELORA_OFFLINE__.usage().then(done);
  }) };
  await (await dialog.$('button=Today')).click();
  const started = Date.now();
  await app.browser.$('[data-trip-start]').click();
  await waitFor(
    () =>
      app.browser.execute(
        () =>
          document.querySelector('[data-trip-start]')?.getAttribute('aria-busy') !== 'true' &&
          document.body.textContent.includes('for the trip'),
      ),
    600000,
    'the trip download to finish',
  );
  const seconds = (Date.now() - started) / 1000;
  const usage = await app.browser.executeAsync((done) => {
    window.__PELORA_OFFLINE__.usage().then(done);
  });
  console.log(`trip_download_one_day_requests ${(await ocean()) - before.requests} requests`);
  console.log(`trip_download_one_day_bytes ${usage.bytes - before.usage.bytes} bytes`);
  console.log(`trip_download_one_day_seconds ${seconds.toFixed(2)} s`);

  // The host drops every connection from here on: the page counts as offline.
  await fetch(`${base}/__standin/mapdata/mode`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ mode: 'down' }),
  });
  const timing = await app.browser.executeAsync((host, done) => {
    const median = (runs) => runs.sort((a, b) => a - b)[runs.length >> 1];
    // The zoom-6 tiles over the view, as the trip planned them.
    const bounds = window.__PELORA_CHART__.getBounds();
    const n = 64;
    const tx = (lon) => ((lon + 180) / 360) * n;
    const ty = (lat) => ((1 - Math.log(Math.tan(Math.PI / 4 + (lat * Math.PI) / 360)) / Math.PI) / 2) * n;
    const urls = [];
    for (let x = Math.floor(tx(bounds.getWest())); x <= Math.floor(tx(bounds.getEast()) - 1e-9); x++)
      for (let y = Math.floor(ty(bounds.getNorth())); y <= Math.floor(ty(bounds.getSouth()) - 1e-9); y++)
        urls.push(`${host}/api/ocean/ocean-temp-depth/values/6/${x}/${y}.png?depth=0&size=256`);
    (async () => {
      const runs = [];
      let found = 0;
      for (let round = 0; round < 3; round++) {
        for (const url of urls) {
          const start = performance.now();
          const tile = await window.__PELORA_OFFLINE__.tile(url);
          runs.push(performance.now() - start);
          if (tile) found += 1;
        }
      }
      done({ median: median(runs), found, tried: runs.length });
    })().catch((error) => done({ error: String(error) }));
  }, base);
  if (timing.error) throw new Error(timing.error);
  if (timing.found !== timing.tried) throw new Error(`only ${timing.found} of ${timing.tried} stored tiles found`);
  console.log(`offline_stored_tile_median ${timing.median.toFixed(2)} ms`);
});
