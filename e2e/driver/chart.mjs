import { writeFileSync, mkdirSync } from 'node:fs';
import path from 'node:path';

import { artifactsDir, waitFor } from './app.mjs';

// Actions on the chart of the Map tab: waiting for a rendered style and reading the
// pixels of the map's own canvas (WebDriver screenshots can come out blank under
// software rendering).

// WebKit's automation hands a script's outcome back as text for the driver to parse; a
// promise in the page rejected with something other than an Error object comes back as
// such text too, which then does not parse ("Could not parse script result"). Seen on a
// busy machine while the chart swapped its style: the scripts here only read the chart
// or move it, so such a run is made again, a few times at most.
const UNPARSED = /Could not parse script result/;
async function inPage(run) {
  for (let attempt = 1; ; attempt++) {
    try {
      return await run();
    } catch (error) {
      if (attempt >= 3 || !UNPARSED.test(String(error?.message ?? error))) throw error;
    }
  }
}

// Runs `script` in the page with `args`, as browser.execute does, again if its result
// came back unparsed.
export function chartScript(app, script, ...args) {
  return inPage(() => app.browser.execute(script, ...args));
}

// Waits until the chart shows the style named `styleName` with every tile drawn.
// The deadline is for a machine busy with other work: software rendering of a whole
// chart then takes long.
export async function waitForChart(app, styleName, deadlineMs = 90000) {
  const end = Date.now() + deadlineMs;
  for (;;) {
    const state = await chartScript(app, () => {
      const map = window.__PELORA_CHART__;
      if (!map) return null;
      return { name: map.getStyle()?.name ?? null, idle: map.loaded() && map.areTilesLoaded() };
    });
    if (state && state.name === styleName && state.idle) return;
    if (Date.now() > end)
      throw new Error(`timed out waiting for the chart "${styleName}": ${JSON.stringify(state)}`);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

// The RGBA colours of the chart at the given [lon, lat] points, read right after a
// frame is drawn (before the buffer is handed on).
export function chartPixels(app, points) {
  return inPage(() =>
    app.browser.executeAsync((lonLats, done) => {
      const map = window.__PELORA_CHART__;
      map.once('render', () => {
        const gl = map.painter.context.gl;
        const ratio = map.getPixelRatio();
        const height = gl.drawingBufferHeight;
        done(
          lonLats.map(([lon, lat]) => {
            const p = map.project([lon, lat]);
            const out = new Uint8Array(4);
            gl.readPixels(
              Math.round(p.x * ratio),
              Math.round(height - p.y * ratio),
              1,
              1,
              gl.RGBA,
              gl.UNSIGNED_BYTE,
              out,
            );
            return [...out];
          }),
        );
      });
      map.triggerRepaint();
    }, points),
  );
}

// Saves the chart as it is drawn, as `<name>-chart.png` beside the screenshots: the
// map's own canvas read right after a frame (a WebDriver screenshot of the window can
// come out blank under software rendering).
export async function saveChartImage(app, name) {
  const dataUrl = await inPage(() =>
    app.browser.executeAsync((done) => {
      const map = window.__PELORA_CHART__;
      map.once('render', () => {
        const gl = map.painter.context.gl;
        const { drawingBufferWidth: width, drawingBufferHeight: height } = gl;
        const pixels = new Uint8Array(width * height * 4);
        gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
        const canvas = document.createElement('canvas');
        canvas.width = width;
        canvas.height = height;
        const context = canvas.getContext('2d');
        const image = context.createImageData(width, height);
        // The drawing buffer's rows run bottom up.
        for (let y = 0; y < height; y++)
          image.data.set(
            pixels.subarray((height - 1 - y) * width * 4, (height - y) * width * 4),
            y * width * 4,
          );
        context.putImageData(image, 0, 0);
        done(canvas.toDataURL('image/png'));
      });
      map.triggerRepaint();
    }),
  );
  mkdirSync(artifactsDir, { recursive: true });
  writeFileSync(path.join(artifactsDir, `${name}-chart.png`), Buffer.from(dataUrl.split(',')[1], 'base64'));
}

// The brightest pixel along the line between two points (a coast drawn across it
// shows up as a light line between dark sea and dark land).
export function brightestBetween(app, from, to, steps = 200) {
  return inPage(() =>
    app.browser.executeAsync(
      (a, b, n, done) => {
        const map = window.__PELORA_CHART__;
        map.once('render', () => {
          const gl = map.painter.context.gl;
          const ratio = map.getPixelRatio();
          const pa = map.project(a);
          const pb = map.project(b);
          const spots = [];
          for (let i = 0; i <= n; i++) {
            const x = Math.round((pa.x + ((pb.x - pa.x) * i) / n) * ratio);
            const y = Math.round(gl.drawingBufferHeight - (pa.y + ((pb.y - pa.y) * i) / n) * ratio);
            spots.push([x, y]);
          }
          // One read of the box around the line: every read flushes the GL context, and
          // the software renderer's compositor thread has crashed racing hundreds of them.
          const left = Math.min(...spots.map(([x]) => x));
          const bottom = Math.min(...spots.map(([, y]) => y));
          const width = Math.max(...spots.map(([x]) => x)) - left + 1;
          const height = Math.max(...spots.map(([, y]) => y)) - bottom + 1;
          const box = new Uint8Array(width * height * 4);
          gl.readPixels(left, bottom, width, height, gl.RGBA, gl.UNSIGNED_BYTE, box);
          let best = 0;
          for (const [x, y] of spots) best = Math.max(best, box[((y - bottom) * width + (x - left)) * 4]);
          done(best);
        });
        map.triggerRepaint();
      },
      from,
      to,
      steps,
    ),
  );
}

// The texts of the place labels drawn on the chart.
export function placeLabels(app) {
  return app.browser.execute(() => {
    const map = window.__PELORA_CHART__;
    const layers = ['place-country-major', 'place-city-major'].filter((id) => map.getLayer(id));
    const field = map.getLayoutProperty('place-city-major', 'text-field');
    const key = Array.isArray(field) && Array.isArray(field[1]) ? field[1][1] : 'name_vi';
    return map.queryRenderedFeatures({ layers }).map((f) => f.properties[key] ?? f.properties.name_en);
  });
}

// Hides the chart's labels (every symbol layer of its style), so that colours read from
// the canvas are those of the areas under them.
export function hideLabels(app) {
  return app.browser.execute(() => {
    const map = window.__PELORA_CHART__;
    for (const { id, type } of map.getStyle().layers) {
      if (type === 'symbol') map.setLayoutProperty(id, 'visibility', 'none');
    }
  });
}

// Opens the workspace, waits for the offline chart and centres it on `centre` at `zoom`,
// without waiting for its tiles (the tests that use it wait for what they look at).
export async function openChartAt(app, centre, zoom = 5) {
  await app.openWorkspace();
  await waitForChart(app, 'Pelora offline');
  await chartScript(
    app,
    (c, z) => {
      window.__PELORA_CHART__.jumpTo({ center: c, zoom: z });
    },
    centre,
    zoom,
  );
}

// Moves the chart to `view` ({center, zoom}) and waits until it is drawn there with every
// tile (the map's "idle" event; the script timeout of the session is the deadline).
export function moveChart(app, view) {
  return app.browser.executeAsync((v, done) => {
    const map = window.__PELORA_CHART__;
    map.once('idle', () => done());
    map.jumpTo(v);
    map.triggerRepaint();
  }, view);
}

// The ones of the [lon, lat] points that the chart shows at least `inset` pixels inside
// its edges.
export async function pointsOnChart(app, points, inset = 20) {
  const shown = await app.browser.execute(
    (lonLats, edge) => {
      const map = window.__PELORA_CHART__;
      const { clientWidth: width, clientHeight: height } = map.getContainer();
      return lonLats.map((lonLat) => {
        const p = map.project(lonLat);
        return p.x >= edge && p.y >= edge && p.x <= width - edge && p.y <= height - edge;
      });
    },
    points,
    inset,
  );
  return points.filter((_, i) => shown[i]);
}

// Frames per second while panning back and forth around `centre` by `swing` degrees
// (longitude, latitude) for `ms` milliseconds.
export function panFrameRate(app, { centre, swing, ms = 5000 }) {
  return app.browser.executeAsync(
    (c, s, duration, done) => {
      const map = window.__PELORA_CHART__;
      let count = 0;
      const onRender = () => (count += 1);
      map.on('render', onRender);
      const start = performance.now();
      const step = (now) => {
        const t = (now - start) / duration;
        if (t >= 1) {
          map.off('render', onRender);
          done((count * 1000) / duration);
          return;
        }
        map.jumpTo({
          center: [c[0] + s[0] * Math.sin(t * 2 * Math.PI), c[1] + s[1] * Math.sin(t * 4 * Math.PI)],
        });
        requestAnimationFrame(step);
      };
      requestAnimationFrame(step);
    },
    centre,
    swing,
    ms,
  );
}

// The stand-in host evaluates a field at the centre of each block of a value tile
// (`samples` a side) and fills the block with it: the centre of the block under a point
// at tile zoom `zoom` is where its value and the drawn colour are exactly the same.
export function sampleCentre([lon, lat], zoom, samples = 128) {
  const n = samples * 2 ** zoom;
  const column = Math.floor(((lon + 180) / 360) * n);
  const mercator = (1 - Math.log(Math.tan(Math.PI / 4 + (lat * Math.PI) / 360)) / Math.PI) / 2;
  const row = Math.floor(mercator * n);
  const centreLat = Math.atan(Math.sinh(Math.PI * (1 - (2 * (row + 0.5)) / n)));
  return [((column + 0.5) / n) * 360 - 180, (centreLat * 180) / Math.PI];
}

// Waits until the ocean engine drew the stack layer `uid`: its sources loaded and the
// chart idle.
export function waitForOceanLayer(app, uid, what) {
  return waitFor(
    () =>
      chartScript(
        app,
        (id) => {
          const handler = window.__PELORA_OCEAN__?.engine()?.handlerOf(id);
          const map = window.__PELORA_CHART__;
          if (!handler || !map.loaded() || !map.areTilesLoaded()) return false;
          const sources = handler.layerIds().map((layer) => map.getLayer(layer)?.source);
          return sources.length > 0 && sources.every((source) => source && map.isSourceLoaded(source));
        },
        uid,
      ),
    30000,
    what,
  );
}

// Clicks the chart at [lon, lat] with the pointer, as a user does (twice for a
// double-click).
export async function clickOnChart(app, [lon, lat], { double = false } = {}) {
  const point = await app.browser.execute(
    (x, y) => {
      const map = window.__PELORA_CHART__;
      const p = map.project([x, y]);
      const box = map.getCanvas().getBoundingClientRect();
      return { x: Math.round(box.left + p.x), y: Math.round(box.top + p.y) };
    },
    lon,
    lat,
  );
  let action = app.browser.action('pointer').move({ x: point.x, y: point.y, origin: 'viewport' }).down().up();
  if (double) action = action.pause(60).down().up();
  await action.perform();
}

// A mouse event on the chart's canvas at a [lon, lat] point, as the pointer gives it
// (a button held is down in `buttons` until its release; `detail` counts the clicks).
export function mouseOnChart(app, type, [lon, lat], button = 0, detail = 0) {
  return chartScript(
    app,
    (kind, point, which, count) => {
      const map = window.__PELORA_CHART__;
      const canvas = map.getCanvas();
      const rect = canvas.getBoundingClientRect();
      const p = map.project(point);
      canvas.dispatchEvent(
        new MouseEvent(kind, {
          bubbles: true,
          cancelable: true,
          clientX: rect.left + p.x,
          clientY: rect.top + p.y,
          button: which,
          buttons: which === 2 && kind !== 'mouseup' ? 2 : 0,
          detail: count,
        }),
      );
    },
    type,
    [lon, lat],
    button,
    detail,
  );
}

// A double-click as the page receives it from the pointer: two presses with their
// releases and clicks, then the double-click. The pointer's own double-click is counted
// by WebKit's automation from the time between its two presses, and it sends the second
// only once the page has handled the first click: a page slowed by a loaded machine
// gets two single clicks. These events reach the page as one double-click whatever the
// load.
export async function doubleClickOnChart(app, point) {
  for (const [type, detail] of [
    ['mousedown', 1],
    ['mouseup', 1],
    ['click', 1],
    ['mousedown', 2],
    ['mouseup', 2],
    ['click', 2],
    ['dblclick', 2],
  ])
    await mouseOnChart(app, type, point, 0, detail);
}

// A right-click as the pointer gives it: press, the menu event, release.
export async function rightClickOnChart(app, point) {
  for (const kind of ['mousedown', 'contextmenu', 'mouseup']) await mouseOnChart(app, kind, point, 2);
}

// Draws a polygon with the chart's polygon tool, as a user does: the tool switched on,
// a click on each corner, and a click on the first corner again to close the ring. The
// tool starts once every tile of the chart has loaded: its sources appear. It announces
// the finished shape's selection (which opens the zone drawer) on a later frame: the
// drawing is done once the chart has drawn a frame after the last click and gone idle.
// `another`: the tool is on already, and its own polygon button starts the next shape.
export async function drawPolygon(app, corners, { another = false } = {}) {
  await app.browser.$(another ? '.mapbox-gl-draw_polygon' : '.svd-map-tool[title="Turn on Polygon"]').click();
  await waitFor(
    () => chartScript(app, () => !!window.__PELORA_CHART__.getSource('mapbox-gl-draw-hot')),
    60000,
    'the polygon tool',
  );
  for (const corner of [...corners, corners[0]]) await clickOnChart(app, corner);
  await chartDrawn(app);
}

// Resolves once the chart has drawn a frame after this call and gone idle: what was done
// to it before is on the screen. `frames` more: a screenshot of the window has been seen
// to show the chart's frame before its last one.
export function chartDrawn(app, frames = 0) {
  return app.browser.executeAsync((more, done) => {
    const map = window.__PELORA_CHART__;
    const again = (left) => {
      if (left < 0) return done(true);
      map.once('render', () => map.once('idle', () => again(left - 1)));
      map.triggerRepaint();
    };
    again(more);
  }, frames);
}
