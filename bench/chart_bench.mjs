// The chart in the real window, measured twice: bare (an empty ocean stack, the chart a
// fisher who cleared the stack sees, which is what it was before the ocean layers came)
// and with the default ocean preset of a first start (a colour field with flow particles
// over it). For each: the time from page load to the first fully drawn chart (median of
// five loads), frames per second while panning for 5 s, and the processor time all the
// application's processes spend per panned frame (less sensitive to other work on the
// machine than the frame rate). The rate is that of a second pan over the same path: the
// first one also loads the tiles of the way and, on a software renderer, compiles the
// drawing programs of every kind of layer met for the first time (hundreds of ms in one
// frame); its rate is given too (`chart_pan_fps_first`). Prints `name value unit` lines.
// Run with bench/chart_bench.sh (a private X server in a loopback-only namespace).
// PELORA_BENCH_SHORT=1: one load and one second of panning each, for a run that shows
// the bench still works.
import { waitFor } from '../e2e/driver/app.mjs';
import { panFrameRate, waitForChart } from '../e2e/driver/chart.mjs';
import { processorMs } from '../e2e/driver/cpu.mjs';
import { runBench } from '../e2e/driver/bench.mjs';

const SHORT = process.env.PELORA_BENCH_SHORT === '1';
const LOADS = SHORT ? 1 : 5;
const PAN_MS = SHORT ? 1000 : 5000;
const STACK_KEY = 'sv.ocean.v1';

// Loads the page `LOADS` times; the median time to its first drawn chart.
async function firstDrawn(app) {
  const runs = [];
  for (let i = 0; i < LOADS; i++) {
    await app.browser.refresh();
    await waitForChart(app, 'Pelora offline', 60000);
    // The mark comes with the chart's first "idle", which can follow the moment its
    // tiles are all loaded by a few frames (labels fading in): waited for, never read
    // as missing.
    runs.push(
      await waitFor(
        () => app.browser.execute(() => performance.getEntriesByName('pelora:chart-drawn')[0]?.startTime ?? null),
        30000,
        'the first fully drawn chart',
      ),
    );
  }
  runs.sort((a, b) => a - b);
  return runs[Math.floor(runs.length / 2)];
}

// Back and forth across the Gulf of Thailand and the South China Sea, twice.
async function pan(app) {
  const path = { centre: [106, 10], swing: [6, 3], ms: PAN_MS };
  const first = await panFrameRate(app, path);
  const before = processorMs();
  const fps = await panFrameRate(app, path);
  const frames = (fps * PAN_MS) / 1000;
  return { first, fps, cpu: (processorMs() - before) / Math.max(frames, 1) };
}

function report(suffix, drawn, { first, fps, cpu }) {
  console.log(`chart_first_drawn_median${suffix} ${drawn.toFixed(0)} ms`);
  console.log(`chart_pan_fps_first${suffix} ${first.toFixed(1)} fps`);
  console.log(`chart_pan_fps${suffix} ${fps.toFixed(1)} fps`);
  console.log(`chart_cpu_per_frame${suffix} ${cpu.toFixed(0)} ms`);
}

await runBench(async (app) => {
  // The chart lives in the workspace, behind the sign-in gate; the session then stays.
  await app.openWorkspace({ bareChart: true });
  const bareDrawn = await firstDrawn(app);
  report('', bareDrawn, await pan(app));

  // A first start again: the page seeds the default preset from the catalog.
  await app.writeStorage(STACK_KEY, JSON.stringify({ version: 1, state: { stack: [], seeded: false } }));
  const presetDrawn = await firstDrawn(app);
  // The page seeds the preset once the map-data host's catalog has come, which can be
  // after the chart has drawn, and stores the stack a moment after it changes.
  await waitFor(
    () =>
      app.browser.execute(
        (key) => JSON.parse(window.localStorage.getItem(key) ?? 'null')?.state?.stack?.length > 0,
        STACK_KEY,
      ),
    30000,
    'the default preset put on the chart (the stored ocean stack)',
  );
  report('_preset', presetDrawn, await pan(app));
});
