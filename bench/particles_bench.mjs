// Currents as particles in the real window: the chart's frame time (median and 95th
// percentile) with the full 8,192 particles, next to the bare chart repainting as
// often; then how many particles the page keeps once it has adapted to the renderer,
// and its frame time with them. Prints `name value unit` lines.
// Run with bench/particles_bench.sh (a private X server in a loopback-only namespace).
import { waitFor } from '../e2e/driver/app.mjs';
import { waitForChart } from '../e2e/driver/chart.mjs';
import { runBench } from '../e2e/driver/bench.mjs';
import { setOceanStack } from '../e2e/driver/ocean.mjs';

const SHORT = process.env.PELORA_BENCH_SHORT === '1';
// The page drops particles after its first second below 20 frames per second: the full
// population is measured inside that second.
const FULL_MS = 900;
const SETTLE_MS = SHORT ? 3000 : 8000;
const MEASURE_MS = SHORT ? 1500 : 5000;

// Frame intervals while the chart repaints on every animation frame.
function frameTimes(app, ms) {
  return app.browser.executeAsync((duration, done) => {
    const map = window.__PELORA_CHART__;
    const times = [];
    let last = null;
    const onRender = () => {
      const now = performance.now();
      if (last !== null) times.push(now - last);
      last = now;
    };
    map.on('render', onRender);
    const start = performance.now();
    const step = (now) => {
      if (now - start >= duration) {
        map.off('render', onRender);
        done(times);
        return;
      }
      map.triggerRepaint();
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  }, ms);
}

function report(name, times) {
  const sorted = [...times].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] ?? NaN;
  console.log(`${name}_frame_ms_median ${at(0.5).toFixed(1)} ms`);
  console.log(`${name}_frame_ms_p95 ${at(0.95).toFixed(1)} ms`);
}

await runBench(async (app) => {
  await app.browser.setWindowSize(1920, 1080).catch(() => undefined);
  await app.openWorkspace();
  await waitForChart(app, 'Pelora offline', 60000);
  const base = app.standin.url;
  const catalog = await (await fetch(`${base}/api/ocean/catalog`)).json();
  const times = catalog.layers.find((l) => l.id === 'ocean-currents').times;
  const day = times[times.length - 3];
  await app.browser.execute(() => {
    window.__PELORA_CHART__.jumpTo({ center: [111, 12], zoom: 5 });
  });
  await waitForChart(app, 'Pelora offline', 60000);

  report('chart_bare', await frameTimes(app, MEASURE_MS));

  await setOceanStack(
    app,
    [
      { uid: 'flow', layerId: 'ocean-currents', presentation: 'particles', visible: true, opacity: 1, arrowColor: '#ffffff', density: 5 },
    ],
    { time: day, depth: 0 },
  );
  const count = await waitFor(
    () => app.browser.execute(() => window.__PELORA_OCEAN__.engine()?.handlerOf('flow')?.system?.count ?? 0),
    60000,
    'the particles of the currents',
  );
  console.log(`particles_start_count ${count} particles`);
  report('particles_full', await frameTimes(app, FULL_MS));

  await frameTimes(app, SETTLE_MS);
  const settled = await app.browser.execute(() => window.__PELORA_OCEAN__.engine().handlerOf('flow').system.count);
  console.log(`particles_settled_count ${settled} particles`);
  report('particles_settled', await frameTimes(app, MEASURE_MS));
});
