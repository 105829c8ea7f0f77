// Boolean operations and offsets on longitude/latitude polygons through Clipper, which works
// on integer coordinates: a millionth of a degree (about 0.1 m) is the grid, so a source
// point given to five or six decimals comes back exactly as it was.
import ClipperLib from 'clipper-lib';
import { CUT_BOX } from './region.mjs';

const SCALE = 1e6;
const { ClipType, PolyFillType, PolyType } = ClipperLib;
// Clipper's integer arithmetic is exact and fast for coordinates within ±47,453,132 (47°
// at this scale); beyond that it turns to slow big integers. Coordinates are taken from
// the middle of the region's box, which is narrower than 94°.
const ORIGIN = [Math.round((CUT_BOX[0] + CUT_BOX[2]) / 2), Math.round((CUT_BOX[1] + CUT_BOX[3]) / 2)];
const OX = ORIGIN[0] * SCALE;
const OY = ORIGIN[1] * SCALE;

/** The Clipper grid's integer for a coordinate: two values on one grid point are one. */
export const gridValue = (value) => Math.round(value * SCALE);

/** A point's key on the grid. */
export const gridKey = ([x, y]) => `${gridValue(x)},${gridValue(y)}`;

const toPath = (ring) => ring.map(([x, y]) => ({ X: gridValue(x) - OX, Y: gridValue(y) - OY }));
const fromPath = (path) => {
  const ring = path.map((p) => [(p.X + OX) / SCALE, (p.Y + OY) / SCALE]);
  ring.push(ring[0]);
  return ring;
};

/** The polygons [outer, ...holes] of a Clipper tree: outer rings counter-clockwise. */
function treePolygons(tree) {
  const polygons = [];
  const visit = (node) => {
    for (const outer of node.Childs()) {
      polygons.push([fromPath(outer.Contour()), ...outer.Childs().map((hole) => fromPath(hole.Contour()))]);
      for (const hole of outer.Childs()) visit(hole);
    }
  };
  visit(tree);
  return polygons;
}

/**
 * `subject` less `clip` (lists of rings). The subject's rings count by the non-zero rule;
 * a point is in the clip where its rings wind around it a positive number of times
 * (counter-clockwise rings add one, clockwise ones take one away).
 * `keepCollinear` keeps every vertex of the subject that is not cut.
 */
export function difference(subject, clip, { keepCollinear = false } = {}) {
  const clipper = new ClipperLib.Clipper();
  clipper.PreserveCollinear = keepCollinear;
  clipper.AddPaths(subject.map(toPath), PolyType.ptSubject, true);
  clipper.AddPaths(clip.map(toPath), PolyType.ptClip, true);
  const tree = new ClipperLib.PolyTree();
  clipper.Execute(ClipType.ctDifference, tree, PolyFillType.pftNonZero, PolyFillType.pftPositive);
  return treePolygons(tree);
}

/** Where the rings of `a` and of `b` (each by the non-zero rule) overlap. */
export function intersection(a, b) {
  const clipper = new ClipperLib.Clipper();
  clipper.AddPaths(a.map(toPath), PolyType.ptSubject, true);
  clipper.AddPaths(b.map(toPath), PolyType.ptClip, true);
  const tree = new ClipperLib.PolyTree();
  clipper.Execute(ClipType.ctIntersection, tree, PolyFillType.pftNonZero, PolyFillType.pftNonZero);
  return treePolygons(tree);
}

/**
 * The union of rings: where they wind around a point a positive number of times (see
 * difference, also for `keepCollinear`).
 */
export function union(rings, { keepCollinear = false } = {}) {
  const clipper = new ClipperLib.Clipper();
  clipper.PreserveCollinear = keepCollinear;
  clipper.AddPaths(rings.map(toPath), PolyType.ptSubject, true);
  const tree = new ClipperLib.PolyTree();
  clipper.Execute(ClipType.ctUnion, tree, PolyFillType.pftPositive, PolyFillType.pftPositive);
  return treePolygons(tree);
}

/**
 * The polygon grown (a positive `dx`) or shrunk by dx degrees of longitude and `dy` of
 * latitude, corners rounded: the offset is done in a plane stretched to make the two equal.
 */
export function offset(polygon, dx, dy) {
  const stretch = dy / dx;
  const [cx, cy] = polygon[0][0];
  const local = ([x, y]) => [ORIGIN[0] + (x - cx) * stretch, ORIGIN[1] + (y - cy)];
  const paths = polygon.map((ring) => toPath(ring.map(local)));
  const offsetter = new ClipperLib.ClipperOffset(2, dy * SCALE * 0.01);
  offsetter.AddPaths(paths, ClipperLib.JoinType.jtMiter, ClipperLib.EndType.etClosedPolygon);
  const tree = new ClipperLib.PolyTree();
  offsetter.Execute(tree, dy * SCALE);
  const back = ([x, y]) => [cx + (x - ORIGIN[0]) / stretch, cy + (y - ORIGIN[1])];
  return treePolygons(tree).map((p) => p.map((ring) => ring.map(back)));
}
