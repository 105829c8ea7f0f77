// Takes lagoons out of a large ring of land one window at a time. A boolean operation on
// the whole ring costs time in proportion to the ring for every lagoon that joins it (a
// mainland coast of 32,000 points with 1,500 lagoons takes minutes); cut to a window
// around its lagoons, the ring is a few hundred points there, and the rest of it is
// handed on untouched.
import { closeAlongBox } from './shorelines.mjs';
import { difference, gridKey, gridValue } from './polygon-ops.mjs';
import { wound } from './geometry.mjs';

// Room around a lagoon's box (degrees): the window's edges cross the coast clear of the
// mouth. Where a point of the coast lies on a window's side, the next room is tried.
const MARGINS = [0.01, 0.0113, 0.0127];

const toGrid = (value, round) => round(value * 1e6) / 1e6;
const grown = ([w, s, e, n], margin) => [
  toGrid(w - margin, Math.floor),
  toGrid(s - margin, Math.floor),
  toGrid(e + margin, Math.ceil),
  toGrid(n + margin, Math.ceil),
];
const overlap = (a, b) => a[0] <= b[2] && a[2] >= b[0] && a[1] <= b[3] && a[3] >= b[1];
const strictlyIn = ([w, s, e, n], [x, y]) => x > w && x < e && y > s && y < n;
const onLine = (value, line) => gridValue(value) === gridValue(line);

/** Windows around the lagoons' boxes, merged until no two overlap: { box, lagoons }. */
function windowsAround(lagoons, margin) {
  let windows = lagoons.map((polygon, i) => {
    let [w, s, e, n] = [Infinity, Infinity, -Infinity, -Infinity];
    for (const [x, y] of polygon[0])
      [w, s, e, n] = [Math.min(w, x), Math.min(s, y), Math.max(e, x), Math.max(n, y)];
    return { box: grown([w, s, e, n], margin), lagoons: [i] };
  });
  for (let merged = true; merged;) {
    merged = false;
    windows.sort((a, b) => a.box[0] - b.box[0]);
    const out = [];
    for (const win of windows) {
      const into = out.find((o) => overlap(o.box, win.box));
      if (!into) {
        out.push(win);
        continue;
      }
      into.box = [
        Math.min(into.box[0], win.box[0]),
        Math.min(into.box[1], win.box[1]),
        Math.max(into.box[2], win.box[2]),
        Math.max(into.box[3], win.box[3]),
      ];
      into.lagoons.push(...win.lagoons);
      merged = true;
    }
    windows = out;
  }
  return windows;
}

/** Where the edge a→b crosses the sides of `box`, ordered from a: { t, point } on the grid. */
function crossings(a, b, [w, s, e, n]) {
  const out = [];
  for (const [axis, line] of [
    [0, w],
    [0, e],
    [1, s],
    [1, n],
  ]) {
    const [from, to] = [a[axis], b[axis]];
    if (from < line === to < line || from === to) continue;
    const t = (line - from) / (to - from);
    const other = a[1 - axis] + (b[1 - axis] - a[1 - axis]) * t;
    const [lo, hi] = axis === 0 ? [s, n] : [w, e];
    if (other <= lo || other >= hi) continue;
    const point = axis === 0 ? [line, toGrid(other, Math.round)] : [toGrid(other, Math.round), line];
    out.push({ t, point });
  }
  return out.sort((p, q) => p.t - q.t);
}

/**
 * The land on the left of `ring` less the lagoons in it, worked window by window: { land,
 * water } rings (land on their left; water: what the land closes round) and the lagoons
 * `apart` from the coast, or null where the windows do not cut the ring cleanly (its
 * pieces in a window do not pair up along the window's sides).
 */
export function landLessLagoonsByWindow(ring, lagoons) {
  for (const margin of MARGINS) {
    const cut = byWindows(ring, lagoons, windowsAround(lagoons, margin));
    if (cut !== ON_SIDE) return cut;
  }
  return null;
}

const ON_SIDE = Symbol('a point on a side');
// The side of the cells windows are looked up by (degrees).
const CELL = 0.1;

function byWindows(ring, lagoons, windows) {
  const boxes = windows.map((win) => win.box);
  const windowOf = (p) => boxes.findIndex((box) => strictlyIn(box, p));
  // The windows by cells of CELL degrees, for the few an edge can reach.
  const cells = new Map();
  boxes.forEach(([w, s, e, n], k) => {
    for (let x = Math.floor(w / CELL); x <= Math.floor(e / CELL); x++) {
      for (let y = Math.floor(s / CELL); y <= Math.floor(n / CELL); y++) {
        const key = x * 1e5 + y;
        if (cells.has(key)) cells.get(key).push(k);
        else cells.set(key, [k]);
      }
    }
  });
  const near = (a, b) => {
    const found = new Set();
    for (let x = Math.floor(Math.min(a[0], b[0]) / CELL); x <= Math.floor(Math.max(a[0], b[0]) / CELL); x++) {
      for (
        let y = Math.floor(Math.min(a[1], b[1]) / CELL);
        y <= Math.floor(Math.max(a[1], b[1]) / CELL);
        y++
      ) {
        for (const k of cells.get(x * 1e5 + y) ?? []) found.add(k);
      }
    }
    return found;
  };
  // The ring with a point wherever it crosses a window's side.
  const points = [];
  const crossingAt = new Map();
  // The crossing points, known by themselves (the same objects travel into the chains).
  const crossing = new Set();
  for (let i = 0; i + 1 < ring.length; i++) {
    const [a, b] = [ring[i], ring[i + 1]];
    points.push(a);
    const met = [];
    for (const k of near(a, b)) {
      const box = boxes[k];
      if (Math.max(a[0], b[0]) < box[0] || Math.min(a[0], b[0]) > box[2]) continue;
      if (Math.max(a[1], b[1]) < box[1] || Math.min(a[1], b[1]) > box[3]) continue;
      const onSide = [0, 2].some((j) => onLine(a[0], box[j])) || [1, 3].some((j) => onLine(a[1], box[j]));
      if (onSide && a[0] >= box[0] && a[0] <= box[2] && a[1] >= box[1] && a[1] <= box[3]) return ON_SIDE;
      for (const c of crossings(a, b, box)) met.push({ ...c, k });
    }
    for (const { point, k } of met.sort((p, q) => p.t - q.t)) {
      crossingAt.set(gridKey(point), k);
      crossing.add(point);
      points.push(point);
    }
  }
  if (crossing.size === 0) return { land: [ring], water: [], apart: lagoons };
  const first = points.findIndex((p) => crossing.has(p));
  const turned = [...points.slice(first), ...points.slice(0, first), points[first]];
  const chains = [];
  let chain = [turned[0]];
  for (let i = 1; i < turned.length; i++) {
    chain.push(turned[i]);
    if (crossing.has(turned[i])) {
      chains.push(chain);
      chain = [turned[i]];
    }
  }
  const inside = windows.map(() => []);
  const outside = [];
  for (const c of chains) {
    const middle = [(c[0][0] + c[1][0]) / 2, (c[0][1] + c[1][1]) / 2];
    const k = windowOf(middle);
    if (k < 0) outside.push(c);
    else if (crossingAt.get(gridKey(c[0])) !== k || crossingAt.get(gridKey(c.at(-1))) !== k) return null;
    else inside[k].push(c);
  }

  // Each window's land, less its lagoons; the new chains run from crossing to crossing.
  const before = new Map(inside.flat(2).map((p) => [gridKey(p), p]));
  const back = (p) => before.get(gridKey(p)) ?? p;
  const newChains = new Map();
  const land = [];
  const water = [];
  const apart = [];
  for (const [k, win] of windows.entries()) {
    // The coast does not cross this window: its lagoons lie in the land, closed to the sea.
    if (inside[k].length === 0) {
      apart.push(...win.lagoons.map((l) => lagoons[l]));
      continue;
    }
    let local;
    try {
      local = closeAlongBox(
        inside[k].map((c) => ({ chain: c })),
        win.box,
      );
    } catch {
      return null;
    }
    const cut = difference(
      local,
      win.lagoons.flatMap((l) => lagoons[l].map((r, i) => wound(r, i === 0))),
      { keepCollinear: true },
    );
    for (const [outer, ...enclosed] of cut) {
      water.push(...enclosed);
      const at = outer.findIndex((p) => crossingAt.get(gridKey(p)) === k);
      if (at < 0) {
        land.push(outer.map(back));
        continue;
      }
      const walk = [...outer.slice(at, -1), ...outer.slice(0, at), outer[at]];
      let piece = [walk[0]];
      for (let i = 1; i < walk.length; i++) {
        piece.push(walk[i]);
        if (crossingAt.get(gridKey(walk[i])) !== k) continue;
        const alongSide = piece.every(
          (p, j) =>
            j === 0 || !strictlyIn(win.box, [(p[0] + piece[j - 1][0]) / 2, (p[1] + piece[j - 1][1]) / 2]),
        );
        if (!alongSide) newChains.set(gridKey(piece[0]), piece.map(back));
        piece = [walk[i]];
      }
    }
  }

  // The ring again: outside chains joined by the new inside ones.
  const outsideFrom = new Map(outside.map((c) => [gridKey(c[0]), c]));
  const used = new Set();
  for (const start of outside) {
    if (used.has(start)) continue;
    const joined = [];
    for (let c = start; ;) {
      used.add(c);
      joined.push(...c.slice(0, -1));
      const inner = newChains.get(gridKey(c.at(-1)));
      if (!inner) return null;
      newChains.delete(gridKey(c.at(-1)));
      joined.push(...inner.slice(0, -1));
      c = outsideFrom.get(gridKey(inner.at(-1)));
      if (!c) return null;
      if (c === start) break;
      if (used.has(c)) return null;
    }
    joined.push(joined[0]);
    land.push(joined);
  }
  if (newChains.size > 0) return null;
  return { land, water, apart };
}
