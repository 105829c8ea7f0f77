// The chart in the real window: time from page load to the first fully drawn offline
// chart, and frames per second while panning for 5 s. Prints `name value unit` lines.
// Run with bench/chart_bench.sh (a private X server in a loopback-only namespace).
import { startApp } from '../e2e/driver/app.mjs';
import { waitForChart } from '../e2e/driver/chart.mjs';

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

  const frames = await app.browser.executeAsync((done) => {
    const map = window.__PELORA_CHART__;
    let count = 0;
    const onRender = () => (count += 1);
    map.on('render', onRender);
    const start = performance.now();
    const step = (now) => {
      const t = (now - start) / 5000;
      if (t >= 1) {
        map.off('render', onRender);
        done(count);
        return;
      }
      // Back and forth across the Gulf of Thailand and the South China Sea.
      map.jumpTo({ center: [106 + 6 * Math.sin(t * 2 * Math.PI), 10 + 3 * Math.sin(t * 4 * Math.PI)] });
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  });
  console.log(`chart_pan_fps ${(frames / 5).toFixed(1)} fps`);
} finally {
  await app.quit();
}
