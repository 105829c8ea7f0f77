// Ocean layers in the real window: the median time to decode one 512 × 512 value tile
// (in the value-tile worker, as the chart does, and in the page itself), the longest the
// page's main thread is held while eight tiles are decoded either way, and while a
// temperature field's tiles arrive; then frames per second while panning with the field
// and its isolines next to the bare chart. Prints `name value unit` lines.
// Run with bench/ocean_bench.sh (a private X server in a loopback-only namespace).
// PELORA_BENCH_SHORT=1: fewer decodings and a one-second pan, for a run that shows the
// bench still works.
import { panFrameRate, waitForChart } from '../e2e/driver/chart.mjs';
import { runBench } from '../e2e/driver/bench.mjs';
import { setOceanStack, waitForOceanHook } from '../e2e/driver/ocean.mjs';

const SHORT = process.env.PELORA_BENCH_SHORT === '1';
const DECODES = SHORT ? 5 : 21;
const ROUNDS = SHORT ? 3 : 7;
// Back and forth over the South China Sea, inside the ocean data.
const PAN = { centre: [110, 11], swing: [3, 2], ms: SHORT ? 1000 : 5000 };

// In the page: starts watching for long main-thread tasks. WebKit has no 'longtask'
// entries, so the watch is a chain of zero-delay timers: the longest gap between two of
// them (less the timers' own 4 ms clamp) is the longest task in between.
function startMainThreadWatch() {
  const watch = { longest: 0, running: true };
  let last = performance.now();
  const tick = () => {
    const now = performance.now();
    watch.longest = Math.max(watch.longest, now - last - 4);
    last = now;
    if (watch.running) setTimeout(tick, 0);
  };
  setTimeout(tick, 0);
  window.__PELORA_BENCH_WATCH__ = watch;
}

function stopMainThreadWatch() {
  const watch = window.__PELORA_BENCH_WATCH__;
  watch.running = false;
  return Math.max(0, watch.longest);
}

await runBench(async (app) => {
  await app.openWorkspace({ bareChart: true });
  await waitForChart(app, 'Pelora offline', 60000);
  const base = app.standin.url;
  const catalog = await (await fetch(`${base}/api/ocean/catalog`)).json();
  const times = catalog.layers.find((l) => l.id === 'ocean-temp-depth').times;
  const day = times[times.length - 3];
  // The decoders are the ocean engine's, which comes up with the catalog: after the chart.
  await waitForOceanHook(app);

  // One tile decoded again and again, in the worker and in the page; the image-bitmap
  // step alone is the part the browser does. The tile stays in the page for what follows.
  const decode = await app.browser.executeAsync(
    (url, runs, done) => {
      const ocean = window.__PELORA_OCEAN__;
      const timed = async (decodeTile, bytes) => {
        const list = [];
        for (let i = 0; i < runs; i++) {
          const start = performance.now();
          await decodeTile(bytes.slice(0));
          list.push(performance.now() - start);
        }
        return list.sort((a, b) => a - b)[list.length >> 1];
      };
      const bitmap = async (bytes) => {
        const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }), {
          premultiplyAlpha: 'none',
          colorSpaceConversion: 'none',
        });
        image.close();
      };
      fetch(url)
        .then((r) => r.arrayBuffer())
        .then(async (bytes) => {
          window.__PELORA_BENCH_TILE__ = bytes;
          done({
            worker: await timed(ocean.decodeValueTile, bytes),
            page: await timed(ocean.decodeValueTileHere, bytes),
            bitmap: await timed(bitmap, bytes),
          });
        })
        .catch((error) => done({ error: String(error) }));
    },
    `${base}/api/ocean/ocean-temp-depth/values/6/51/30.png?time=${day}&depth=0&size=512`,
    DECODES,
  );
  if (decode.error) throw new Error(decode.error);
  console.log(`value_tile_decode_512_median ${decode.worker.toFixed(2)} ms`);
  console.log(`value_tile_decode_512_in_page_median ${decode.page.toFixed(2)} ms`);
  console.log(`value_tile_bitmap_512_median ${decode.bitmap.toFixed(2)} ms`);
  // Eight tiles at once, as a pan brings them, under the main-thread watch: the median
  // over several rounds, as on a shared machine a round now and then waits for a core.
  for (const [name, where] of [
    ['value_tile_decode_8_longest_main_task', 'decodeValueTile'],
    ['value_tile_decode_8_in_page_longest_main_task', 'decodeValueTileHere'],
  ]) {
    const longest = [];
    for (let round = 0; round < ROUNDS; round++) {
      await app.browser.execute(startMainThreadWatch);
      const failed = await app.browser.executeAsync((decoder, done) => {
        const bytes = window.__PELORA_BENCH_TILE__;
        const decodeTile = window.__PELORA_OCEAN__[decoder];
        Promise.all(Array.from({ length: 8 }, () => decodeTile(bytes.slice(0)))).then(
          () => setTimeout(() => done(null), 20),
          (error) => done(String(error)),
        );
      }, where);
      if (failed) throw new Error(failed);
      longest.push(await app.browser.execute(stopMainThreadWatch));
    }
    longest.sort((a, b) => a - b);
    console.log(`${name} ${longest[longest.length >> 1].toFixed(1)} ms`);
  }

  await app.browser.execute(() => {
    window.__PELORA_CHART__.jumpTo({ center: [110, 11], zoom: 5 });
  });
  await waitForChart(app, 'Pelora offline', 60000);
  const bare = await panFrameRate(app, PAN);
  console.log(`chart_pan_fps_bare ${bare.toFixed(1)} fps`);

  // The field's tiles arrive with the chart still: the main thread's longest task then.
  // The first field on the chart also has the software renderer compile its drawing
  // programs (a raster field and isolines: a frame of 200-300 ms); a second field, over
  // another range, shows what the tiles themselves cost.
  const field = (uid, range) => ({
    uid,
    layerId: 'ocean-temp-depth',
    presentation: 'color',
    visible: true,
    opacity: 1,
    ...(range ? { rangeMode: 'manual', range } : {}),
  });
  const isolines = {
    uid: 'iso',
    layerId: 'ocean-temp-depth',
    presentation: 'isoline',
    visible: true,
    opacity: 1,
    isolineColor: '#ffffff',
  };
  async function longestWhileArriving(stack, drawn) {
    await app.browser.execute(startMainThreadWatch);
    await setOceanStack(app, stack, { time: day, depth: 0 });
    const deadline = Date.now() + 60000;
    for (;;) {
      const ready = await app.browser.execute((ids) => {
        const map = window.__PELORA_CHART__;
        return ids.every((id) => map.getLayer(id)) && map.loaded() && map.areTilesLoaded();
      }, drawn);
      if (ready) break;
      if (Date.now() > deadline) throw new Error('the ocean layers did not load');
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
    return app.browser.execute(stopMainThreadWatch);
  }
  const arriving = await longestWhileArriving([field('sst'), isolines], ['oceano-iso-iso-line']);
  console.log(`ocean_tiles_arriving_longest_main_task ${arriving.toFixed(1)} ms`);
  const again = await longestWhileArriving([field('sst2', [26, 30]), isolines], ['oceano-sst2-color-1']);
  console.log(`ocean_tiles_arriving_again_longest_main_task ${again.toFixed(1)} ms`);
  // One pan to load the tiles along the way, then the measured one.
  await panFrameRate(app, PAN);
  const ocean = await panFrameRate(app, PAN);
  console.log(`chart_pan_fps_ocean ${ocean.toFixed(1)} fps`);
  console.log(`chart_pan_fps_ocean_share ${((100 * ocean) / bare).toFixed(0)} %`);
});
