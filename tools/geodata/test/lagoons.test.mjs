import assert from 'node:assert/strict';
import { test } from 'node:test';
import { signedArea } from '../lib/geometry.mjs';
import { touchesEdge } from '../lib/lagoons.mjs';
import { difference } from '../lib/polygon-ops.mjs';
import { CUT_BOX } from '../lib/region.mjs';
import { holesInto, spliceIntoSea } from '../lib/sea-splice.mjs';
import { segmentsCross } from './helpers.mjs';

const square = (w, s, e, n) => [
  [w, s],
  [e, s],
  [e, n],
  [w, n],
  [w, s],
];

test('a piece cut by the edge of a work box is told apart from a whole one, at every split', () => {
  // The work boxes halve the region's box; from the eighth split on, their edges fall
  // between the points of Clipper's grid (85 + 62 / 256 = 85.2421875).
  const [w, s, e, n] = CUT_BOX;
  for (const split of [1, 4, 7, 8, 9, 10]) {
    const [dx, dy] = [(e - w) / 2 ** split, (n - s) / 2 ** split];
    const box = [w + dx, s + dy, w + 2 * dx, s + 2 * dy];
    const [west, south, east, north] = box;
    // Land everywhere in the box but a strip along its west edge: the water left is a
    // piece of a lagoon the box's edge cut.
    const land = [
      square(west + dx / 4, south - 1, east + 1, north + 1),
      square(west - 1, south - 1, east + 1, south + dy / 4),
      square(west - 1, north - dy / 4, east + 1, north + 1),
    ];
    const [cut, ...more] = difference([square(...box)], land);
    assert.deepEqual(more, []);
    assert.equal(touchesEdge(cut, box), true, `split ${split}: the piece along the west edge`);
    const whole = square(west + dx / 4, south + dy / 4, east - dx / 4, north - dy / 4);
    assert.equal(touchesEdge(difference([whole], [])[0], box), false, `split ${split}: a piece inside`);
  }
});

// A sea with three pieces of land: a coast with a lagoon behind it, open to the sea by a
// mouth from 107.44 to 107.46 E, an island clear of it, and an island in the lagoon.
const COAST = [
  [107.3, 16.2],
  [107.3, 16.5],
  [107.7, 16.5],
  [107.7, 16.2],
  [107.3, 16.2],
]; // clockwise, as a hole of the sea
const ISLAND = square(107.8, 16.6, 107.85, 16.65).reverse();
const SEA = [square(107, 16, 108, 17), COAST, ISLAND];
const LAGOON = [
  [
    [107.4, 16.4],
    [107.44, 16.4],
    [107.44, 16.5],
    [107.46, 16.5],
    [107.46, 16.4],
    [107.6, 16.4],
    [107.6, 16.3],
    [107.4, 16.3],
    [107.4, 16.4],
  ],
  square(107.5, 16.33, 107.52, 16.36),
];

function crossings(rings, [a, b]) {
  let count = 0;
  for (const ring of rings) {
    for (let i = 1; i < ring.length; i++) if (segmentsCross(a, b, ring[i - 1], ring[i])) count += 1;
  }
  return count;
}

test('a lagoon open to the sea joins the sea: no outline of the water crosses its mouth', () => {
  const { sea, apart } = spliceIntoSea([SEA], [LAGOON]);
  assert.deepEqual(apart, []);
  assert.equal(sea.length, 1);
  const [outer, coast, ...others] = sea[0];
  const across = [
    [107.45, 16.55],
    [107.45, 16.35],
  ];
  assert.equal(crossings(sea[0], across), 0, 'outlines across the mouth');
  // The rest of the sea is as it was: the outer ring and the island are the same rings,
  // the coast starts where it did and is wound as it was.
  assert.equal(outer, SEA[0]);
  assert.ok(others.includes(ISLAND));
  assert.deepEqual(coast[0], COAST[0]);
  assert.equal(Math.sign(signedArea(coast)), Math.sign(signedArea(COAST)));
  assert.ok(coast.some(([x, y]) => x === 107.46 && y === 16.4));
  // The lagoon's island is land in the sea now.
  const corners = (ring) =>
    ring
      .map((p) => p.join())
      .sort()
      .filter((p, i, all) => p !== all[i - 1]);
  assert.ok(others.some((ring) => String(corners(ring)) === String(corners(LAGOON[1]))));
});

test('a lagoon that lies in no land of the sea stays a polygon of its own', () => {
  const far = [square(107.1, 16.8, 107.2, 16.9)];
  const { sea, apart } = spliceIntoSea([SEA], [far]);
  assert.deepEqual(apart, [far]);
  assert.deepEqual(sea, [SEA]);
});

test('land goes into the water a lagoon closes off only when it lies in it, by a point inside it', () => {
  // A U of water round a notch of land that shares two of its shores, starting at a
  // corner of the notch the U's outline runs through; a hole of the sea well inside the
  // U's east arm; an island beside the U, sharing its west shore.
  const water = [
    [0, 0],
    [3, 0],
    [3, 3],
    [2, 3],
    [2, 1],
    [1, 1],
    [1, 3],
    [0, 3],
    [0, 0],
  ];
  const notch = [
    [2, 2],
    [2, 3],
    [1, 3],
    [1, 2],
    [2, 2],
  ];
  const inArm = square(2.4, 1.5, 2.6, 2).reverse();
  const beside = [
    [0, 0.4],
    [-0.2, 0.4],
    [-0.2, 0.2],
    [0, 0.2],
    [0, 0.4],
  ];
  const { rest, polygons } = holesInto([water], [notch, inArm, beside]);
  assert.deepEqual(rest, [notch, beside]);
  assert.equal(polygons.length, 1);
  assert.deepEqual(polygons[0].slice(1), [inArm]);
});
