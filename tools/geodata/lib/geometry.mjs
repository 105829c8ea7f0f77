// Small plane-geometry helpers on longitude/latitude rings, good at island scale.
const KM_PER_DEGREE = 111.195;

export function pointInRing([x, y], ring) {
  let inside = false;
  for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
    const [xi, yi] = ring[i];
    const [xj, yj] = ring[j];
    if (yi > y !== yj > y && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

/**
 * The indices of `points` that lie in `ring`: one pass over the ring, each of its edges
 * met only by the points level with it, for rings of many thousand points.
 */
export function pointsInRing(points, ring) {
  const order = points.map((_, i) => i).sort((a, b) => points[a][1] - points[b][1]);
  const ys = order.map((i) => points[i][1]);
  const firstAbove = (y) => {
    let [lo, hi] = [0, ys.length];
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (ys[mid] < y) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  };
  const inside = new Uint8Array(points.length);
  for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
    const [xi, yi] = ring[i];
    const [xj, yj] = ring[j];
    // The edges pointInRing counts: those with a point's y at or above one end and below
    // the other.
    const end = firstAbove(Math.max(yi, yj));
    for (let k = firstAbove(Math.min(yi, yj)); k < end; k++) {
      const [x, y] = points[order[k]];
      if (yi > y !== yj > y && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) inside[order[k]] ^= 1;
    }
  }
  return points.flatMap((_, i) => (inside[i] ? [i] : []));
}

/** Distance in km from a point to a ring's outline; 0 when the point lies inside. */
export function distanceToRingKm(point, ring) {
  if (pointInRing(point, ring)) return 0;
  const kx = KM_PER_DEGREE * Math.cos((point[1] * Math.PI) / 180);
  const ky = KM_PER_DEGREE;
  let best = Infinity;
  for (let i = 1; i < ring.length; i++) {
    const ax = (ring[i - 1][0] - point[0]) * kx;
    const ay = (ring[i - 1][1] - point[1]) * ky;
    const bx = (ring[i][0] - point[0]) * kx;
    const by = (ring[i][1] - point[1]) * ky;
    const dx = bx - ax;
    const dy = by - ay;
    const len = dx * dx + dy * dy;
    const t = len === 0 ? 0 : Math.max(0, Math.min(1, -(ax * dx + ay * dy) / len));
    best = Math.min(best, Math.hypot(ax + t * dx, ay + t * dy));
  }
  return best;
}

/** The ring wound counter-clockwise (`ccw`) or clockwise. */
export const wound = (ring, ccw) => (signedArea(ring) > 0 === ccw ? ring : [...ring].reverse());

export function signedArea(ring) {
  let sum = 0;
  for (let i = 1; i < ring.length; i++) {
    sum += (ring[i - 1][0] * ring[i][1] - ring[i][0] * ring[i - 1][1]) / 2;
  }
  return sum;
}

/** A point inside the ring: the middle of the widest span across its mean latitude. */
export function interiorPoint(ring) {
  const y = ring.reduce((s, p) => s + p[1], 0) / ring.length;
  const xs = [];
  for (let i = 1; i < ring.length; i++) {
    const [x1, y1] = ring[i - 1];
    const [x2, y2] = ring[i];
    if (y1 > y !== y2 > y) xs.push(x1 + ((y - y1) * (x2 - x1)) / (y2 - y1));
  }
  xs.sort((a, b) => a - b);
  let best = null;
  for (let i = 0; i + 1 < xs.length; i += 2) {
    if (!best || xs[i + 1] - xs[i] > best[1] - best[0]) best = [xs[i], xs[i + 1]];
  }
  if (!best) return ring[0];
  return [(best[0] + best[1]) / 2, y];
}

export function roundCoordinate(value) {
  return Math.round(value * 1e5) / 1e5;
}

/** The ring with the outer side counter-clockwise, coordinates rounded to about a metre. */
export function tidyRing(ring) {
  const rounded = ring.map(([x, y]) => [roundCoordinate(x), roundCoordinate(y)]);
  return signedArea(rounded) < 0 ? rounded.reverse() : rounded;
}
