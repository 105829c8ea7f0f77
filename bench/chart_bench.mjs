// The chart in the real window: time from page load to the first fully drawn offline
// chart, and frames per second while panning for 5 s. Prints `name value unit` lines.
// Run with bench/chart_bench.sh (a private X server in a loopback-only namespace).
// PELORA_BENCH_SHORT=1: one load and one second of panning, for a run that shows the
// bench still works.
import { panFrameRate, waitForChart } from '../e2e/driver/chart.mjs';
import { runBench } from '../e2e/driver/bench.mjs';

const SHORT = process.env.PELORA_BENCH_SHORT === '1';
const LOADS = SHORT ? 1 : 3;
const PAN_MS = SHORT ? 1000 : 5000;

await runBench(async (app) => {
  // The chart lives in the workspace, behind the sign-in gate; the session then stays.
  await app.openWorkspace();
  const runs = [];
  for (let i = 0; i < LOADS; i++) {
    await app.openPage();
    if (i > 0) await app.browser.refresh();
    await waitForChart(app, 'Pelora offline', 60000);
    runs.push(
      await app.browser.execute(() => performance.getEntriesByName('pelora:chart-drawn')[0]?.startTime ?? -1),
    );
  }
  runs.sort((a, b) => a - b);
  console.log(`chart_first_drawn_median ${runs[Math.floor(runs.length / 2)].toFixed(0)} ms`);

  // Back and forth across the Gulf of Thailand and the South China Sea.
  const fps = await panFrameRate(app, { centre: [106, 10], swing: [6, 3], ms: PAN_MS });
  console.log(`chart_pan_fps ${fps.toFixed(1)} fps`);
});
