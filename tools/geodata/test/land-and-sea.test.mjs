import assert from 'node:assert/strict';
import { test } from 'node:test';
import { VectorTile } from '@mapbox/vector-tile';
import { PbfReader } from 'pbf';
import { EXTENT } from '../lib/basemap.mjs';
import { MAX_ZOOM, MIN_ZOOM, VIEW_BOX } from '../lib/region.mjs';
import { waterNearRegion } from '../lib/sources.mjs';
import { latToWorldY, lonToWorldX } from '../lib/tile-id.mjs';
import { coastline } from '../lib/coastline.mjs';
import { archiveReader, committed } from './helpers.mjs';

// Points lie at least this far from the source's coast, in tile units of the zoom they are
// read at: simplification moves a coast by up to the tiler's tolerance (3 units), the tile
// grid rounds it, and small islands (area under the tolerance squared) are left out.
const MARGIN = 8;
const marginAt = (z) => MARGIN / (EXTENT * 2 ** z);
// Candidate points: a grid over the whole view box (the mainland and the open sea), and a
// small grid over the box of every island ring of the sea source and every lake, lake island
// and pond ring of the lake source.
const GRID_STEP = 0.5;
const ISLAND_GRID = 3;
// Most inland points kept per island and zoom.
const PER_ISLAND = 2;

function worldPoint(lon, lat) {
  return [lonToWorldX(lon), latToWorldY(lat)];
}

function candidatePoints(ringBoxes) {
  const points = [];
  for (let lon = VIEW_BOX[0] + GRID_STEP / 2; lon < VIEW_BOX[2]; lon += GRID_STEP) {
    for (let lat = VIEW_BOX[1] + GRID_STEP / 2; lat < VIEW_BOX[3]; lat += GRID_STEP) {
      points.push({ group: -1, lonLat: [lon, lat] });
    }
  }
  // Islands too small to hold a point at the highest zoom's margin are left out.
  const least = 2 * marginAt(MAX_ZOOM);
  ringBoxes.forEach((box, group) => {
    const [w, s, e, n] = [
      Math.max(box[0], VIEW_BOX[0]),
      Math.max(box[1], VIEW_BOX[1]),
      Math.min(box[2], VIEW_BOX[2]),
      Math.min(box[3], VIEW_BOX[3]),
    ];
    const [left, top] = worldPoint(w, n);
    const [right, bottom] = worldPoint(e, s);
    if (right - left < least || bottom - top < least) return;
    for (let i = 0.5; i < ISLAND_GRID; i++) {
      for (let j = 0.5; j < ISLAND_GRID; j++) {
        points.push({ group, lonLat: [w + ((e - w) * i) / ISLAND_GRID, s + ((n - s) * j) / ISLAND_GRID] });
      }
    }
  });
  return points;
}

// Twice the signed area of a tile ring, by the map library's formula: positive for the
// outer rings of a valid tile.
function ringArea(ring) {
  let sum = 0;
  for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
    sum += (ring[j].x - ring[i].x) * (ring[i].y + ring[j].y);
  }
  return sum;
}

function ringHolds(ring, [x, y]) {
  let inside = false;
  for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
    const a = ring[i];
    const b = ring[j];
    if (a.y > y !== b.y > y && x < a.x + ((y - a.y) * (b.x - a.x)) / (b.y - a.y)) inside = !inside;
  }
  return inside;
}

/** The sea polygons of a decoded tile as the map library reads them. */
function waterPolygons(data) {
  const layer = new VectorTile(new PbfReader(new Uint8Array(data))).layers.water;
  const polygons = [];
  let outerSign = 0;
  for (let f = 0; f < (layer?.length ?? 0); f++) {
    for (const ring of layer.feature(f).loadGeometry()) {
      const area = ringArea(ring);
      if (area === 0) continue;
      // The first ring's winding marks the outer rings; every other ring is a hole of the
      // outer ring before it.
      outerSign ||= Math.sign(area);
      if (Math.sign(area) === outerSign) polygons.push({ outer: ring, holes: [] });
      else polygons.at(-1).holes.push(ring);
    }
  }
  return polygons;
}

function inWater(polygons, p) {
  return polygons.some(({ outer, holes }) => ringHolds(outer, p) && !holes.some((h) => ringHolds(h, p)));
}

/** The points checked at zoom z: inland points, at most a few an island, and as many sea points. */
function pointsAt(points, z) {
  const margin = marginAt(z);
  const clear = points.filter((p) => p.coast > margin);
  const perIsland = new Map();
  const land = clear.filter((p) => {
    if (p.sea) return false;
    if (p.group < 0) return true;
    const n = perIsland.get(p.group) ?? 0;
    perIsland.set(p.group, n + 1);
    return n < PER_ISLAND;
  });
  const sea = clear.filter((p) => p.sea);
  const step = Math.max(1, sea.length / land.length);
  const evenly = Array.from(
    { length: Math.min(sea.length, land.length) },
    (_, i) => sea[Math.floor(i * step)],
  );
  return { land, sea: evenly };
}

test('land points read as land and sea and lake points as water at every zoom of the archive', async () => {
  const reader = archiveReader(committed('offline-basemap.pmtiles'));
  // Water is the sea source's sea and the lakes (a lake may reach a little into the sea
  // source's sea, where the two sources disagree at a shore); lake islands are land.
  const water = waterNearRegion();
  const sea = coastline(VIEW_BOX, marginAt(MIN_ZOOM), water.sea);
  const lakes = coastline(VIEW_BOX, marginAt(MIN_ZOOM), water.lakes);
  const truth = {
    ringBoxes: [...sea.ringBoxes, ...lakes.ringBoxes],
    isSea: (p) => sea.isSea(p) || lakes.isSea(p),
    coastDistance: (p) => Math.min(sea.coastDistance(p), lakes.coastDistance(p)),
  };
  const points = candidatePoints(truth.ringBoxes).map((c) => {
    const world = worldPoint(...c.lonLat);
    return { ...c, world, sea: truth.isSea(world), coast: truth.coastDistance(world) };
  });

  const wrong = [];
  for (let z = MIN_ZOOM; z <= MAX_ZOOM; z++) {
    const { land, sea } = pointsAt(points, z);
    assert.ok(land.length >= 2000 && sea.length === land.length, `z${z}: ${land.length} land points`);
    const scale = 2 ** z;
    const byTile = new Map();
    for (const p of [...land, ...sea]) {
      const key = `${Math.floor(p.world[0] * scale)}/${Math.floor(p.world[1] * scale)}`;
      if (byTile.has(key)) byTile.get(key).push(p);
      else byTile.set(key, [p]);
    }
    const misread = { land: [], sea: [] };
    for (const [key, inTile] of byTile) {
      const [x, y] = key.split('/').map(Number);
      const tile = await reader.getZxy(z, x, y);
      const polygons = tile ? waterPolygons(tile.data) : [];
      for (const p of inTile) {
        const at = [(p.world[0] * scale - x) * EXTENT, (p.world[1] * scale - y) * EXTENT];
        if (inWater(polygons, at) !== p.sea)
          misread[p.sea ? 'sea' : 'land'].push(p.lonLat.map((v) => v.toFixed(2)).join());
      }
    }
    const told = (list, of, as) => `${list.length} of ${of} ${as} (${list.slice(0, 4).join(' ')})`;
    if (misread.land.length || misread.sea.length)
      wrong.push(
        `z${z}: ${told(misread.land, land.length, 'land points read as sea')}, ` +
          told(misread.sea, sea.length, 'sea points read as land'),
      );
  }
  assert.deepEqual(wrong, []);
});
