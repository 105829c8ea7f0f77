// Reads the `water` layer of a tile as the page's map library fills it: geometry scaled to
// its 8192 grid and rounded, rings grouped into polygons by their winding (a ring wound
// like the first ring of the feature starts a polygon, any other is a hole of the polygon
// before it, rings of zero area are dropped), a polygon of more rings than the library
// triangulates cut to its outer ring and largest holes, and each polygon triangulated by
// the same earcut (the copy inside the library's bundle, whose version the tool pins). What
// is drawn is what the triangles cover, whatever the rings say.
import earcut from 'earcut';
import { VectorTile } from '@mapbox/vector-tile';
import { PbfReader } from 'pbf';

/** The library's grid: every tile is read at this extent, whatever its own. */
export const GRID = 8192;
/** The most rings of one polygon the library triangulates (its fill buckets' limit). */
export const MAX_RINGS = 500;
// Triangles and ring edges are looked up by bands of the tile this many grid units high.
const BAND = 64;

/** Twice the signed area of a ring, by the library's formula (positive: outer ring of a valid tile). */
export function ringArea(ring) {
  let sum = 0;
  for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
    sum += (ring[j][0] - ring[i][0]) * (ring[i][1] + ring[j][1]);
  }
  return sum;
}

/**
 * The library's grouping of a feature's rings: [{ rings, cut }] with `cut` the number of
 * holes it leaves out beyond `maxRings` (it keeps the largest; ties by its partial sort
 * are rare and kept here by order).
 */
export function classifyRings(rings, maxRings = MAX_RINGS) {
  const polygons = [];
  let polygon = null;
  let ccw;
  for (const ring of rings) {
    const area = ringArea(ring);
    if (area === 0) continue;
    ccw ??= area < 0;
    if (ccw === area < 0) {
      polygon = { rings: [{ ring, area: Math.abs(area) }], cut: 0 };
      polygons.push(polygon);
    } else {
      polygon.rings.push({ ring, area: Math.abs(area) });
    }
  }
  for (const p of polygons) {
    if (p.rings.length <= maxRings) continue;
    const holes = p.rings.slice(1).sort((a, b) => b.area - a.area);
    p.cut = p.rings.length - maxRings;
    p.rings = [p.rings[0], ...holes.slice(0, maxRings - 1)];
  }
  return polygons.map((p) => ({ rings: p.rings.map((r) => r.ring), cut: p.cut }));
}

/** A feature's rings as [x, y] pairs on the library's grid. */
function gridRings(feature, extent) {
  const scale = GRID / extent;
  return feature
    .loadGeometry()
    .map((ring) => ring.map((p) => [Math.round(p.x * scale), Math.round(p.y * scale)]));
}

/** Lists of indices by the band of the tile their [top, bottom] span meets. */
function bands(count, span) {
  const out = new Map();
  for (let i = 0; i < count; i++) {
    const [top, bottom] = span(i);
    for (let b = Math.floor(top / BAND); b <= Math.floor(bottom / BAND); b++) {
      if (out.has(b)) out.get(b).push(i);
      else out.set(b, [i]);
    }
  }
  return out;
}

/** The water of a tile's `water` layer (see fillOf), its geometry on the library's grid. */
export function readWater(data) {
  const layer = data && new VectorTile(new PbfReader(new Uint8Array(data))).layers.water;
  return fillOf(
    Array.from({ length: layer?.length ?? 0 }, (_, f) => gridRings(layer.feature(f), layer.extent)),
  );
}

/**
 * The water of polygon features (each a list of rings of [x, y] points on the library's
 * grid) as drawn and as their rings say: `drawn(p)` whether a triangle of the fill covers
 * p, `said(p)` whether p lies inside an odd number of rings of some feature (the rings' own
 * statement), `cutHoles` the holes the ring limit leaves out, `unequal` the polygons whose
 * triangles do not cover exactly their area.
 */
export function fillOf(features) {
  const triangles = [];
  const edgesOf = [];
  let cutHoles = 0;
  let unequal = 0;
  for (const rings of features) {
    const edges = rings.flatMap((ring) => ring.slice(1).map((b, i) => [ring[i], b]));
    edgesOf.push({ edges, byBand: bands(edges.length, (i) => ys(edges[i])) });
    for (const { rings: polygon, cut } of classifyRings(rings)) {
      cutHoles += cut;
      const coords = polygon.flat(2);
      const holes = [];
      let start = 0;
      for (const ring of polygon) {
        if (start > 0) holes.push(start);
        start += ring.length;
      }
      const index = earcut(coords, holes);
      let covered = 0;
      for (let i = 0; i < index.length; i += 3) {
        const triangle = [0, 1, 2].map((k) => [coords[2 * index[i + k]], coords[2 * index[i + k] + 1]]);
        covered += Math.abs(ringArea([...triangle, triangle[0]]));
        triangles.push(triangle);
      }
      const area = polygon.reduce((sum, ring, i) => sum + (i === 0 ? 1 : -1) * Math.abs(ringArea(ring)), 0);
      if (covered !== area) unequal += 1;
    }
  }
  const triangleBands = bands(triangles.length, (i) => ys(triangles[i]));
  return {
    cutHoles,
    unequal,
    drawn: ([x, y]) =>
      (triangleBands.get(Math.floor(y / BAND)) ?? []).some((i) => inTriangle(triangles[i], x, y)),
    said: ([x, y]) =>
      edgesOf.some(({ edges, byBand }) => {
        let inside = false;
        for (const i of byBand.get(Math.floor(y / BAND)) ?? []) {
          const [a, b] = edges[i];
          if (a[1] > y !== b[1] > y && x < a[0] + ((y - a[1]) * (b[0] - a[0])) / (b[1] - a[1]))
            inside = !inside;
        }
        return inside;
      }),
  };
}

function ys(points) {
  let top = Infinity;
  let bottom = -Infinity;
  for (const p of points) {
    top = Math.min(top, p[1]);
    bottom = Math.max(bottom, p[1]);
  }
  return [top, bottom];
}

function inTriangle([a, b, c], x, y) {
  const d1 = (x - b[0]) * (a[1] - b[1]) - (a[0] - b[0]) * (y - b[1]);
  const d2 = (x - c[0]) * (b[1] - c[1]) - (b[0] - c[0]) * (y - c[1]);
  const d3 = (x - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (y - a[1]);
  return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}
