import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { EXTENT } from '../lib/basemap.mjs';
import { coastline } from '../lib/coastline.mjs';
import { MAX_ZOOM, MIN_ZOOM, VIEW_BOX } from '../lib/region.mjs';
import { waterNearRegion } from '../lib/sources.mjs';
import { latToWorldY, lonToWorldX } from '../lib/tile-id.mjs';
import { GRID, readWater } from './fill-reading.mjs';
import { archiveReader, committed, ROOT, TOOL_DIR } from './helpers.mjs';

// A grid over the whole view box: about 360,000 points, so that at zoom 4 a sea wrongly
// drawn a few pixels wide is met, and at zoom 10 nearly every tile of the box is read.
const STEP = 0.1;
// Points judged against the source lie at least this far from its coast, in the archive's
// tile units of the zoom they are read at: simplification moves a coast by up to the
// tiler's tolerance (3 units), the tile grid rounds it, and smaller islands are left out.
const MARGIN = 8;
const marginAt = (z) => MARGIN / (EXTENT * 2 ** z);

function gridPoints() {
  const points = [];
  for (let lon = VIEW_BOX[0] + STEP / 2; lon < VIEW_BOX[2]; lon += STEP) {
    for (let lat = VIEW_BOX[1] + STEP / 2; lat < VIEW_BOX[3]; lat += STEP) {
      points.push({ lonLat: [lon, lat], world: [lonToWorldX(lon), latToWorldY(lat)] });
    }
  }
  return points;
}

/** The points by the tile of zoom z they lie in. */
function byTile(points, z) {
  const scale = 2 ** z;
  const tiles = new Map();
  for (const p of points) {
    const key = `${Math.floor(p.world[0] * scale)}/${Math.floor(p.world[1] * scale)}`;
    if (tiles.has(key)) tiles.get(key).push(p);
    else tiles.set(key, [p]);
  }
  return tiles;
}

test('the map library fills the water of every tile as its rings say and as the source has it, at every zoom', async () => {
  const reader = archiveReader(committed('offline-basemap.pmtiles'));
  // The water the build was given: the sea with the lagoons open to it, and the lakes
  // (lake islands are land).
  const water = waterNearRegion();
  const sea = coastline(VIEW_BOX, marginAt(MIN_ZOOM), water.sea);
  const lakes = coastline(VIEW_BOX, marginAt(MIN_ZOOM), water.lakes);
  const points = gridPoints().map((p) => ({
    ...p,
    wet: sea.isSea(p.world) || lakes.isSea(p.world),
    coast: Math.min(sea.coastDistance(p.world), lakes.coastDistance(p.world)),
  }));

  const wrong = [];
  for (let z = MIN_ZOOM; z <= MAX_ZOOM; z++) {
    const margin = marginAt(z);
    const scale = 2 ** z;
    const found = { misread: [], land: [], sea: [] };
    let judged = 0;
    let cutHoles = 0;
    let unequal = 0;
    for (const [key, inTile] of byTile(points, z)) {
      const [x, y] = key.split('/').map(Number);
      const tile = await reader.getZxy(z, x, y);
      const read = readWater(tile?.data);
      cutHoles += read.cutHoles;
      unequal += read.unequal;
      for (const p of inTile) {
        const at = [(p.world[0] * scale - x) * GRID, (p.world[1] * scale - y) * GRID];
        const drawn = read.drawn(at);
        const where = p.lonLat.map((v) => v.toFixed(2)).join();
        if (drawn !== read.said(at)) found.misread.push(`${where} ${drawn ? 'drawn' : 'left'}`);
        if (p.coast <= margin) continue;
        judged += 1;
        if (drawn !== p.wet) found[p.wet ? 'sea' : 'land'].push(where);
      }
    }
    assert.ok(judged > 300000, `z${z}: ${judged} points clear of the coast`);
    const told = (list, as) => `${list.length} ${as} (${list.slice(0, 4).join(' ')})`;
    if (found.misread.length || found.land.length || found.sea.length || cutHoles || unequal)
      wrong.push(
        `z${z}: ${told(found.misread, 'points filled otherwise than the rings say')}, ` +
          `${told(found.land, 'land points under water')}, ${told(found.sea, 'sea points left unfilled')}, ` +
          `${unequal} polygons whose triangles differ from their area, ${cutHoles} holes beyond the ring limit`,
      );
  }
  assert.deepEqual(wrong, []);
});

// The map library ships its own copy of earcut inside its bundle, whatever version npm puts
// beside it: the page's maplibre-gl 5.24.1 carries earcut 3.0.2, the version the tests pin.
const MAP_LIBRARY = '5.24.1';
const FRONTEND = join(ROOT, 'frontend');
const BUNDLE_MAP = join(FRONTEND, 'node_modules', 'maplibre-gl', 'dist', 'maplibre-gl.js.map');

test("the page's lock holds the map library whose earcut the tests pin", () => {
  const lock = JSON.parse(readFileSync(join(FRONTEND, 'package-lock.json'), 'utf8'));
  assert.equal(lock.packages['node_modules/maplibre-gl'].version, MAP_LIBRARY);
});

test(
  "the fill is read with the earcut inside the page's map library",
  {
    skip:
      !existsSync(BUNDLE_MAP) &&
      "the page's packages are not installed: no frontend/node_modules/maplibre-gl bundle to compare (npm ci in frontend)",
  },
  () => {
    const map = JSON.parse(readFileSync(BUNDLE_MAP, 'utf8'));
    const bundled = map.sourcesContent[map.sources.findIndex((s) => s.endsWith('/earcut/src/earcut.js'))];
    const ours = readFileSync(join(TOOL_DIR, 'node_modules', 'earcut', 'src', 'earcut.js'), 'utf8');
    const bare = (text) => text.replace(/\s+/g, '');
    assert.ok(bare(bundled) === bare(ours), "the tests' earcut is not the map library's");
  },
);
