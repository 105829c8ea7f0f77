// Ocean layers in the real window: the median time to decode one 512 × 512 value tile
// in the page, and frames per second while panning with a temperature field and its
// isolines next to the bare chart. Prints `name value unit` lines.
// Run with bench/ocean_bench.sh (a private X server in a loopback-only namespace).
import { startApp } from '../e2e/driver/app.mjs';
import { panFrameRate, waitForChart } from '../e2e/driver/chart.mjs';

// Back and forth over the South China Sea, inside the ocean data.
const PAN = { centre: [110, 11], swing: [3, 2] };

const app = await startApp();
try {
  await app.openWorkspace();
  await waitForChart(app, 'Pelora offline', 60000);
  const base = app.standin.url;
  const catalog = await (await fetch(`${base}/api/ocean/catalog`)).json();
  const times = catalog.layers.find((l) => l.id === 'ocean-temp-depth').times;
  const day = times[times.length - 3];

  // The whole decoding, and the image-bitmap step alone (the part the browser does).
  const decode = await app.browser.executeAsync((url, done) => {
    const median = (runs) => runs.sort((a, b) => a - b)[runs.length >> 1];
    fetch(url)
      .then((r) => r.arrayBuffer())
      .then(async (bytes) => {
        const whole = [];
        const bitmap = [];
        for (let i = 0; i < 21; i++) {
          let start = performance.now();
          await window.__PELORA_OCEAN__.decodeValueTile(bytes.slice(0));
          whole.push(performance.now() - start);
          start = performance.now();
          const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }), {
            premultiplyAlpha: 'none',
            colorSpaceConversion: 'none',
          });
          bitmap.push(performance.now() - start);
          image.close();
        }
        done({ whole: median(whole), bitmap: median(bitmap) });
      })
      .catch((error) => done({ error: String(error) }));
  }, `${base}/api/ocean/ocean-temp-depth/values/6/51/30.png?time=${day}&depth=0&size=512`);
  if (decode.error) throw new Error(decode.error);
  console.log(`value_tile_decode_512_median ${decode.whole.toFixed(2)} ms`);
  console.log(`value_tile_bitmap_512_median ${decode.bitmap.toFixed(2)} ms`);

  await app.browser.execute(() => {
    window.__PELORA_CHART__.jumpTo({ center: [110, 11], zoom: 5 });
  });
  await waitForChart(app, 'Pelora offline', 60000);
  const bare = await panFrameRate(app, PAN);
  console.log(`chart_pan_fps_bare ${bare.toFixed(1)} fps`);

  await app.browser.execute((d) => {
    window.__PELORA_OCEAN__.setView({ time: d, depth: 0 });
    window.__PELORA_OCEAN__.setStack([
      {
        uid: 'sst',
        layerId: 'ocean-temp-depth',
        presentation: 'color',
        visible: true,
        opacity: 1,
      },
      {
        uid: 'iso',
        layerId: 'ocean-temp-depth',
        presentation: 'isoline',
        visible: true,
        opacity: 1,
        isolineColor: '#ffffff',
      },
    ]);
  }, day);
  const deadline = Date.now() + 60000;
  for (;;) {
    const ready = await app.browser.execute(() => {
      const map = window.__PELORA_CHART__;
      return !!map.getLayer('oceano-iso-iso-line') && map.loaded() && map.areTilesLoaded();
    });
    if (ready) break;
    if (Date.now() > deadline) throw new Error('the ocean layers did not load');
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  // One pan to load the tiles along the way, then the measured one.
  await panFrameRate(app, PAN);
  const ocean = await panFrameRate(app, PAN);
  console.log(`chart_pan_fps_ocean ${ocean.toFixed(1)} fps`);
  console.log(`chart_pan_fps_ocean_share ${((100 * ocean) / bare).toFixed(0)} %`);
} finally {
  await app.quit();
}
