// What the ocean layers need of the real web view: image pixels read without alpha
// premultiplication or colour conversion, and requests to the map-data host from the
// application's own origin (CORS with an Authorization header).
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { deflateSync } from 'node:zlib';

import { startApp } from '../driver/app.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');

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
let standin;
let base;

before(async () => {
  standin = spawn('python3', [
    path.join(root, 'tools', 'standin', 'server.py'),
    '--port',
    '0',
    '--exit-on-stdin-eof',
  ]);
  const line = await new Promise((resolve, reject) => {
    standin.stdout.once('data', (chunk) => resolve(chunk.toString()));
    standin.once('error', reject);
  });
  base = `http://127.0.0.1:${JSON.parse(line).http}`;
  app = await startApp();
  await app.openPage();
});

after(async () => {
  if (app) await app.quit();
  standin?.stdin.end();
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
