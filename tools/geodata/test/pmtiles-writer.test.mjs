import assert from 'node:assert/strict';
import { test } from 'node:test';
import { gunzipSync } from 'node:zlib';
import { zxyToTileId as referenceTileId } from 'pmtiles';
import { gzip, writePmtiles } from '../lib/pmtiles-writer.mjs';
import { zxyToTileId } from '../lib/tile-id.mjs';
import { archiveReader } from './helpers.mjs';

const INFO = {
  metadata: { name: 't' },
  minZoom: 0,
  maxZoom: 12,
  bounds: [-10, -5, 10, 5],
  center: [1, 2, 3],
};

test('tile ids follow the Hilbert order of the reader', () => {
  const cases = [
    [0, 0, 0],
    [1, 0, 0],
    [1, 1, 0],
    [1, 1, 1],
    [1, 0, 1],
    [4, 12, 7],
    [7, 100, 60],
    [10, 816, 448],
    [12, 4095, 4095],
    [12, 3000, 17],
  ];
  for (const [z, x, y] of cases)
    assert.equal(zxyToTileId(z, x, y), referenceTileId(z, x, y), `${z}/${x}/${y}`);
  assert.throws(() => zxyToTileId(2, 4, 0), /outside/);
});

test('an archive reads back tile by tile, with shared contents stored once and runs folded', async () => {
  const same = gzip(Buffer.from('the same bytes'));
  const tiles = [
    { z: 0, x: 0, y: 0, data: gzip(Buffer.from('root')) },
    // A run: ids 1..4 (all of zoom 1) hold the same contents.
    ...[
      [0, 0],
      [0, 1],
      [1, 1],
      [1, 0],
    ].map(([x, y]) => ({ z: 1, x, y, data: same })),
    // The same contents again, far away: stored once, addressed twice.
    { z: 5, x: 3, y: 9, data: same },
    { z: 5, x: 4, y: 9, data: gzip(Buffer.from('other')) },
  ];
  const archive = writePmtiles(tiles.reverse(), INFO);
  assert.equal(archive.addressedTiles, 7);
  assert.equal(archive.tileContents, 3);
  assert.equal(archive.tileEntries, 4);
  const reader = archiveReader(archive.bytes);
  const header = await reader.getHeader();
  assert.equal(header.clustered, true);
  assert.deepEqual([header.minLon, header.minLat, header.maxLon, header.maxLat], [-10, -5, 10, 5]);
  assert.deepEqual([header.centerLon, header.centerLat, header.centerZoom], [1, 2, 3]);
  for (const t of tiles) {
    const got = await reader.getZxy(t.z, t.x, t.y);
    assert.deepEqual(Buffer.from(got.data), gunzipSync(t.data), `${t.z}/${t.x}/${t.y}`);
  }
  assert.equal(await reader.getZxy(5, 5, 9), undefined);
  assert.deepEqual(await reader.getMetadata(), { name: 't' });
});

test('a directory too large for the root goes into leaf directories', async () => {
  // Every tile distinct, of its own length and not adjacent, so entries neither fold nor
  // compress away.
  const tiles = [];
  let seed = 7;
  for (let x = 0; x < 4096; x += 1 + (seed % 3)) {
    for (let y = 0; y < 64; y += 2 + (seed % 5)) {
      seed = (seed * 48271) % 2147483647;
      tiles.push({ z: 12, x, y, data: gzip(Buffer.from(`${x}/${y}/${'.'.repeat(seed % 300)}`)) });
    }
  }
  const archive = writePmtiles(tiles, INFO);
  const reader = archiveReader(archive.bytes);
  const header = await reader.getHeader();
  assert.ok(header.leafDirectoryLength > 0, 'leaf directories written');
  assert.ok(header.rootDirectoryLength <= 16384 - 127);
  for (const t of [tiles[0], tiles[777], tiles[tiles.length - 1]]) {
    const text = Buffer.from((await reader.getZxy(t.z, t.x, t.y)).data).toString();
    assert.ok(text.startsWith(`${t.x}/${t.y}/`), text);
  }
});
