// The command round trip in the real window: page → native → page, timed in the page
// around the bridge's own invoke, one call after the other. Prints "name value unit"
// lines.
//
//   bash e2e/run.sh --bench bench/round_trip.mjs
//
// Goal: a median under 1 ms for a small command (app_release).
//
// WebKit gives pages a clock that ticks in whole milliseconds, too coarse for one call.
// So each call starts right at a tick, and once it is answered the page counts spins of
// the same loop, whose rate it measured over whole ticks, until the next tick: the call
// took the ticks in between less that rest. For the small command the mean of calls
// made back to back, read from the coarse clock over all of them, checks the method.
import { runBench } from '../driver/bench.mjs';

// PELORA_BENCH_SHORT=1: a few calls, for a run that shows the bench still works.
const SHORT = process.env.PELORA_BENCH_SHORT === '1';
const CALLS = Number(process.env.PELORA_BENCH_CALLS ?? (SHORT ? 40 : 2000));
// Calls per script run, so that no WebDriver request waits for long.
const CHUNK = SHORT ? 20 : 100;
const WARM_UP = SHORT ? 5 : 50;
const KIB = 1024;

function figure(name, value, unit) {
  console.log(`${name} ${value < 10 ? value.toFixed(3) : value.toFixed(1)} ${unit}`);
}

// In the page: `calls` timed calls, in milliseconds, and the answer's length.
async function timedCalls(cmd, args, calls, warmUp, done) {
  const invoke = window.__PELORA_INTERNALS__.invoke;
  const spinToNextTick = () => {
    const tick = performance.now();
    let spins = 0;
    let now;
    do {
      now = performance.now();
      spins += 1;
    } while (now === tick);
    return { now, spins };
  };
  try {
    let length = 0;
    for (let i = 0; i < warmUp; i += 1) length = JSON.stringify(await invoke(cmd, args)).length;
    // Spins per millisecond, over whole ticks.
    let from = spinToNextTick().now;
    let spins = 0;
    let ms = 0;
    for (let i = 0; i < 20; i += 1) {
      const tick = spinToNextTick();
      spins += tick.spins;
      ms += tick.now - from;
      from = tick.now;
    }
    const rate = spins / ms;
    const times = [];
    for (let i = 0; i < calls; i += 1) {
      const start = spinToNextTick().now;
      await invoke(cmd, args);
      const rest = spinToNextTick();
      times.push(Math.max(0, rest.now - start - rest.spins / rate));
    }
    done({ times, length });
  } catch (error) {
    done({ failed: String(error) });
  }
}

// In the page: the time of `calls` calls made back to back, in milliseconds.
async function backToBack(cmd, args, calls, done) {
  const invoke = window.__PELORA_INTERNALS__.invoke;
  try {
    const start = performance.now();
    for (let i = 0; i < calls; i += 1) await invoke(cmd, args);
    done({ ms: performance.now() - start });
  } catch (error) {
    done({ failed: String(error) });
  }
}

async function inPage(app, script, ...args) {
  const result = await app.browser.executeAsync(script, ...args);
  if (result.failed) throw new Error(`${args[0]}: ${result.failed}`);
  return result;
}

// With `check`, also the mean of as many calls made back to back: worth it where a call
// is shorter than the clock's tick.
async function bench(app, name, command, args, { check = false } = {}) {
  const times = [];
  let length = 0;
  let total = 0;
  for (let done = 0; done < CALLS; done += CHUNK) {
    const calls = Math.min(CHUNK, CALLS - done);
    const chunk = await inPage(app, timedCalls, command, args, calls, done === 0 ? WARM_UP : 5);
    times.push(...chunk.times);
    length = chunk.length;
    if (check) total += (await inPage(app, backToBack, command, args, calls)).ms;
  }
  times.sort((a, b) => a - b);
  figure(`${name}_median`, times[Math.floor(times.length / 2)], 'ms');
  figure(`${name}_p99`, times[Math.min(times.length - 1, Math.floor(times.length * 0.99))], 'ms');
  if (check) figure(`${name}_back_to_back_mean`, total / CALLS, 'ms');
  figure(`${name}_answer`, length / KIB, 'KiB');
}

await runBench(async (app) => {
  await app.openPage();
  await app.browser.setTimeout({ script: 10 * 60 * 1000 });
  await bench(app, 'round_trip_app_release', 'app_release', {}, { check: true });
  // Only a run under WebDriver has this command (app/lib/automation_commands.h).
  await bench(app, 'round_trip_1mib', 'automation_payload', { bytes: KIB * KIB });
});
