// Snap rounding of rings on an integer grid. Where two edges cross, the crossing point is
// seldom a grid point, and rounding it there (as a boolean operation on a grid does) moves
// the edges that meet at it: they may cross again beside it, a fraction of a unit away, or
// touch. Here every square of side 1 around a grid point that holds a ring's point or a
// crossing is "hot", and every edge that passes through a hot square is bent through its
// grid point, again and again until no part of an edge passes a hot square but at its ends.
// After that, two edges meet only at a grid point both have, or are the same edge.

// Edges are looked up in square cells this many grid units wide.
const CELL = 32;
const cellKey = (cx, cy) => cx * 65536 + cy;
const pointKey = (x, y) => x * 65536 + y;
// A hot square is the square of side 1 around a grid point, closed on its low sides and open
// on its high ones, so that every point lies in exactly one: a value rounds half up.
const snap = (num, den) => Math.floor((2 * num + den) / (2 * den));

function forCells(ax, ay, bx, by, pad, visit) {
  const x0 = Math.floor((Math.min(ax, bx) - pad) / CELL);
  const x1 = Math.floor((Math.max(ax, bx) + pad) / CELL);
  const y0 = Math.floor((Math.min(ay, by) - pad) / CELL);
  const y1 = Math.floor((Math.max(ay, by) + pad) / CELL);
  for (let cx = x0; cx <= x1; cx++) for (let cy = y0; cy <= y1; cy++) visit(cellKey(cx, cy));
}

function push(map, key, value) {
  const list = map.get(key);
  if (list) list.push(value);
  else map.set(key, [value]);
}

/**
 * The grid point of the hot square where the edges a→b and c→d meet, or null when they do
 * not or run along one another. Exact: the coordinates are integers far below 2^26.
 */
function meeting([ax, ay, bx, by], [cx, cy, dx, dy]) {
  const rx = bx - ax;
  const ry = by - ay;
  const sx = dx - cx;
  const sy = dy - cy;
  let den = rx * sy - ry * sx;
  // Parallel edges: a part they share ends at points of theirs, which are hot already.
  if (den === 0) return null;
  const qx = cx - ax;
  const qy = cy - ay;
  let t = qx * sy - qy * sx;
  let u = qx * ry - qy * rx;
  if (den < 0) [den, t, u] = [-den, -t, -u];
  if (t < 0 || t > den || u < 0 || u > den) return null;
  return [snap(ax * den + t * rx, den), snap(ay * den + t * ry, den)];
}

/**
 * Where along a→b (its entry, 0 to 1) the edge passes the hot square of (px, py), or -1
 * where it does not. Worked in doubled coordinates, where the square's sides are odd and
 * every ring's point even: the edge passes the square where it crosses its inside, or where
 * it meets only the square's one closed corner.
 */
function passage(ax, ay, bx, by, px, py) {
  const [x0, x1, y0, y1] = [2 * px - 1, 2 * px + 1, 2 * py - 1, 2 * py + 1];
  const [Ax, Ay, Bx, By] = [2 * ax, 2 * ay, 2 * bx, 2 * by];
  if (Math.max(Ax, Bx) < x0 || Math.min(Ax, Bx) > x1 || Math.max(Ay, By) < y0 || Math.min(Ay, By) > y1)
    return -1;
  const dx = Bx - Ax;
  const dy = By - Ay;
  const side = (x, y) => Math.sign(dx * (y - Ay) - dy * (x - Ax));
  const sides = [side(x0, y0), side(x1, y0), side(x0, y1), side(x1, y1)];
  const inside = sides.includes(1) && sides.includes(-1);
  if (!inside) {
    // The line misses the square or meets it at one corner: only (x0, y0) is the square's.
    if (sides[0] !== 0 || sides.filter((v) => v === 0).length !== 1) return -1;
    const along = (x0 - Ax) * dx + (y0 - Ay) * dy;
    if (along < 0 || along > dx * dx + dy * dy) return -1;
  }
  // The entry, by clipping the edge to the closed square (only the order of entries counts).
  let t0 = 0;
  for (const [d, lo, hi, a] of [
    [dx, x0, x1, Ax],
    [dy, y0, y1, Ay],
  ]) {
    if (d > 0) t0 = Math.max(t0, (lo - a) / d);
    else if (d < 0) t0 = Math.max(t0, (hi - a) / d);
  }
  return t0;
}

/** The grid points of the hot squares the edges cross at or start and end in, by cell. */
function hotPoints(rings) {
  const edges = [];
  for (const ring of rings) {
    for (let i = 1; i < ring.length; i++)
      edges.push([ring[i - 1][0], ring[i - 1][1], ring[i][0], ring[i][1]]);
  }
  const edgesByCell = new Map();
  edges.forEach((e, k) => forCells(e[0], e[1], e[2], e[3], 0, (key) => push(edgesByCell, key, k)));
  const hot = new Map();
  const heat = ([x, y]) => hot.set(pointKey(x, y), [x, y]);
  for (const ring of rings) for (const p of ring) heat(p);
  for (const list of edgesByCell.values()) {
    for (let i = 0; i < list.length; i++) {
      for (let j = i + 1; j < list.length; j++) {
        const p = meeting(edges[list[i]], edges[list[j]]);
        if (p) heat(p);
      }
    }
  }
  const byCell = new Map();
  for (const [x, y] of hot.values())
    push(byCell, cellKey(Math.floor(x / CELL), Math.floor(y / CELL)), [x, y]);
  return byCell;
}

/**
 * The rings (closed lists of integer [x, y] points) snap-rounded together: the same rings
 * in the same order and direction, each edge bent through the grid points of the hot
 * squares it passes. No two edges of the result cross, and no point of any ring lies on
 * another edge but at its ends.
 */
export function snapRound(rings) {
  const hotByCell = hotPoints(rings);
  // The hot grid points the edge a→b passes between its ends, in order along it.
  const between = (a, b) => {
    const through = [];
    forCells(a[0], a[1], b[0], b[1], 1, (key) => {
      for (const [px, py] of hotByCell.get(key) ?? []) {
        if ((px === a[0] && py === a[1]) || (px === b[0] && py === b[1])) continue;
        const t = passage(a[0], a[1], b[0], b[1], px, py);
        if (t >= 0) through.push([t, px, py]);
      }
    });
    return through.sort((p, q) => p[0] - q[0]).map(([, x, y]) => [x, y]);
  };
  // A part of a bent edge runs up to half a unit beside the edge and may pass hot squares
  // the edge did not: it is bent again, until no part passes one but at its ends.
  const bend = (a, b, out) => {
    const via = between(a, b);
    if (via.length === 0) {
      out.push(b);
      return;
    }
    let from = a;
    for (const p of [...via, b]) {
      bend(from, p, out);
      from = p;
    }
  };
  return rings.map((ring) => {
    const out = [ring[0]];
    for (let i = 1; i < ring.length; i++) {
      if (ring[i][0] !== ring[i - 1][0] || ring[i][1] !== ring[i - 1][1]) bend(ring[i - 1], ring[i], out);
    }
    return out;
  });
}
