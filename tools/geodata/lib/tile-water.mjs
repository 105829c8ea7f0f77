// Turns the water rings the tiler leaves in a tile into polygons the map library fills as
// they are meant. The tiler simplifies and clips each ring on its own and rounds it to the
// tile grid: a ring may then cross itself or another ring, a hole may reach out of its
// outer ring, and a small hole may turn the other way round. The library trusts the rings:
// it takes each ring wound like the first as a new polygon and every other ring as a hole
// of the polygon before it, and triangulates each polygon with earcut, which, on rings like
// these, lays triangles of water over land (whole deltas at zoom 4) or leaves sea undrawn.
//
// So the water is worked out again on the tile grid, exactly: where the outer rings wind
// around a point more often than the holes. The rings are snap-rounded first
// (lib/snap-round.mjs), so their edges meet only at grid points; the edges between water
// and land are then walked into rings that neither cross nor touch themselves, and each
// outer ring is written followed by its own holes.
import { MAP_MAX_ZOOM, MAX_ZOOM, MIN_ZOOM } from './region.mjs';
import { snapRound } from './snap-round.mjs';
import { untouch } from './untouch.mjs';

/** The most rings of one polygon the map library triangulates; it leaves out smaller holes. */
const MAX_RINGS = 500;
// Edges are looked up in bands of the tile this many grid units high.
const BAND = 16;
// How far beside an edge its sides are looked at: far nearer than any other edge comes to
// the middle of an edge on this grid (1 / (2 × its length) or more).
const BESIDE = 1e-7;
// How wide the map library draws a tile of the archive at the map zoom equal to the tile's:
// the offline style gives the source no tile size, so the library's default for vector
// tiles.
const TILE_PIXELS = 512;

const key = (x, y) => x * 65536 + y;

/**
 * The widest a tile of zoom z is drawn, in pixels. The map library shows the tiles of zoom
 * floor(m) at map zoom m, each TILE_PIXELS × 2^(m − z) wide: a tile is drawn from 512
 * pixels at map zoom z to nearly 1,024 just before map zoom z + 1, where the next zoom's
 * tiles take its place. The archive's highest zoom has no next one: its tiles are drawn on,
 * larger, up to the map's highest zoom, 512 × 2^(12 − 10) = 2,048 pixels.
 */
export function widestDrawing(z) {
  if (!Number.isInteger(z) || z < MIN_ZOOM || z > MAX_ZOOM)
    throw new Error(`no tile of the archive has zoom ${z}`);
  const replacedAt = z < MAX_ZOOM ? z + 1 : MAP_MAX_ZOOM;
  return TILE_PIXELS * 2 ** (replacedAt - z);
}

/** Twice the signed area of a closed ring (positive: counter-clockwise with y up). */
export function doubleArea(ring) {
  let sum = 0;
  for (let i = 1; i < ring.length; i++) sum += ring[i - 1][0] * ring[i][1] - ring[i][0] * ring[i - 1][1];
  return sum;
}

/**
 * The edges of the rings with their count: an edge and the same edge the other way round
 * cancel. [ax, ay, bx, by, n]: n edges from a to b, n > 0.
 */
function netEdges(rings) {
  const counts = new Map();
  for (const ring of rings) {
    for (let i = 1; i < ring.length; i++) {
      const [a, b] = [ring[i - 1], ring[i]];
      const forward = a[0] < b[0] || (a[0] === b[0] && a[1] < b[1]);
      const [p, q] = forward ? [a, b] : [b, a];
      const k = `${p[0]},${p[1]},${q[0]},${q[1]}`;
      const entry = counts.get(k);
      if (entry) entry[4] += forward ? 1 : -1;
      else counts.set(k, [p[0], p[1], q[0], q[1], forward ? 1 : -1]);
    }
  }
  const edges = [];
  for (const [ax, ay, bx, by, n] of counts.values()) {
    if (n > 0) edges.push([ax, ay, bx, by, n]);
    else if (n < 0) edges.push([bx, by, ax, ay, -n]);
  }
  return edges;
}

/** The winding number of (x, y) around the counted edges, by those of its band. */
function windingAt(x, y, edges, byBand) {
  let w = 0;
  for (const i of byBand.get(Math.floor(y / BAND)) ?? []) {
    const [ax, ay, bx, by, n] = edges[i];
    if (ay <= y && by > y) {
      if ((bx - ax) * (y - ay) - (x - ax) * (by - ay) > 0) w += n;
    } else if (by <= y && ay > y) {
      if ((bx - ax) * (y - ay) - (x - ax) * (by - ay) < 0) w -= n;
    }
  }
  return w;
}

/** The edges between water (winding above 0) and land, each with the water on its left. */
function shoreEdges(edges) {
  const byBand = new Map();
  edges.forEach(([, ay, , by], i) => {
    for (let b = Math.floor(Math.min(ay, by) / BAND); b <= Math.floor(Math.max(ay, by) / BAND); b++) {
      const list = byBand.get(b);
      if (list) list.push(i);
      else byBand.set(b, [i]);
    }
  });
  const shore = [];
  for (const [ax, ay, bx, by, n] of edges) {
    const length = Math.hypot(bx - ax, by - ay);
    const x = (ax + bx) / 2 - ((by - ay) / length) * BESIDE;
    const y = (ay + by) / 2 + ((bx - ax) / length) * BESIDE;
    const left = windingAt(x, y, edges, byBand);
    const right = left - n;
    if (left > 0 && right <= 0) shore.push([ax, ay, bx, by]);
    else if (right > 0 && left <= 0) shore.push([bx, by, ax, ay]);
  }
  return shore;
}

/**
 * The shore edges walked into closed rings. Arriving at a point, the walk goes on along the
 * first edge met sweeping from the way back across the water beside it, so it keeps to that
 * one piece of water where several touch at the point.
 */
function walk(shore) {
  const from = new Map();
  shore.forEach((e, i) => {
    const k = key(e[0], e[1]);
    const list = from.get(k);
    if (list) list.push(i);
    else from.set(k, [i]);
  });
  const used = new Uint8Array(shore.length);
  const rings = [];
  for (let start = 0; start < shore.length; start++) {
    if (used[start]) continue;
    const ring = [[shore[start][0], shore[start][1]]];
    for (let i = start; !used[i];) {
      used[i] = 1;
      const [ax, ay, bx, by] = shore[i];
      ring.push([bx, by]);
      const [rx, ry] = [ax - bx, ay - by];
      let best = -1;
      let bestTurn = Infinity;
      for (const j of from.get(key(bx, by)) ?? []) {
        const [ex, ey] = [shore[j][2] - bx, shore[j][3] - by];
        // The angle from the way back to the edge, turning to the water's side (0 to 2π).
        let turn = -Math.atan2(rx * ey - ry * ex, rx * ex + ry * ey);
        if (turn <= 0) turn += 2 * Math.PI;
        if (turn < bestTurn) [best, bestTurn] = [j, turn];
      }
      if (best < 0) throw new Error(`the shore of the water ends at ${bx},${by}`);
      i = best;
    }
    const [first, last] = [ring[0], ring.at(-1)];
    if (first[0] !== last[0] || first[1] !== last[1])
      throw new Error(`the shore of the water does not close at ${first}`);
    rings.push(ring);
  }
  return rings;
}

/** A closed ring cut at every point it passes twice into loops that pass each point once. */
function loops(ring) {
  const out = [];
  const stack = [];
  const at = new Map();
  for (const p of ring.slice(0, -1)) {
    const k = key(p[0], p[1]);
    if (at.has(k)) {
      const loop = stack.splice(at.get(k));
      for (const q of loop) at.delete(key(q[0], q[1]));
      out.push([...loop, loop[0]]);
    }
    at.set(k, stack.length);
    stack.push(p);
  }
  if (stack.length > 0) out.push([...stack, stack[0]]);
  return out;
}

function box(ring) {
  let [w, n, e, s] = [Infinity, Infinity, -Infinity, -Infinity];
  for (const [x, y] of ring) [w, n, e, s] = [Math.min(w, x), Math.min(n, y), Math.max(e, x), Math.max(s, y)];
  return [w, n, e, s];
}

/** 1 inside the ring, 0 outside, -1 on it (exact on the grid). */
function placeIn([x, y], ring) {
  let inside = false;
  for (let i = 1; i < ring.length; i++) {
    const [a, b] = [ring[i - 1], ring[i]];
    const cross = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
    if (
      cross === 0 &&
      x >= Math.min(a[0], b[0]) &&
      x <= Math.max(a[0], b[0]) &&
      y >= Math.min(a[1], b[1]) &&
      y <= Math.max(a[1], b[1])
    )
      return -1;
    if (a[1] > y !== b[1] > y && x < a[0] + ((y - a[1]) * (b[0] - a[0])) / (b[1] - a[1])) inside = !inside;
  }
  return inside ? 1 : 0;
}

/** Whether a hole lies in an outer ring, told by its first point off that ring (they may touch at points). */
function holeIn(hole, outer) {
  for (const p of hole) {
    const at = placeIn(p, outer);
    if (at >= 0) return at === 1;
  }
  return false;
}

/**
 * The water of a tile of zoom `zoom`, `extent` units wide, from its rings ({ ring, outer }:
 * closed lists of integer tile points, outer rings and holes of the source's polygons, in
 * any winding): where the outer rings wind around a point more often than the holes.
 * Returns `rings`, the rings of one polygon feature of a vector tile: each outer ring
 * (positive area on the tile grid) followed by its holes (negative); no ring crosses or
 * touches itself, every hole lies in the outer ring before it, and rings touch one another
 * at points only, where an island had no room to be moved off them (lib/untouch.mjs). And
 * `touching`, the number of those islands.
 */
export function tileWaterRings(rings, { zoom, extent }) {
  const pixelArea = (extent / widestDrawing(zoom)) ** 2;
  const wound = [];
  for (const { ring, outer } of rings) {
    const a = doubleArea(ring);
    if (a !== 0) wound.push(a > 0 === outer ? ring : [...ring].reverse());
  }
  if (wound.length === 0) return { rings: [], touching: 0 };
  const pieces = walk(shoreEdges(netEdges(snapRound(wound)))).flatMap(loops);

  const outers = [];
  const holes = [];
  for (const ring of pieces) {
    const area = doubleArea(ring);
    if (area > 0) outers.push({ ring, area, box: box(ring), holes: [] });
    else if (area < 0) holes.push({ ring, box: box(ring) });
  }
  // Each hole goes to the smallest outer ring around it.
  outers.sort((p, q) => p.area - q.area);
  const holds = (o, h) =>
    o.box[0] <= h.box[0] && o.box[1] <= h.box[1] && o.box[2] >= h.box[2] && o.box[3] >= h.box[3];
  for (const hole of holes) {
    const around = outers.find((o) => holds(o, hole) && holeIn(hole.ring, o.ring));
    if (!around) throw new Error('a hole of the water lies in no outer ring');
    around.holes.push(hole.ring);
  }
  const polygons = outers.map(({ ring, holes: inside }) => [ring, ...withinRingLimit(inside, pixelArea)]);
  const touching = untouch(polygons);
  return { rings: polygons.flat(), touching };
}

/**
 * The holes of one polygon, the smallest left out where there are more than the map
 * library triangulates: it would leave them out itself, and then fill otherwise than the
 * rings say. Only islands smaller than a pixel (`pixelArea` square units) of the tile at
 * its widest may go so; any larger stops the build.
 */
function withinRingLimit(holes, pixelArea) {
  if (holes.length < MAX_RINGS) return holes;
  const bySize = holes.map((ring) => ({ ring, area: -doubleArea(ring) / 2 })).sort((a, b) => b.area - a.area);
  const left = bySize.slice(MAX_RINGS - 1);
  if (left[0].area >= pixelArea)
    throw new Error(`a water polygon of ${holes.length} holes: the map library would fill islands as water`);
  return bySize.slice(0, MAX_RINGS - 1).map((h) => h.ring);
}
