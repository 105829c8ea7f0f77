// Rectangle clipping for source geometry, done once before tiling so the tiler only
// sees what lies near the region.

export function ringBox(ring) {
  let w = Infinity;
  let s = Infinity;
  let e = -Infinity;
  let n = -Infinity;
  for (const [x, y] of ring) {
    if (x < w) w = x;
    if (x > e) e = x;
    if (y < s) s = y;
    if (y > n) n = y;
  }
  return [w, s, e, n];
}

export function boxesTouch(a, b) {
  return a[0] <= b[2] && a[2] >= b[0] && a[1] <= b[3] && a[3] >= b[1];
}

export function boxInside(inner, outer) {
  return inner[0] >= outer[0] && inner[2] <= outer[2] && inner[1] >= outer[1] && inner[3] <= outer[3];
}

// Sutherland–Hodgman against the four sides of the box. The result may run along the
// box's sides; that is harmless for a fill cut outside the visible region.
export function clipRing(ring, box) {
  const sides = [
    [(p) => p[0] >= box[0], (a, b) => cross(a, b, 0, box[0])],
    [(p) => p[0] <= box[2], (a, b) => cross(a, b, 0, box[2])],
    [(p) => p[1] >= box[1], (a, b) => cross(a, b, 1, box[1])],
    [(p) => p[1] <= box[3], (a, b) => cross(a, b, 1, box[3])],
  ];
  let points = ring.slice(0, -1);
  for (const [inside, meet] of sides) {
    const next = [];
    for (let i = 0; i < points.length; i++) {
      const cur = points[i];
      const prev = points[(i + points.length - 1) % points.length];
      if (inside(cur)) {
        if (!inside(prev)) next.push(meet(prev, cur));
        next.push(cur);
      } else if (inside(prev)) {
        next.push(meet(prev, cur));
      }
    }
    points = next;
    if (points.length === 0) return null;
  }
  if (points.length < 3) return null;
  return [...points, points[0]];
}

function cross(a, b, axis, value) {
  const t = (value - a[axis]) / (b[axis] - a[axis]);
  const p = [a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t];
  p[axis] = value;
  return p;
}

/** Keeps the parts of lines that touch the box (lines are cut by the tiler itself). */
export function linesTouching(lines, box) {
  return lines.filter((line) => boxesTouch(ringBox(line), box));
}
