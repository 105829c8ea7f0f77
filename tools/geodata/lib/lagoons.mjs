// Finds the water the shoreline source (GSHHG) has behind the sea source's coast: coastal
// lagoons such as Tam Giang–Cầu Hai or Thale Sap Songkhla, which the sea source draws as
// land. Where the two sources only disagree on where a coast runs, the sea source's
// outline holds.
import { boxInside, boxesTouch, clipRing, ringBox } from './clip.mjs';
import { coastline, project } from './coastline.mjs';
import { signedArea, wound } from './geometry.mjs';
import { difference, gridKey, gridValue, intersection, offset, union } from './polygon-ops.mjs';
import { closeAlongBox, dumpShorelines, joinShorelines } from './shorelines.mjs';

const M_PER_DEGREE = 111195;
// Water bodies smaller than this (km²) are left out, as the lakes are.
const LEAST_AREA_KM2 = 0.5;
// Water narrower than twice this (m) is left out: the two sources' coasts often run this
// far apart, and it is under three pixels wide at zoom 10.
const SLIVER_M = 100;
// A piece with more than this share of its outline on the sea source's coast lies between
// two versions of one coast (or is an island the shoreline source does not have): left out.
const COAST_SHARE = 0.4;
// Narrow water that joins a lagoon to the sea is kept this far (m) from the lagoon's wide
// water: further than an inlet is long, and little of a sliver along the coast beside it.
const CHANNEL_M = 500;
// Two outlines closer than this (m) are one.
const SAME_LINE_M = 2;
// The same in the plane of the shore index, where the equator is 1 long.
const SAME_LINE = SAME_LINE_M / (M_PER_DEGREE * 360);
// The cells of the shore index (about 1.2 km at the equator).
const COAST_CELL = 2 ** -15;
// The work is split into boxes of at most this many source points.
const LEAF_POINTS = 40000;

const sized = (ring) => ({ ring, box: ringBox(ring) });

function cutTo(rings, box) {
  const out = [];
  for (const r of rings) {
    if (!boxesTouch(r.box, box)) continue;
    if (boxInside(r.box, box)) out.push(r);
    else {
      const cut = clipRing(r.ring, box);
      if (cut) out.push(sized(cut));
    }
  }
  return out;
}

/** Water of the shoreline source and land of the sea source, box by box. */
function behindTheCoast(box, rings, out) {
  const points = rings.reduce((n, r) => n + r.ring.length, 0);
  const [w, s, e, n] = box;
  if (points > LEAF_POINTS && e - w > 0.05) {
    const mx = (w + e) / 2;
    const my = (s + n) / 2;
    for (const half of [
      [w, s, mx, my],
      [mx, s, e, my],
      [w, my, mx, n],
      [mx, my, e, n],
    ])
      behindTheCoast(half, cutTo(rings, half), out);
    return;
  }
  const frame = [
    [w, s],
    [e, s],
    [e, n],
    [w, n],
    [w, s],
  ];
  for (const polygon of difference(
    [frame],
    rings.map((r) => r.ring),
  ))
    out.push({ polygon, box });
}

/**
 * Whether a piece from Clipper runs along the edge of its work box. The pieces come back on
 * Clipper's grid, while the boxes of later splits (an eighth of the region's width and
 * finer) have edges between its points: the two are compared on the grid.
 */
export function touchesEdge(polygon, box) {
  const [w, s, e, n] = box.map(gridValue);
  return polygon[0].some(([x, y]) => {
    const [gx, gy] = [gridValue(x), gridValue(y)];
    return gx === w || gx === e || gy === s || gy === n;
  });
}

function areaKm2(polygon) {
  const lat = (ringBox(polygon[0])[1] + ringBox(polygon[0])[3]) / 2;
  const k = (M_PER_DEGREE / 1000) ** 2 * Math.cos((lat * Math.PI) / 180);
  return polygon.reduce((sum, ring, i) => sum + (i === 0 ? 1 : -1) * Math.abs(signedArea(ring)), 0) * k;
}

/** The piece without the parts narrower than twice SLIVER_M. */
function withoutSlivers(polygon) {
  const lat = (ringBox(polygon[0])[1] + ringBox(polygon[0])[3]) / 2;
  const dy = SLIVER_M / M_PER_DEGREE;
  const dx = dy / Math.cos((lat * Math.PI) / 180);
  const core = offset(polygon, -dx, -dy);
  if (core.length === 0) return [];
  // Grown back a little further than it was shrunk, then cut to the piece: its own outline
  // comes back, and a sliver keeps only a stub where it met wider water.
  const grown = core.flatMap((p) => offset(p, 1.5 * dx, 1.5 * dy)).flat();
  return intersection(polygon, grown);
}

/** The length of a polygon's outline and the part of it on the sea source's coast. */
function coastShare(polygon, coast) {
  let length = 0;
  let onCoast = 0;
  for (const ring of polygon) {
    for (let i = 1; i < ring.length; i++) {
      const a = project(ring[i - 1]);
      const b = project(ring[i]);
      const d = Math.hypot(b[0] - a[0], b[1] - a[1]);
      length += d;
      if (coast.coastDistance([(a[0] + b[0]) / 2, (a[1] + b[1]) / 2]) < SAME_LINE) onCoast += d;
    }
  }
  return { length, onCoast };
}

/**
 * The wide parts `kept` of a piece with the narrow water of the piece given back that joins
 * them to the sea, as far as CHANNEL_M from them: an inlet narrower than twice SLIVER_M is
 * how boats reach a lagoon. Slivers along an open coast farther from the lagoon stay out.
 */
function withChannels(piece, kept, coast) {
  if (kept.length === 0) return kept;
  const keptPoints = new Set(kept.flat(2).map(gridKey));
  const lat = (ringBox(piece[0])[1] + ringBox(piece[0])[3]) / 2;
  const dy = CHANNEL_M / M_PER_DEGREE;
  const dx = dy / Math.cos((lat * Math.PI) / 180);
  let near = null;
  const channels = [];
  for (const thin of difference(piece, kept.flat())) {
    if (thin.flat().filter((p) => keptPoints.has(gridKey(p))).length < 2) continue;
    if (coastShare(thin, coast).onCoast === 0) continue;
    near ??= kept.flatMap((p) => offset(p, dx, dy)).flat();
    // Grown by half SAME_LINE_M: its mouth, cut from the sea source's coast
    // on a grid, overlaps the sea rather than leaving a hairline of land across it.
    const grow = (SAME_LINE_M / 2) * (dx / CHANNEL_M);
    channels.push(...intersection(thin, near).flatMap((p) => offset(p, grow, grow * (dy / dx))));
  }
  if (channels.length === 0) return kept;
  return union([...kept, ...channels].flatMap((polygon) => polygon.map((ring, i) => wound(ring, i === 0))));
}

/**
 * The lagoons: polygons [outer, ...holes] with `open` true where they meet the sea source's
 * sea. `seaPolygons` are the sea source's polygons cut to `box`, `lagoonLakes` the shoreline
 * source's lakes that lie at the sea (their outer ring and islands).
 */
export function lagoonPolygons(box, seaPolygons, lagoonLakes) {
  const coast = coastline(box, COAST_CELL, seaPolygons);
  const { rings, open } = joinShorelines(dumpShorelines(box, 1, 1, 0));
  const land = [...rings.map((r) => r.ring), ...closeAlongBox(open, box)];
  // Counter-clockwise rings are land or sea to take away; clockwise ones give water back.
  const taken = [
    ...land,
    ...seaPolygons.flatMap((polygon) => polygon.map((ring, i) => wound(ring, i === 0))),
    ...lagoonLakes.flatMap((polygon) => polygon.map((ring, i) => wound(ring, i !== 0))),
  ].map(sized);
  const pieces = [];
  behindTheCoast(box, taken, pieces);
  // Pieces cut by the edge of a work box are joined to their neighbours again.
  const whole = pieces.filter((p) => !touchesEdge(p.polygon, p.box)).map((p) => p.polygon);
  const cut = pieces.filter((p) => touchesEdge(p.polygon, p.box));
  const joined = union(cut.flatMap((p) => p.polygon.map((ring, i) => wound(ring, i === 0))));

  const lagoons = [];
  for (const piece of [...whole, ...joined]) {
    if (areaKm2(piece) < LEAST_AREA_KM2) continue;
    const wide = withoutSlivers(piece).filter((polygon) => areaKm2(polygon) >= LEAST_AREA_KM2);
    for (const polygon of withChannels(piece, wide, coast)) {
      const { length, onCoast } = coastShare(polygon, coast);
      if (onCoast > COAST_SHARE * length) continue;
      lagoons.push({ polygon, open: onCoast > 0 });
    }
  }
  return lagoons;
}
