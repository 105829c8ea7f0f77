import assert from 'node:assert/strict';
import { test } from 'node:test';
import { gunzipSync } from 'node:zlib';
import { VectorTile } from '@mapbox/vector-tile';
import { PbfReader } from 'pbf';
import { basemapTiles } from '../build-basemap.mjs';
import { buildTilers } from '../lib/basemap.mjs';
import { pointInRing } from '../lib/geometry.mjs';
import { waterNearRegion } from '../lib/sources.mjs';
import { latToTileY, latToWorldY, lonToTileX, lonToWorldX } from '../lib/tile-id.mjs';
import { archiveReader, committed, segmentsCross } from './helpers.mjs';

const reader = archiveReader(committed('offline-basemap.pmtiles'));

function decode(tile) {
  return new VectorTile(new PbfReader(new Uint8Array(tile.data)));
}

test('the archive covers the whole view box at zooms 4 to 10 with both layers', async () => {
  const h = await reader.getHeader();
  assert.equal(h.specVersion, 3);
  assert.equal(h.tileType, 1);
  assert.equal(h.clustered, true);
  assert.deepEqual([h.minZoom, h.maxZoom], [4, 10]);
  assert.deepEqual([h.minLon, h.minLat, h.maxLon, h.maxLat], [87, -18, 145, 44]);
  const meta = await reader.getMetadata();
  assert.match(meta.attribution, /OpenStreetMap contributors/);
  assert.deepEqual(
    meta.vector_layers.map((l) => [l.id, l.minzoom, l.maxzoom]),
    [
      ['water', 4, 10],
      ['boundary', 4, 10],
    ],
  );
});

test('northern seas are drawn offline: the Yellow Sea and the Bohai have water', async () => {
  for (const [lon, lat] of [
    [123, 36],
    [120.5, 39],
    [125.5, 43.2],
  ]) {
    for (const z of [4, 7, 10]) {
      const tile = await reader.getZxy(z, lonToTileX(lon, z), latToTileY(lat, z));
      if (lat === 43.2) {
        // Inland near the box's north edge: land borders and lakes, no sea.
        const water = tile && decode(tile).layers.water;
        const classes = Array.from(
          { length: water?.length ?? 0 },
          (_, i) => water.feature(i).properties.class,
        );
        assert.ok(!classes.includes('ocean') || z < 7, `${lon},${lat} z${z}`);
        continue;
      }
      assert.ok(tile, `tile at ${lon},${lat} z${z}`);
      const water = decode(tile).layers.water;
      assert.equal(water.feature(0).properties.class, 'ocean', `${lon},${lat} z${z}`);
    }
  }
});

// The classes of the water features that hold a [lon, lat] point in the archive at zoom z
// (a point in a hole of a feature is not held by it).
async function waterClassesAt([lon, lat], z) {
  const x = lonToTileX(lon, z);
  const y = latToTileY(lat, z);
  const tile = await reader.getZxy(z, x, y);
  const water = tile && decode(tile).layers.water;
  const at = [
    (lonToWorldX(lon) * 2 ** z - x) * water?.extent,
    (latToWorldY(lat) * 2 ** z - y) * water?.extent,
  ];
  const classes = [];
  for (let i = 0; i < (water?.length ?? 0); i++) {
    const feature = water.feature(i);
    const rings = feature.loadGeometry().map((ring) => ring.map((p) => [p.x, p.y]));
    if (rings.filter((ring) => pointInRing(at, ring)).length % 2 === 1)
      classes.push(feature.properties.class);
  }
  return classes;
}

test('inland lakes are water of class "lake", their islands land; at a lagoon open to the sea the sea source holds', async () => {
  const { lakes } = waterNearRegion();
  const inSource = (p) =>
    lakes.some(([outer, ...holes]) => pointInRing(p, outer) && !holes.some((h) => pointInRing(p, h)));
  const cases = [
    ['Tonle Sap', [104.1, 12.85], ['lake']],
    ['Lake Toba', [98.6, 2.73], ['lake']],
    ['Laguna de Bay', [121.3, 14.4], ['lake']],
    ['Taihu', [120.2, 31.2], ['lake']],
    ['Xishan island in Taihu', [120.254, 31.11], []],
    // A GSHHG lake at an estuary of the Rakhine coast, half of its shore in the sea
    // source's sea: left out, so a point the sea source calls land stays land.
    ['estuary lagoon (land in the sea source)', [92.809, 20.363], []],
    ['estuary lagoon (sea in the sea source)', [92.85, 20.4], ['ocean']],
  ];
  for (const [name, p, classes] of cases) {
    assert.equal(inSource(p), classes[0] === 'lake', `${name} in the lake source`);
    for (const z of [8, 9, 10]) assert.deepEqual(await waterClassesAt(p, z), classes, `${name} z${z}`);
  }
});

// Coastal lagoons the shoreline source has as water behind the sea source's coast, and the
// towns beside them, which stay land.
const LAGOON_CASES = [
  ['Tam Giang', [107.505, 16.62], ['ocean']],
  ['Cầu Hai', [107.849, 16.327], ['ocean']],
  ['Thị Nại', [109.245, 13.83], ['ocean']],
  ['Ô Loan (open by a mouth narrower than the drawn water)', [109.278, 13.274], ['ocean']],
  ['Thale Sap Songkhla', [100.482, 7.198], ['ocean']],
  ['Huế', [107.59546, 16.4619], []],
  ['Quy Nhơn', [109.22367, 13.77648], []],
  ['Songkhla', [100.5951, 7.19882], []],
];

test('coastal lagoons are water at zooms 8 to 10, the towns beside them land', async () => {
  const { sea, lakes } = waterNearRegion();
  const holds = (polygons, p) =>
    polygons.some(([outer, ...holes]) => pointInRing(p, outer) && !holes.some((h) => pointInRing(p, h)));
  const read = [];
  for (const [name, p, classes] of LAGOON_CASES) {
    const source = holds(lakes, p) ? ['lake'] : holds(sea, p) ? ['ocean'] : [];
    read.push(`${name} source: ${source}`);
    for (const z of [8, 9, 10]) read.push(`${name} z${z}: ${await waterClassesAt(p, z)}`);
  }
  assert.deepEqual(
    read,
    LAGOON_CASES.flatMap(([name, , classes]) => [
      `${name} source: ${classes}`,
      ...[8, 9, 10].map((z) => `${name} z${z}: ${classes}`),
    ]),
  );
});

// Lines from the sea through a lagoon's mouth into the lagoon. The chart draws the coast as
// the outline of the water: no ring of the water layer may cross such a line, at zoom 10
// and at the zooms the map draws from zoom 10's tiles (11 and 12).
const MOUTHS = [
  ['Tư Hiền', [107.9213, 16.3575], [107.9215, 16.351]],
  ['Songkhla lake', [100.5754, 7.2281], [100.5805, 7.222]],
  ['Thuận An', [107.6193, 16.5725], [107.6193, 16.564]],
];

test('no outline of the water crosses the mouth of a lagoon open to the sea', async () => {
  const z = 10;
  const read = [];
  for (const [name, from, to] of MOUTHS) {
    const x = lonToTileX(from[0], z);
    const y = latToTileY(from[1], z);
    assert.deepEqual([lonToTileX(to[0], z), latToTileY(to[1], z)], [x, y], `${name}: one tile`);
    const water = decode(await reader.getZxy(z, x, y)).layers.water;
    const inTile = ([lon, lat]) => [
      (lonToWorldX(lon) * 2 ** z - x) * water.extent,
      (latToWorldY(lat) * 2 ** z - y) * water.extent,
    ];
    const [a, b] = [inTile(from), inTile(to)];
    let crossings = 0;
    for (let i = 0; i < water.length; i++) {
      for (const ring of water.feature(i).loadGeometry()) {
        for (let j = 1; j < ring.length; j++) {
          const [c, d] = [ring[j - 1], ring[j]].map((p) => [p.x, p.y]);
          if (segmentsCross(a, b, c, d)) crossings += 1;
        }
      }
    }
    const ends = [await waterClassesAt(from, z), await waterClassesAt(to, z)];
    read.push(`${name}: ${crossings} outlines crossed, ends in ${ends.join(' and ')}`);
  }
  assert.deepEqual(
    read,
    MOUTHS.map(([name]) => `${name}: 0 outlines crossed, ends in ocean and ocean`),
  );
});

test('a land border carries admin level 2 and is not a sea border', async () => {
  // The Vietnam–China border near Mong Cai.
  const tile = await reader.getZxy(10, lonToTileX(107.9, 10), latToTileY(21.55, 10));
  const boundary = decode(tile).layers.boundary;
  assert.deepEqual({ ...boundary.feature(0).properties }, { admin_level: 2, maritime: 0 });
});

test('regenerated tiles are byte for byte the committed ones', async () => {
  const tilers = buildTilers();
  // Ha Long Bay (thousands of islands), Tonle Sap, the Gulf of Thailand, and the northern edge.
  const boxes = [
    [106.9, 20.7, 107.5, 21.1],
    [103.9, 12.7, 104.3, 13.0],
    [100.9, 12.4, 101.6, 12.8],
    [121.9, 38.6, 122.4, 38.9],
  ];
  let compared = 0;
  for (const box of boxes) {
    for (const tile of basemapTiles(tilers, box)) {
      const stored = await reader.getZxy(tile.z, tile.x, tile.y);
      assert.ok(stored, `${tile.z}/${tile.x}/${tile.y} missing from the archive`);
      assert.deepEqual(Buffer.from(stored.data), gunzipSync(tile.data), `${tile.z}/${tile.x}/${tile.y}`);
      compared += 1;
    }
  }
  assert.ok(compared > 30, `${compared} tiles compared`);
});
