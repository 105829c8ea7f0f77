import assert from 'node:assert/strict';
import { test } from 'node:test';
import { tileWaterRings } from '../lib/tile-water.mjs';
import { untouch } from '../lib/untouch.mjs';
import { fillOf, GRID, MAX_RINGS } from './fill-reading.mjs';
import { segmentsCross } from './helpers.mjs';
import { EXTENT } from '../lib/basemap.mjs';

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
    const written = tileWaterRings(rings);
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

test('past the ring limit only islands smaller than a pixel are left out, and larger ones stop the build', () => {
  const ocean = outer(square(0, 0, 200, 200));
  // A pixel is 16 square units: islands of 3 by 3 may go, of 4 by 4 not.
  const written = tileWaterRings([ocean, ...archipelago(MAX_RINGS - 1, 4), ...archipelago(30, 3, 120)]);
  assert.equal(written.length, MAX_RINGS);
  assert.ok(written.slice(1).every((ring) => ring.length === 5 && Math.abs(ring[2][0] - ring[0][0]) === 4));
  assert.equal(filled(written).cutHoles, 0);
  assert.throws(
    () => tileWaterRings([ocean, ...archipelago(MAX_RINGS + 5, 4)]),
    /would fill islands as water/,
  );
});

test('islands touching the shore are moved off it by a unit or two, and the map library then fills the polygon exactly', () => {
  const rings = TOUCHING.map((ring) => ring.map((p) => [...p]));
  assert.equal(filled(rings).unequal, 1, 'the fault as the map library has it');
  const [moved] = untouch([rings]);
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
