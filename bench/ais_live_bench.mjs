// The live-target layer in the real window with 3,000 live targets in the AIS store:
// the time of one poll (the `ais_live` round trip plus the sources' update, as the layer
// measures it) and the chart's frames per second while panning over them, beside the
// same pan with no targets. Prints `name value unit` lines.
// Run with bench/ais_live_bench.sh (a private X server in a loopback-only namespace).
import { startApp } from '../e2e/driver/app.mjs';
import { panFrameRate, waitForChart } from '../e2e/driver/chart.mjs';
import { positionReport } from '../e2e/driver/nmea_feed.mjs';

const TARGETS = 3000;
const PAN_MS = 5000;

// Pans back and forth over the targets at zoom 7.
async function panFps(app) {
  await app.browser.execute(() => window.__PELORA_CHART__.jumpTo({ center: [106, 10], zoom: 7 }));
  return panFrameRate(app, { centre: [106, 10], swing: [2, 1.5], ms: PAN_MS });
}

// The layer's last poll times, one per poll, over `count` polls.
async function pollTimes(app, count) {
  const times = [];
  let last = null;
  while (times.length < count) {
    const entry = await app.browser.execute(() => {
      const [measure] = performance.getEntriesByName('pelora:ais-live-poll');
      return measure ? { start: measure.startTime, duration: measure.duration } : null;
    });
    if (entry && entry.start !== last) {
      last = entry.start;
      times.push(entry.duration);
    }
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
  return times.sort((a, b) => a - b);
}

const app = await startApp();
try {
  await app.openWorkspace();
  await waitForChart(app, 'Pelora offline', 60000);
  const empty = await panFps(app);

  // 3,000 vessels spread over the panned sea, all reported now.
  const lines = [];
  for (let i = 0; i < TARGETS; i++) {
    lines.push(positionReport(574500000 + i, 8.5 + ((i * 37) % 300) / 100, 104 + ((i * 53) % 400) / 100).trim());
  }
  const imported = (await app.invoke('ingest_nmea', { text: lines.join('\n') })).resolved;
  if (imported?.decoded !== TARGETS) throw new Error(`import failed: ${JSON.stringify(imported)}`);
  const live = (await app.invoke('ais_live', { maxAgeMinutes: 30 })).resolved;

  const times = await pollTimes(app, 8);
  const drawn = await app.browser.executeAsync((done) =>
    window.__PELORA_CHART__.getSource('sv-ais-live').getData().then((data) => done(data.features.length)),
  );
  const loaded = await panFps(app);
  // The command's round trip alone, for the split of the poll.
  const trips = await app.browser.executeAsync((done) => {
    const times = [];
    const next = () => {
      if (times.length === 8) return done(times.sort((a, b) => a - b));
      const start = performance.now();
      window.__PELORA_INTERNALS__.invoke('ais_live', { maxAgeMinutes: 30 }).then(() => {
        times.push(performance.now() - start);
        next();
      });
    };
    next();
  });

  console.log(`ais_live_targets_in_store ${TARGETS} targets`);
  console.log(`ais_live_targets_returned ${live.targets.length} targets`);
  console.log(`ais_live_targets_drawn ${drawn} targets`);
  console.log(`ais_live_poll_median ${times[Math.floor(times.length / 2)].toFixed(1)} ms`);
  console.log(`ais_live_round_trip_median ${trips[4].toFixed(1)} ms`);
  console.log(`ais_live_poll_max ${times[times.length - 1].toFixed(1)} ms`);
  console.log(`ais_pan_fps_without_targets ${empty.toFixed(1)} fps`);
  console.log(`ais_pan_fps_with_targets ${loaded.toFixed(1)} fps`);
  console.log(`ais_pan_fps_ratio ${((loaded / empty) * 100).toFixed(0)} %`);
} finally {
  await app.quit();
}
