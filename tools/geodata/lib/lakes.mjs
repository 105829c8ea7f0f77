// Reads the lakes of the pinned GSHHG shorelines through GMT's coast dump: lakes (level 2)
// with the islands in them (level 3) as holes, and the ponds on those islands (level 4)
// as water again.
import { CUT_BOX } from './region.mjs';
import { boxInside, boxesTouch, clipRing, ringBox } from './clip.mjs';
import { pointInRing } from './geometry.mjs';
import { dumpShorelines } from './shorelines.mjs';

// Water bodies and islands smaller than this (km²) are left out.
const LEAST_AREA_KM2 = 0.5;
// A lake with more than this share of its outline in the sea source's sea lies at the sea:
// the sea's outline holds there, and the lake's water joins the lagoons (lib/lagoons.mjs).
const LAGOON_SHARE = 0.1;

const pointKey = ([x, y]) => `${x},${y}`;

/**
 * Joins the pieces into closed rings by level. A shoreline that crosses bins is dumped as
 * one piece per bin, each ending exactly where the next begins; a chain cut by the box's
 * edge is closed straight across, outside the view box.
 */
export function assembleRings(pieces) {
  const byStart = new Map();
  for (const p of pieces) {
    const first = p.points[0];
    const last = p.points.at(-1);
    if (pointKey(first) !== pointKey(last)) byStart.set(`${p.level}:${pointKey(first)}`, p);
  }
  const used = new Set();
  const rings = [];
  for (const p of pieces) {
    if (used.has(p)) continue;
    used.add(p);
    const ring = [...p.points];
    for (;;) {
      const next = byStart.get(`${p.level}:${pointKey(ring.at(-1))}`);
      if (!next || used.has(next)) break;
      used.add(next);
      ring.push(...next.points.slice(1));
    }
    if (pointKey(ring[0]) !== pointKey(ring.at(-1))) ring.push(ring[0]);
    if (ring.length >= 4) rings.push({ level: p.level, ring, box: ringBox(ring) });
  }
  return rings;
}

function inside(inner, outer) {
  return boxInside(inner.box, outer.box) && pointInRing(inner.ring[0], outer.ring);
}

function cut(ring) {
  const box = ringBox(ring);
  if (!boxesTouch(box, CUT_BOX)) return null;
  return boxInside(box, CUT_BOX) ? ring : clipRing(ring, CUT_BOX);
}

/**
 * The lakes as polygons [outer, ...holes], ponds included as polygons of their own, cut to
 * the region's box. `isSea(lonLat)` tells where the sea source has sea: the lakes that lie
 * at the sea come back apart (`atSea`, with their islands as holes, without ponds).
 */
export function lakePolygons(isSea) {
  const [w, s, e, n] = CUT_BOX;
  const rings = assembleRings(dumpShorelines([w, s, e, n], 2, 4, LEAST_AREA_KM2));
  const lakes = rings.filter((r) => r.level === 2);
  const islands = rings.filter((r) => r.level === 3);
  const ponds = rings.filter((r) => r.level === 4);
  const wet = (lake) => lake.ring.reduce((count, p) => count + (isSea(p) ? 1 : 0), 0);
  const atSea = new Set(lakes.filter((lake) => wet(lake) > LAGOON_SHARE * lake.ring.length));
  const polygons = [];
  for (const lake of lakes) {
    if (atSea.has(lake)) continue;
    const holes = islands.filter((island) => inside(island, lake));
    const outer = cut(lake.ring);
    if (!outer) continue;
    polygons.push([outer, ...holes.map((h) => cut(h.ring)).filter(Boolean)]);
    for (const pond of ponds) {
      if (!holes.some((island) => inside(pond, island))) continue;
      const ring = cut(pond.ring);
      if (ring) polygons.push([ring]);
    }
  }
  const lagoons = [...atSea].map((lake) => [
    lake.ring,
    ...islands.filter((island) => inside(island, lake)).map((island) => island.ring),
  ]);
  return { inland: polygons, atSea: lagoons };
}
