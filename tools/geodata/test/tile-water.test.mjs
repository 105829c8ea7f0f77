import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { EXTENT } from '../lib/basemap.mjs';
import { MAP_MAX_ZOOM, MAX_ZOOM, MIN_ZOOM } from '../lib/region.mjs';
import { tileWaterRings, widestDrawing } from '../lib/tile-water.mjs';
import { untouch } from '../lib/untouch.mjs';
import { fillOf, GRID, MAX_RINGS } from './fill-reading.mjs';
import { ROOT, segmentsCross } from './helpers.mjs';

// A tile of a zoom below the archive's highest, drawn at most 1,024 pixels wide.
const TILE = { zoom: 6, extent: EXTENT };

const square = (x0, y0, x1, y1) => [
  [x0, y0],
  [x1, y0],
  [x1, y1],
  [x0, y1],
  [x0, y0],
];
const outer = (ring) => ({ ring, outer: true });
const hole = (ring) => ({ ring, outer: false });

/** The written rings as the map library fills them (on its grid, twice the archive's). */
function filled(rings) {
  return fillOf([rings.map((ring) => ring.map(([x, y]) => [(x * GRID) / EXTENT, (y * GRID) / EXTENT]))]);
}

/** Pairs of edges of the written rings that cross. */
function crossings(rings) {
  const edges = rings.flatMap((ring) => ring.slice(1).map((b, i) => [ring[i], b]));
  let count = 0;
  for (let i = 0; i < edges.length; i++) {
    for (let j = i + 1; j < edges.length; j++) if (segmentsCross(...edges[i], ...edges[j])) count += 1;
  }
  return count;
}

// A polygon of a tile of zoom 6 off Borneo, cut down to what still shows the fault: each
// island touches the shore at a point, and the earcut inside the map library leaves a
// sliver of the polygon unfilled.
// prettier-ignore
const TOUCHING = [
  [[2220, 60], [2221, 60], [2230, 60], [2252, 84], [1933, 1704], [2062, 2196], [2067, 2072], [3455, 4160], [-64, -64], [2220, 60]],
  [[2221, 60], [2223, 70], [2227, 72], [2230, 61], [2221, 60]],
  [[2062, 2196], [2062, 2203], [2070, 2200], [2070, 2193], [2062, 2196]],
];

// What the tiler may leave of a polygon, and points (archive units) the fill must hold as
// water or leave as land.
const CASES = [
  {
    name: 'a hole that reaches out of its outer ring after simplification',
    rings: [outer(square(0, 0, 100, 100)), hole(square(80, 40, 120, 60))],
    water: [
      [50, 50],
      [90, 20],
    ],
    land: [
      [90, 50],
      [110, 50],
      [110, 20],
    ],
  },
  {
    name: 'holes whose outer ring the tiler dropped as too small',
    rings: [hole(square(10, 10, 30, 30)), hole(square(50, 50, 70, 70))],
    water: [],
    land: [
      [20, 20],
      [60, 60],
      [40, 40],
    ],
  },
  {
    name: 'an outer ring wound the other way round, and an island touching the shore at a point',
    rings: [
      outer([...square(0, 0, 100, 100)].reverse()),
      hole([
        [0, 50],
        [20, 40],
        [20, 60],
        [0, 50],
      ]),
    ],
    water: [
      [50, 50],
      [10, 30],
    ],
    land: [[15, 50]],
  },
  {
    name: 'two islands that overlap after simplification',
    rings: [outer(square(0, 0, 100, 100)), hole(square(20, 20, 50, 50)), hole(square(40, 40, 70, 70))],
    water: [
      [10, 10],
      [30, 60],
      [60, 30],
    ],
    land: [
      [45, 45],
      [25, 25],
      [65, 65],
    ],
  },
  {
    name: 'two islands each touching the shore at a point',
    rings: [outer(TOUCHING[0]), hole(TOUCHING[1]), hole(TOUCHING[2])],
    water: [
      [2235, 70],
      [2066, 2190],
    ],
    land: [
      [2226, 66],
      [2066, 2198],
      [2000, 1800],
    ],
  },
  {
    // An outer ring of the delta's tile at zoom 4: simplified, it crosses itself a fraction
    // of a unit beside its own points, where a boolean operation on the grid rounds the
    // crossing onto a point and leaves the crossing in.
    name: 'a ring that crosses itself between grid points',
    rings: [
      outer([
        [1144, 1051],
        [1132, 1030],
        [1137, 1022],
        [1127, 1003],
        [1115, 1001],
        [1114, 993],
        [1116, 998],
        [1127, 1000],
        [1149, 986],
        [1131, 1001],
        [1139, 1030],
        [1143, 1034],
        [1145, 1031],
        [1144, 1039],
        [1155, 1044],
        [1144, 1051],
      ]),
    ],
    water: [
      [1138, 1036],
      [1124, 1000],
    ],
    land: [
      [1120, 1020],
      [1140, 1000],
    ],
  },
];

test('the written water is strictly what the rings mean, and the map library fills exactly that', () => {
  const read = [];
  for (const { name, rings, water, land } of CASES) {
    const { rings: written } = tileWaterRings(rings, TILE);
    const fill = filled(written);
    const at = ([x, y]) => [((x + 0.31) * GRID) / EXTENT, ((y + 0.43) * GRID) / EXTENT];
    const wrong = [
      ...water.filter((p) => !fill.drawn(at(p))).map((p) => `${p} left dry`),
      ...land.filter((p) => fill.drawn(at(p))).map((p) => `${p} drawn as water`),
    ];
    // Over the whole case, at points off the grid: drawn just where the rings say.
    const xs = rings.flatMap(({ ring }) => ring.map((p) => p[0]));
    const ys = rings.flatMap(({ ring }) => ring.map((p) => p[1]));
    const [x0, x1, y0, y1] = [
      Math.min(...xs) - 5,
      Math.max(...xs) + 5,
      Math.min(...ys) - 5,
      Math.max(...ys) + 5,
    ];
    for (let x = x0; x < x1; x += (x1 - x0) / 83) {
      for (let y = y0; y < y1; y += (y1 - y0) / 79) {
        const p = [x, y].map((v) => (v * GRID) / EXTENT);
        if (fill.drawn(p) !== fill.said(p)) wrong.push(`${x.toFixed(1)},${y.toFixed(1)} misread`);
      }
    }
    const faults = `${crossings(written)} crossings, ${fill.unequal} unequal, ${fill.cutHoles} cut`;
    read.push(`${name}: ${faults}; ${wrong.slice(0, 3).join(', ') || 'as meant'}`);
  }
  assert.deepEqual(
    read,
    CASES.map(({ name }) => `${name}: 0 crossings, 0 unequal, 0 cut; as meant`),
  );
});

// Square islands `side` units wide, 30 a row from `top` down.
const archipelago = (count, side, top = 10) =>
  Array.from({ length: count }, (_, i) => {
    const [x, y] = [10 + (side + 1) * (i % 30), top + (side + 1) * Math.floor(i / 30)];
    return hole(square(x, y, x + side, y + side));
  });

// Past the ring limit, islands `side` units wide at the tile's zoom: left out (the polygon
// written with the most rings the map library triangulates) or stopping the build. A pixel
// is 16 square units of a tile drawn 1,024 pixels wide (zooms 4 to 9), 4 of one drawn
// 2,048 wide (zoom 10, drawn on up to the map's zoom 12): an island of 3 by 3 is 0.56 of a
// pixel at zoom 9 and 2.25 pixels at zoom 10.
const PAST_THE_LIMIT = [
  { zoom: 6, side: 3, outcome: 'left out' },
  { zoom: 6, side: 4, outcome: 'stops the build' },
  { zoom: 9, side: 3, outcome: 'left out' },
  { zoom: 10, side: 1, outcome: 'left out' },
  { zoom: 10, side: 2, outcome: 'stops the build' },
  { zoom: 10, side: 3, outcome: 'stops the build' },
];

test('past the ring limit only islands smaller than a pixel of the tile at its widest are left out, and larger ones stop the build', () => {
  const ocean = outer(square(0, 0, 200, 200));
  const read = PAST_THE_LIMIT.map(({ zoom, side }) => {
    const tile = { zoom, extent: EXTENT };
    let written;
    try {
      ({ rings: written } = tileWaterRings(
        [ocean, ...archipelago(MAX_RINGS - 1, 4), ...archipelago(30, side, 120)],
        tile,
      ));
    } catch (error) {
      assert.match(error.message, /would fill islands as water/);
      return { zoom, side, outcome: 'stops the build' };
    }
    // The islands of 4 by 4 kept, the smaller ones left out, and nothing for the library to cut.
    assert.equal(written.length, MAX_RINGS);
    assert.ok(written.slice(1).every((ring) => ring.length === 5 && Math.abs(ring[2][0] - ring[0][0]) === 4));
    assert.equal(filled(written).cutHoles, 0);
    return { zoom, side, outcome: 'left out' };
  });
  assert.deepEqual(read, PAST_THE_LIMIT);
});

test("a tile is drawn at most 1,024 pixels wide below the archive's highest zoom, and 2,048 at it", () => {
  const widths = [];
  for (let z = MIN_ZOOM; z <= MAX_ZOOM; z++) widths.push(widestDrawing(z));
  assert.deepEqual(widths, [1024, 1024, 1024, 1024, 1024, 1024, 2048]);
  // The facts the widths rest on, as the page has them: the map's highest zoom, and no tile
  // size given for the archive's source (the map library then takes 512).
  const page = (path) => readFileSync(join(ROOT, 'frontend', 'src', 'map', ...path), 'utf8');
  const chart = page(['MapView.tsx']).match(/createMap\(\{[^}]*?maxZoom: (\d+)/s);
  assert.equal(Number(chart?.[1]), MAP_MAX_ZOOM);
  const source = page(['basemap', 'offlineStyle.ts']).match(/openmaptiles: \{[^}]*\}/)?.[0];
  assert.ok(source?.includes("type: 'vector'") && !source.includes('tileSize'), source);
});

test('islands touching the shore are moved off it by a unit or two, and the map library then fills the polygon exactly', () => {
  const rings = TOUCHING.map((ring) => ring.map((p) => [...p]));
  assert.equal(filled(rings).unequal, 1, 'the fault as the map library has it');
  assert.equal(untouch([rings]), 0, 'islands left touching');
  const moved = rings;
  assert.equal(filled(moved).unequal, 0);
  const shifts = moved.flatMap((ring, r) =>
    ring.flatMap((p, i) => (p[0] === TOUCHING[r][i][0] && p[1] === TOUCHING[r][i][1] ? [] : [[r, i, p]])),
  );
  // The first point of each island (and its copy closing the ring) moved, within 2 units.
  assert.deepEqual(
    shifts.map(([r, i]) => `${r}:${i}`),
    ['1:0', '1:4', '2:0', '2:4'],
  );
  for (const [r, i, p] of shifts)
    assert.ok(Math.hypot(p[0] - TOUCHING[r][i][0], p[1] - TOUCHING[r][i][1]) <= Math.SQRT2 * 2);
  assert.equal(crossings(moved), 0);
});

test('an island with no room to move off the shore stays touching it, and is counted', () => {
  // A sliver of an island touching the shore at (0, 50), with no grid point inside it.
  const sliver = [
    [0, 50],
    [3, 49],
    [3, 50],
    [0, 50],
  ];
  const shore = square(0, 0, 100, 100);
  // The shore passes (0, 50) on its way up the left side.
  shore.splice(4, 0, [0, 50]);
  const rings = [shore, sliver.map((p) => [...p])];
  assert.equal(untouch([rings]), 1);
  assert.deepEqual(rings[1], sliver);
  // Written from the tiler's rings, the same island is left touching and counted.
  const written = tileWaterRings([outer(square(0, 0, 100, 100)), hole(sliver)], TILE);
  assert.equal(written.touching, 1);
  assert.ok(written.rings[0].some(([x, y]) => x === 0 && y === 50));
});
