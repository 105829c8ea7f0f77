// The live-target layer in the real window with 3,000 live targets in the AIS store,
// every one of them moving as at sea: between two polls each target reports a new
// position through the UDP link, so every poll's answer differs from the last and the
// layer's diffing sends the map what it will send on a boat among a busy fleet (its
// worst case: all of them changed). Measured: the time of one poll (the `ais_live` round
// trip plus the sources' update, as the layer measures it) and where it goes (the round
// trip beside that of a small answer, the answer's size and the page's parse of it, the
// layer's render), how many targets moved between two polls, and the chart's frames per
// second while panning over them, beside the same pan with no targets. Prints
// `name value unit` lines.
// Run with bench/ais_live_bench.sh (a private X server in a loopback-only namespace).
// PELORA_BENCH_SHORT=1: fewer polls and one second of panning, for a run that shows the
// bench works; its figures say nothing.
import dgram from 'node:dgram';

import { waitFor } from '../e2e/driver/app.mjs';
import { chartScript, panFrameRate, waitForChart } from '../e2e/driver/chart.mjs';
import { positionReport } from '../e2e/driver/nmea_feed.mjs';
import { runBench } from '../e2e/driver/bench.mjs';

const SHORT = process.env.PELORA_BENCH_SHORT === '1';
const TARGETS = 3000;
const PAN_MS = SHORT ? 1000 : 5000;
const POLLS = SHORT ? 3 : 9;
const TRIPS = SHORT ? 3 : 9;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The application's automatic UDP link (default port), which writes on its own thread
// as a receiver's data does.
const UDP_PORT = 10110;
// The layer's poll period: every target reports once in each.
const ROUND_MS = 2000;
// Sentences per datagram, as a multiplexer packs them; a datagram per sentence would
// overflow the socket's buffer in bursts of 3,000 and lose reports.
const PER_DATAGRAM = 30;

// Where target i is after `step` reports: drifting north-east at about 8 knots.
function targetAt(i, step) {
  return {
    lat: 8.5 + ((i * 37) % 300) / 100 + step * 0.0001,
    lon: 104 + ((i * 53) % 400) / 100 + step * 0.0001,
  };
}

function report(i, step) {
  const { lat, lon } = targetAt(i, step);
  return positionReport(574500000 + i, lat, lon).trim();
}

// Every target reports once a round, spread over the round in datagrams; stop() ends it.
function moveTargets() {
  const socket = dgram.createSocket('udp4');
  const datagrams = Math.ceil(TARGETS / PER_DATAGRAM);
  let step = 1;
  let next = 0;
  const timer = setInterval(() => {
    const first = next * PER_DATAGRAM;
    const lines = [];
    for (let i = first; i < Math.min(TARGETS, first + PER_DATAGRAM); i++) lines.push(report(i, step));
    socket.send(`${lines.join('\r\n')}\r\n`, UDP_PORT, '127.0.0.1');
    next += 1;
    if (next === datagrams) {
      next = 0;
      step += 1;
    }
  }, ROUND_MS / datagrams);
  return {
    stop: () => {
      clearInterval(timer);
      socket.close();
    },
  };
}

// How many targets of two `ais_live` answers one round apart are at another position.
async function movedPerRound(app) {
  const positions = async () =>
    new Map(
      (await app.invoke('ais_live', { maxAgeMinutes: 30 })).resolved.targets.map((t) => [t.mmsi, `${t.lat},${t.lon}`]),
    );
  const before = await positions();
  await new Promise((resolve) => setTimeout(resolve, ROUND_MS));
  const after = await positions();
  let moved = 0;
  for (const [mmsi, at] of after) if (before.has(mmsi) && before.get(mmsi) !== at) moved += 1;
  return moved;
}

// Pans back and forth over the targets at zoom 7, twice: the rate is the second pan's,
// as the first also loads the tiles of the way and has a software renderer compile the
// drawing programs of layers drawn for the first time. The script returns nothing:
// `jumpTo` returns the map, which WebDriver cannot serialise (it refers to itself).
async function panFps(app) {
  await chartScript(app, () => {
    window.__PELORA_CHART__.jumpTo({ center: [106, 10], zoom: 7 });
  });
  const path = { centre: [106, 10], swing: [2, 1.5], ms: PAN_MS };
  await panFrameRate(app, path);
  return panFrameRate(app, path);
}

// The layer's last poll and render times, one pair per poll, over `count` polls.
async function pollTimes(app, count) {
  const polls = [];
  const renders = [];
  let last = null;
  while (polls.length < count) {
    const entry = await app.browser.execute(() => {
      const [poll] = performance.getEntriesByName('pelora:ais-live-poll');
      const [render] = performance.getEntriesByName('pelora:ais-live-render');
      return poll && render ? { start: poll.startTime, poll: poll.duration, render: render.duration } : null;
    });
    if (entry && entry.start !== last) {
      last = entry.start;
      polls.push(entry.poll);
      renders.push(entry.render);
    }
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
  return { polls, renders };
}

// Round trips of one command from the page, one after the other; with the size of the
// last answer as JSON text and the time the page takes to parse that text.
function roundTrips(app, cmd, args, count) {
  return app.browser.executeAsync(
    (name, commandArgs, runs, done) => {
      const times = [];
      const next = () => {
        const start = performance.now();
        window.__PELORA_INTERNALS__.invoke(name, commandArgs).then((answer) => {
          times.push(performance.now() - start);
          if (times.length < runs) return next();
          const text = JSON.stringify(answer);
          const parses = [];
          for (let i = 0; i < runs; i++) {
            const t = performance.now();
            JSON.parse(text);
            parses.push(performance.now() - t);
          }
          done({ times, bytes: new TextEncoder().encode(text).length, parses });
        }, done);
      };
      next();
    },
    cmd,
    args,
    count,
  );
}

await runBench(async (app) => {
  // The chart alone, so that the targets are the one difference between the two pans.
  await app.openWorkspace({ bareChart: true });
  await waitForChart(app, 'Pelora offline', 60000);
  const empty = await panFps(app);

  // 3,000 vessels spread over the panned sea, all reported now; from then on they move.
  const lines = [];
  for (let i = 0; i < TARGETS; i++) lines.push(report(i, 0));
  const imported = (await app.invoke('ingest_nmea', { text: lines.join('\n') })).resolved;
  if (imported?.decoded !== TARGETS) throw new Error(`import failed: ${JSON.stringify(imported)}`);
  const live = (await app.invoke('ais_live', { maxAgeMinutes: 30 })).resolved;
  await waitFor(
    async () =>
      (await app.invoke('ais_links_status')).resolved?.links.some(
        (link) => link.id === `udp:${UDP_PORT}` && link.state === 'listening',
      ),
    20000,
    `the UDP link on port ${UDP_PORT}`,
  );
  const mover = moveTargets();
  try {
    await measureMoving(app, live, empty);
  } finally {
    mover.stop();
  }
});

async function measureMoving(app, live, empty) {
  const moved = await movedPerRound(app);
  const { polls, renders } = await pollTimes(app, POLLS);
  const drawn = await app.browser.executeAsync((done) =>
    window.__PELORA_CHART__.getSource('sv-ais-live').getData().then((data) => done(data.features.length)),
  );
  const loaded = await panFps(app);
  // The command's round trip alone, beside a command with a small answer: the split of
  // the poll into the bridge's own cost, the answer's, and the layer's render.
  const trips = await roundTrips(app, 'ais_live', { maxAgeMinutes: 30 }, TRIPS);
  if (!trips?.times) throw new Error(`ais_live failed: ${JSON.stringify(trips)}`);
  const small = await roundTrips(app, 'ais_status', {}, TRIPS);
  if (!small?.times) throw new Error(`ais_status failed: ${JSON.stringify(small)}`);

  console.log(`ais_live_targets_in_store ${TARGETS} targets`);
  console.log(`ais_live_targets_returned ${live.targets.length} targets`);
  console.log(`ais_live_targets_drawn ${drawn} targets`);
  console.log(`ais_live_targets_moved_per_poll ${moved} targets`);
  console.log(`ais_live_poll_median ${median(polls).toFixed(1)} ms`);
  console.log(`ais_live_poll_max ${Math.max(...polls).toFixed(1)} ms`);
  console.log(`ais_live_render_median ${median(renders).toFixed(1)} ms`);
  console.log(`ais_live_round_trip_median ${median(trips.times).toFixed(1)} ms`);
  console.log(`ais_live_answer ${(trips.bytes / 1024).toFixed(0)} KiB`);
  console.log(`ais_live_answer_parse_median ${median(trips.parses).toFixed(1)} ms`);
  console.log(`ais_status_round_trip_median ${median(small.times).toFixed(1)} ms`);
  console.log(`ais_pan_fps_without_targets ${empty.toFixed(1)} fps`);
  console.log(`ais_pan_fps_with_targets ${loaded.toFixed(1)} fps`);
  console.log(`ais_pan_fps_ratio ${((loaded / empty) * 100).toFixed(0)} %`);
}
