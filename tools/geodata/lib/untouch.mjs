// Keeps the rings of one water polygon from touching where there is room. The water's
// rings may meet at single points (an island touching the shore, two islands touching),
// which is valid, but the earcut inside the page's map library leaves a sliver of such a
// polygon unfilled or fills one twice (seen where two islands each touched the shore at a
// point). So a hole's point that another ring of its polygon passes is moved a unit or two
// into the hole, a sliver of land smaller than a pixel given to the water, where no edge is
// crossed by the move. Where every such move would cross or touch an edge, or land on a
// point already taken, the island stays touching; the build counts these.

// Edges are looked up in square cells this many grid units wide.
const CELL = 32;
const cellKey = (cx, cy) => cx * 65536 + cy;
const pointKey = ([x, y]) => x * 65536 + y;
// The moves tried, nearest first.
const MOVES = [1, 2].flatMap((r) => {
  const out = [];
  for (let dx = -r; dx <= r; dx++) {
    for (let dy = -r; dy <= r; dy++) if (Math.max(Math.abs(dx), Math.abs(dy)) === r) out.push([dx, dy]);
  }
  return out.sort((a, b) => Math.hypot(...a) - Math.hypot(...b));
});

const side = (a, b, p) => Math.sign((b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]));
const within = (a, b, p) =>
  p[0] >= Math.min(a[0], b[0]) &&
  p[0] <= Math.max(a[0], b[0]) &&
  p[1] >= Math.min(a[1], b[1]) &&
  p[1] <= Math.max(a[1], b[1]);
const same = (p, q) => p[0] === q[0] && p[1] === q[1];

/** Whether the edges a→b and c→d meet anywhere but at a point `shared` both end at. */
function meet(a, b, c, d, shared) {
  const ends = [a, b].some((p) => same(p, shared)) && [c, d].some((p) => same(p, shared));
  const [s1, s2, s3, s4] = [side(a, b, c), side(a, b, d), side(c, d, a), side(c, d, b)];
  if (s1 * s2 < 0 && s3 * s4 < 0) return true;
  const touches = [
    [s1, a, b, c],
    [s2, a, b, d],
    [s3, c, d, a],
    [s4, c, d, b],
  ].some(([s, p, q, r]) => s === 0 && within(p, q, r) && !(ends && same(r, shared)));
  return touches;
}

/** 1 inside the ring, 0 outside or on it. */
function inside([x, y], ring) {
  let odd = false;
  for (let i = 1; i < ring.length; i++) {
    const [a, b] = [ring[i - 1], ring[i]];
    if (side(a, b, [x, y]) === 0 && within(a, b, [x, y])) return false;
    if (a[1] > y !== b[1] > y && x < a[0] + ((y - a[1]) * (b[0] - a[0])) / (b[1] - a[1])) odd = !odd;
  }
  return odd;
}

/**
 * Moves every point of a hole that an earlier ring of its polygon also has into the hole,
 * where a move crosses or touches no edge of any of the rings, in the polygons
 * ([outer, ...holes], closed rings of integer points), which are changed in place. Returns
 * the number of holes left with a point on an earlier ring: islands still touching the
 * shore or another island, for want of room.
 */
export function untouch(polygons) {
  const edges = new Map();
  const points = new Set();
  const forCells = ([ax, ay], [bx, by], visit) => {
    for (let cx = Math.floor(Math.min(ax, bx) / CELL); cx <= Math.floor(Math.max(ax, bx) / CELL); cx++) {
      for (let cy = Math.floor(Math.min(ay, by) / CELL); cy <= Math.floor(Math.max(ay, by) / CELL); cy++)
        visit(cellKey(cx, cy));
    }
  };
  const add = (edge) =>
    forCells(edge[0], edge[1], (k) => {
      if (edges.has(k)) edges.get(k).add(edge);
      else edges.set(k, new Set([edge]));
    });
  const drop = (edge) => forCells(edge[0], edge[1], (k) => edges.get(k)?.delete(edge));
  const ringEdges = new Map();
  for (const polygon of polygons) {
    for (const ring of polygon) {
      const list = ring.slice(1).map((b, i) => [ring[i], b]);
      ringEdges.set(ring, list);
      list.forEach(add);
      for (const p of ring) points.add(pointKey(p));
    }
  }
  // Whether the new edge a→b, replacing `old` edges, meets no other edge but at `shared`.
  const clear = (a, b, shared, old) => {
    let ok = true;
    forCells(a, b, (k) => {
      for (const edge of edges.get(k) ?? []) {
        if (ok && !old.includes(edge) && meet(a, b, edge[0], edge[1], shared)) ok = false;
      }
    });
    return ok;
  };

  let touching = 0;
  for (const [outer, ...holes] of polygons) {
    const taken = new Set(outer.slice(1).map(pointKey));
    for (const hole of holes) {
      const list = ringEdges.get(hole);
      const n = hole.length - 1;
      let stuck = false;
      for (let i = 0; i < n; i++) {
        const v = hole[i];
        if (!taken.has(pointKey(v))) continue;
        const [before, after] = [list[(i + n - 1) % n], list[i]];
        const [p, q] = [before[0], after[1]];
        const to = MOVES.map(([dx, dy]) => [v[0] + dx, v[1] + dy]).find(
          (w) =>
            !points.has(pointKey(w)) &&
            inside(w, hole) &&
            clear(p, w, p, [before, after]) &&
            clear(w, q, q, [before, after]),
        );
        if (!to) {
          stuck = true;
          continue;
        }
        drop(before);
        drop(after);
        before[1] = to;
        after[0] = to;
        add(before);
        add(after);
        points.add(pointKey(to));
        hole[i] = to;
        if (i === 0) hole[n] = to;
      }
      if (stuck) touching += 1;
      for (const p of hole.slice(1)) taken.add(pointKey(p));
    }
  }
  return touching;
}
