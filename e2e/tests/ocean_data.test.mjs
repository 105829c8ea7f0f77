// What the ocean layers need of the real web view: image pixels read without alpha
// premultiplication or colour conversion, requests to the map-data host from the
// application's own origin (CORS with an Authorization header), and an ocean layer drawn
// over the chart in the palette's colours.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { deflateSync } from 'node:zlib';

import { chartPixels, sampleCentre, waitForChart } from '../driver/chart.mjs';
import { startApp, waitFor } from '../driver/app.mjs';
import { importPageModule } from '../driver/page_module.mjs';

// An RGBA PNG of one row of pixels (no compression tricks: filter 0 on the row).
function pngRow(pixels) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const b of bytes) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const out = Buffer.alloc(body.length + 8);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc(body), body.length + 4);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(pixels.length, 0);
  header.writeUInt32BE(1, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const raw = Buffer.from([0, ...pixels.flat()]);
  return Buffer.concat([
    Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

let app;
// The application's own stand-in: its backend and its map-data host.
let base;

before(async () => {
  app = await startApp();
  base = app.standin.url;
  await app.openPage();
});

after(async () => {
  if (app) await app.quit();
});

test('value-tile pixels read back exactly where alpha is 255', async () => {
  // Two data pixels (alpha 255), one half-transparent and one empty pixel.
  const pixels = [
    [255, 255, 0, 255],
    [18, 201, 0, 255],
    [200, 100, 50, 128],
    [77, 66, 55, 0],
  ];
  const read = await app.browser.executeAsync((b64, done) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const blob = new Blob([bytes], { type: 'image/png' });
    const options = { premultiplyAlpha: 'none', colorSpaceConversion: 'none' };
    createImageBitmap(blob, options)
      .then(
        (bitmap) => ({ bitmap, options: true }),
        () => createImageBitmap(blob).then((bitmap) => ({ bitmap, options: false })),
      )
      .then(({ bitmap, options: honoured }) => {
        const canvas = document.createElement('canvas');
        canvas.width = bitmap.width;
        canvas.height = bitmap.height;
        const context = canvas.getContext('2d', { willReadFrequently: true });
        context.drawImage(bitmap, 0, 0);
        const data = Array.from(context.getImageData(0, 0, bitmap.width, bitmap.height).data);
        bitmap.close();
        done({ honoured, data });
      })
      .catch((error) => done({ failed: String(error) }));
  }, pngRow(pixels).toString('base64'));
  assert.equal(read.failed, undefined);
  assert.equal(read.honoured, true, 'createImageBitmap takes premultiplyAlpha and colorSpaceConversion');
  // The codes of data pixels come back unchanged; the empty pixel stays empty.
  assert.deepEqual(read.data.slice(0, 8), [255, 255, 0, 255, 18, 201, 0, 255]);
  assert.equal(read.data[15], 0);
  // The half-transparent pixel passes through the canvas's premultiplied store, so its
  // colour may move by a step; value tiles never use such pixels for data.
  const [r, g, b, a] = read.data.slice(8, 12);
  assert.equal(a, 128);
  for (const [got, want] of [
    [r, 200],
    [g, 100],
    [b, 50],
  ]) {
    assert.ok(Math.abs(got - want) <= 2, `half-transparent channel ${got} near ${want}`);
  }
});

test('the page reaches the map-data host with a data token across origins', async () => {
  const answer = await app.browser.executeAsync((url, done) => {
    fetch(`${url}/api/ocean/catalog`, {
      headers: { accept: 'application/json', Authorization: 'Bearer test' },
    })
      .then((r) => r.json().then((body) => done({ status: r.status, layers: body.layers.length })))
      .catch((error) => done({ failed: String(error) }));
  }, base);
  assert.equal(answer.failed, undefined);
  assert.equal(answer.status, 200);
  assert.ok(answer.layers > 4);
});

// Points of the chart's first view clear of labels: open sea east of Vietnam, and land in
// north-eastern Cambodia.
const SEA = [110, 9];
const LAND = [106.3, 13.3];
const ZOOM = 5;

async function hostJson(url, init) {
  const response = await fetch(url, init);
  assert.equal(response.status, 200, `${url}: ${await response.clone().text()}`);
  return response.json();
}

test("an ocean layer over the chart shows the palette's colour for the host's value", async () => {
  const layerId = 'ocean-temp-depth';
  const catalog = await hostJson(`${base}/api/ocean/catalog`);
  const spec = catalog.layers.find((layer) => layer.id === layerId);
  const palette = catalog.palettes.find((p) => p.id === spec.defaultPalette);
  const [lo, hi] = spec.defaultRange;
  const sea = sampleCentre(SEA, ZOOM);
  const point = await hostJson(
    `${base}/api/ocean/point?lat=${sea[1]}&lon=${sea[0]}&layers=${layerId}&depth=0`,
  );
  const value = point.values[layerId].value;
  assert.ok(value > lo && value < hi, `${value} °C lies inside the colour range ${lo}…${hi}`);

  // The colour the page should paint there, by the page's own colour arithmetic; the tile
  // address carries the ramp's key and the layer's coding (the ocean tile URL).
  const { makeColourRamp } = await importPageModule('src/map/ocean/colourScales.ts');
  const ramp = makeColourRamp({ stops: palette.stops, t0: lo, t1: hi });
  const [r, g, b] = ramp.colour(value);
  const expected = [Math.round(r), Math.round(g), Math.round(b), 255];
  const token = Buffer.from(JSON.stringify([ramp.key, spec.encoding.min, spec.encoding.max])).toString(
    'base64url',
  );
  const tiles = `oceanvalue://${token}/${base}/api/ocean/${layerId}/values/{z}/{x}/{y}.png?depth=0&size=512`;

  // From here on the host serves only to the data token the page holds after sign-in.
  await hostJson(`${base}/__standin/config`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ requireToken: true }),
  });
  await app.openWorkspace({ bareChart: true });
  await waitFor(
    async () => (await hostJson(`${base}/__standin/requests?path=/api/v1/map-data/token`)).length > 0,
    15000,
    'the page to ask for its data token',
  );
  await waitForChart(app, 'Pelora offline');
  await app.browser.execute(
    (url, zoom) => {
      const map = window.__PELORA_CHART__;
      window.__e2eOceanErrors = [];
      map.on('error', (event) => {
        if (event.sourceId === 'e2e-ocean') window.__e2eOceanErrors.push(String(event.error?.message));
      });
      // Whole zoom levels draw 512-pixel tiles pixel for pixel.
      map.jumpTo({ zoom });
      const labels = map.getStyle().layers.find((layer) => layer.type === 'symbol')?.id;
      map.addSource('e2e-ocean', { type: 'raster', tiles: [url], tileSize: 512, maxzoom: 8 });
      map.addLayer(
        { id: 'e2e-ocean', type: 'raster', source: 'e2e-ocean', paint: { 'raster-fade-duration': 0 } },
        labels,
      );
    },
    tiles,
    ZOOM,
  );
  await waitFor(
    () =>
      app.browser.execute(() => {
        const map = window.__PELORA_CHART__;
        if (window.__e2eOceanErrors.length) return { errors: window.__e2eOceanErrors };
        return map.isSourceLoaded('e2e-ocean') && map.areTilesLoaded() && map.loaded()
          ? { drawn: true }
          : null;
      }),
    20000,
    'the ocean layer to draw',
  ).then((state) => assert.deepEqual(state, { drawn: true }));

  const [seaColour, landColour] = await chartPixels(app, [sea, LAND]);
  for (let i = 0; i < 4; i++) {
    assert.ok(
      Math.abs(seaColour[i] - expected[i]) <= 3,
      `sea pixel ${seaColour} is the palette's ${expected} for ${value} °C`,
    );
  }
  // The host has no data on land: the chart shows through.
  assert.deepEqual(landColour, [12, 12, 12, 255]);
  await app.screenshot('ocean-layer');
});
