// The chart in the real window: time from page load to the first fully drawn offline
// chart, and frames per second while panning for 5 s. Prints `name value unit` lines.
// Run with bench/chart_bench.sh (a private X server in a loopback-only namespace).
import { startApp } from '../e2e/driver/app.mjs';
import { panFrameRate, waitForChart } from '../e2e/driver/chart.mjs';

const app = await startApp();
try {
  // The chart lives in the workspace, behind the sign-in gate; the session then stays.
  await app.openWorkspace();
  const runs = [];
  for (let i = 0; i < 3; i++) {
    await app.openPage();
    if (i > 0) await app.browser.refresh();
    await waitForChart(app, 'Pelora offline', 60000);
    runs.push(
      await app.browser.execute(() => performance.getEntriesByName('pelora:chart-drawn')[0]?.startTime ?? -1),
    );
  }
  runs.sort((a, b) => a - b);
  console.log(`chart_first_drawn_median ${runs[1].toFixed(0)} ms`);

  // Back and forth across the Gulf of Thailand and the South China Sea.
  const fps = await panFrameRate(app, { centre: [106, 10], swing: [6, 3] });
  console.log(`chart_pan_fps ${fps.toFixed(1)} fps`);
} finally {
  await app.quit();
}
