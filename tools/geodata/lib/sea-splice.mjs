// Joins the lagoons open to the sea into the sea's polygons. The chart draws its coastline
// as the outline of the water: a lagoon drawn as a polygon of its own would have its
// outline, and so a closed coast, across the mouth boats go in and out by.
//
// The sea's land is its holes; a lagoon joins the sea as water taken out of the holes it
// meets. Only those holes go through the boolean operation, and each comes back as it was
// (the same points, from the same first point, wound the same way) but where a lagoon
// cut into it, so the tiles of every other coast stay as they were.
import { boxInside, boxesTouch, ringBox } from './clip.mjs';
import { coastline, project } from './coastline.mjs';
import { interiorPoint, pointInRing, pointsInRing, signedArea, wound } from './geometry.mjs';
import { landLessLagoonsByWindow } from './local-splice.mjs';
import { difference, gridKey } from './polygon-ops.mjs';

/** `ring` turned to start where `like` starts (a point of both), and wound as `like`. */
function asBefore(ring, like) {
  const turned = wound(ring, signedArea(like) > 0);
  const key = gridKey(like[0]);
  const at = turned.findIndex((p) => gridKey(p) === key);
  if (at <= 0) return turned;
  return [...turned.slice(at, -1), ...turned.slice(0, at), turned[at]];
}

const boxHolds = ([w, s, e, n], [x, y]) => x >= w && x <= e && y >= s && y <= n;

/**
 * The land of a hole less the `lagoons` in it: land rings, the one that holds the hole's
 * first point given back as the hole was, and the water the land closes round (a lagoon
 * that only comes near the sea's coast) as polygons [outer, ...islands].
 */
function landLessLagoons(hole, lagoons) {
  const ring = wound(hole, true);
  let cut = landLessLagoonsByWindow(ring, lagoons);
  if (!cut) {
    const pieces = difference(
      [ring],
      lagoons.flatMap((polygon) => polygon.map((r, i) => wound(r, i === 0))),
      { keepCollinear: true },
    );
    // Points Clipper left where they were are given back exactly, not as its grid has them.
    const before = new Map(hole.map((p) => [gridKey(p), p]));
    cut = {
      land: pieces.map(([outer]) => outer.map((p) => before.get(gridKey(p)) ?? p)),
      water: pieces.flatMap(([, ...enclosed]) => enclosed),
      apart: [],
    };
  }
  // The land that holds the hole's first point takes the hole's place, the rest follow.
  const first = gridKey(hole[0]);
  const holdsFirst = (r) => r.some((p) => gridKey(p) === first);
  const land = cut.land
    .map((r) => (holdsFirst(r) ? asBefore(r, hole) : r))
    .sort((a, b) => holdsFirst(b) - holdsFirst(a));
  // An island in such water is its hole, not a hole of the sea around the land.
  const { rest: seaHoles, polygons } = holesInto(cut.water, land);
  return { seaHoles, water: [...polygons, ...cut.apart] };
}

/**
 * The polygons [outer, ...holes] of the water rings `waters`, each with the rings of
 * `rings` that lie in it as its holes (in the smallest, where waters nest), and `rest`
 * the rings in none. A ring's land may meet a water's outline (an island's shore is the
 * shore of the water beside it), so it is placed by a point strictly inside it, never by
 * one of its own points.
 */
export function holesInto(waters, rings) {
  const water = waters.map((r) => ({
    ring: wound(r, true),
    box: ringBox(r),
    area: Math.abs(signedArea(r)),
    holes: [],
  }));
  const rest = [];
  for (const ring of rings) {
    const box = ringBox(ring);
    const area = Math.abs(signedArea(ring));
    const candidates = water.filter((w) => boxInside(box, w.box) && area < w.area);
    const inside = candidates.length ? interiorPoint(ring) : null;
    const around = candidates.filter((w) => pointInRing(inside, w.ring)).sort((a, b) => a.area - b.area)[0];
    (around ? around.holes : rest).push(ring);
  }
  return { rest, polygons: water.map((w) => [w.ring, ...w.holes]) };
}

/**
 * The sea polygons [outer, ...holes] with the lagoons (polygons [outer, ...islands]) that
 * meet their holes joined in: `sea` the polygons of the sea, `apart` the lagoons that meet
 * no hole of the sea (they stay polygons of their own).
 */
export function spliceIntoSea(seaPolygons, lagoons) {
  const lagoonPoints = lagoons.map((polygon) => interiorPoint(polygon[0]));
  // The lagoons by the longitude of their points, to find those in a hole's box quickly.
  const byX = lagoonPoints.map((_, l) => l).sort((a, b) => lagoonPoints[a][0] - lagoonPoints[b][0]);
  const firstEast = (x) => {
    let [lo, hi] = [0, byX.length];
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (lagoonPoints[byX[mid]][0] < x) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  };
  const joined = new Set();
  const sea = [];
  for (const [outer, ...holes] of seaPolygons) {
    // A lagoon is land of the sea source: it lies in one hole of one sea polygon, and
    // only that hole changes when it joins the sea.
    const byHole = new Map();
    holes.forEach((ring, h) => {
      const box = ringBox(ring);
      const near = byX
        .slice(firstEast(box[0]), firstEast(box[2] + 1e-9))
        .filter((l) => !joined.has(l) && boxHolds(box, lagoonPoints[l]));
      if (near.length === 0) return;
      const inHole = pointsInRing(
        near.map((l) => lagoonPoints[l]),
        ring,
      ).map((k) => near[k]);
      if (inHole.length === 0) return;
      byHole.set(h, inHole);
      for (const l of inHole) joined.add(l);
    });
    if (byHole.size === 0) {
      sea.push([outer, ...holes]);
      continue;
    }
    // The land of each hole takes its place, so the other holes keep their order.
    const slots = holes.map((ring) => [ring]);
    const enclosed = [];
    for (const [h, inHole] of byHole) {
      const { seaHoles, water } = landLessLagoons(
        holes[h],
        inHole.map((l) => lagoons[l]),
      );
      slots[h] = seaHoles;
      enclosed.push(...water);
    }
    sea.push([outer, ...slots.flat()], ...enclosed);
  }
  joinOuterRings(sea, lagoons, joined);
  return { sea, apart: lagoons.filter((_, l) => !joined.has(l)) };
}

// Two outlines closer than this (m) are one, as the lagoons were found to meet the sea.
const SAME_LINE = 2 / (111195 * 360);
const COAST_CELL = 2 ** -15;

/** Whether some edge of `ring` runs along the coast `index` holds. */
function meets(index, ring) {
  for (let i = 1; i < ring.length; i++) {
    const middle = project([(ring[i - 1][0] + ring[i][0]) / 2, (ring[i - 1][1] + ring[i][1]) / 2]);
    if (index.coastDistance(middle) < SAME_LINE) return true;
  }
  return false;
}

/**
 * The lagoons in no hole lie beyond the outer ring of a sea polygon, where the sea source
 * draws a coast as that ring: each joins the polygon whose outer ring it meets. The ring
 * is worked on with the land on its left, as a hole's is.
 */
function joinOuterRings(sea, lagoons, joined) {
  const rest = lagoons.map((_, l) => l).filter((l) => !joined.has(l));
  const boxes = lagoons.map((polygon) => ringBox(polygon[0]));
  const count = sea.length;
  for (let i = 0; i < count; i++) {
    const outer = sea[i][0];
    const box = ringBox(outer);
    const near = rest.filter((l) => !joined.has(l) && boxesTouch(boxes[l], box));
    if (near.length === 0) continue;
    const index = coastline(box, COAST_CELL, [[outer]]);
    const meeting = near.filter((l) => meets(index, lagoons[l][0]));
    if (meeting.length === 0) continue;
    const cut = landLessLagoonsByWindow(
      wound(outer, false),
      meeting.map((l) => lagoons[l]),
    );
    if (!cut) continue;
    // Land on the left: the sea's outline runs clockwise, an island in it counter-clockwise.
    // The largest water is the sea; a speck of water a lagoon's shore closes off beside
    // it is a polygon of its own.
    const waterRings = cut.land
      .filter((r) => signedArea(r) < 0)
      .sort((a, b) => signedArea(a) - signedArea(b));
    if (waterRings.length === 0) continue;
    // A hole of the sea, or an island the cut left, that lies in such a speck of water is
    // that water's hole.
    const { rest: holes, polygons } = holesInto(
      [...waterRings.slice(1), ...cut.water],
      [...sea[i].slice(1), ...cut.land.filter((r) => signedArea(r) > 0)],
    );
    sea[i] = [asBefore(waterRings[0], outer), ...holes];
    sea.push(...polygons, ...cut.apart);
    for (const l of meeting) joined.add(l);
  }
}
