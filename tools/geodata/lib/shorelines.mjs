// Reads the pinned GSHHG shorelines through GMT's coast dump, and joins the dumped pieces
// into rings. GSHHG draws every shoreline with its land on the left: land rings run
// counter-clockwise and the water bodies in them (lakes, ponds) clockwise.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// The Debian packages the shorelines come from, at the versions the committed archive was
// made with (frontend/geodata/SOURCES.md); another version would make other tiles.
export const SHORELINE_PACKAGES = { gmt: '6.4.0+dfsg-2', 'gmt-gshhg-full': '2.3.7-6' };

export function checkShorelinePackages() {
  for (const [name, pinned] of Object.entries(SHORELINE_PACKAGES)) {
    let installed = '';
    try {
      installed = execFileSync('dpkg-query', ['-W', '-f=${Version}', name], { encoding: 'utf8' });
    } catch {
      // Not installed: reported below.
    }
    if (installed !== pinned)
      throw new Error(
        `shorelines: Debian package ${name} ${pinned} is needed (installed: ${installed || 'none'}); ` +
          'run scripts/install-deps.sh',
      );
  }
}

/**
 * GMT's dump of the shorelines of levels `first` to `last` (1 sea shore, 2 lake, 3 island
 * in a lake, 4 pond on such an island) in the box [west, south, east, north], of bodies of
 * `leastKm2` and more: pieces { level, points }, bin by bin, cut at the box's edge.
 */
export function dumpShorelines([w, s, e, n], first, last, leastKm2) {
  // GMT leaves a history file in its working folder: it gets one of its own.
  const cwd = mkdtempSync(join(tmpdir(), 'geodata-gmt-'));
  let text;
  try {
    text = execFileSync(
      'gmt',
      ['coast', `-R${w}/${e}/${s}/${n}`, '-Df', '-M', '-W', `-A${leastKm2}/${first}/${last}`],
      { cwd, encoding: 'utf8', maxBuffer: 1 << 30 },
    );
  } finally {
    rmSync(cwd, { recursive: true, force: true });
  }
  const pieces = [];
  let piece = null;
  let at = 0;
  while (at < text.length) {
    let end = text.indexOf('\n', at);
    if (end < 0) end = text.length;
    if (text[at] === '>') {
      const level = /Level (\d)/.exec(text.slice(at, end));
      if (!level) throw new Error(`shorelines: unexpected GMT header ${text.slice(at, end)}`);
      piece = { level: Number(level[1]), points: [] };
      pieces.push(piece);
    } else if (end > at) {
      const tab = text.indexOf('\t', at);
      piece.points.push([Number(text.slice(at, tab)), Number(text.slice(tab + 1, end))]);
    }
    at = end + 1;
  }
  return pieces.filter((p) => p.points.length > 1);
}

const pointKey = ([x, y]) => `${x},${y}`;

/**
 * Joins the pieces into chains by level. A shoreline that crosses bins is dumped as one
 * piece per bin, each ending exactly where the next begins. Closed chains come back as
 * rings; the others run from the box's edge to the box's edge.
 */
export function joinShorelines(pieces) {
  const byStart = new Map();
  const ends = new Set();
  for (const p of pieces) {
    const first = pointKey(p.points[0]);
    const last = pointKey(p.points.at(-1));
    if (first === last) continue;
    byStart.set(`${p.level}:${first}`, p);
    ends.add(`${p.level}:${last}`);
  }
  // Chains that start at the box's edge are walked from their start; the rest are loops.
  const heads = pieces.filter((p) => byStart.get(`${p.level}:${pointKey(p.points[0])}`) === p);
  const starts = heads.filter((p) => !ends.has(`${p.level}:${pointKey(p.points[0])}`));
  const used = new Set();
  const rings = [];
  const open = [];
  for (const p of [...starts, ...pieces]) {
    if (used.has(p)) continue;
    used.add(p);
    const chain = [...p.points];
    for (;;) {
      const next = byStart.get(`${p.level}:${pointKey(chain.at(-1))}`);
      if (!next || used.has(next)) break;
      used.add(next);
      for (let i = 1; i < next.points.length; i++) chain.push(next.points[i]);
    }
    if (pointKey(chain[0]) === pointKey(chain.at(-1))) rings.push({ level: p.level, ring: chain });
    else open.push({ level: p.level, chain });
  }
  return { rings, open };
}

/**
 * Closes the chains cut by the box's edge along that edge, land on the left, so that with
 * the rings they make the land of the box: counter-clockwise rings around land, clockwise
 * ones around the water in it.
 */
export function closeAlongBox(open, [w, s, e, n]) {
  const width = e - w;
  const height = n - s;
  const perimeter = 2 * (width + height);
  // Position along the box's edge, counter-clockwise from its south-west corner.
  const along = ([x, y]) => {
    const dx = Math.min(Math.abs(x - w), Math.abs(x - e));
    const dy = Math.min(Math.abs(y - s), Math.abs(y - n));
    if (dy <= dx) return y - s < n - y ? x - w : width + height + (e - x);
    return x - w < e - x ? 2 * width + height + (n - y) : width + (y - s);
  };
  const corners = [
    [width, [e, s]],
    [width + height, [e, n]],
    [2 * width + height, [w, n]],
    [perimeter, [w, s]],
  ];
  const chains = open.map(({ chain }) => ({ chain, from: along(chain[0]), to: along(chain.at(-1)) }));
  const used = new Set();
  const rings = [];
  for (const first of chains) {
    if (used.has(first)) continue;
    const ring = [];
    for (let chain = first; ;) {
      used.add(chain);
      for (const p of chain.chain) ring.push(p);
      let next = null;
      let gap = Infinity;
      for (const other of chains) {
        const d = (other.from - chain.to + perimeter) % perimeter;
        if (d < gap) [next, gap] = [other, d];
      }
      for (const lap of [0, perimeter]) {
        for (const [t, corner] of corners) {
          if (t + lap > chain.to && t + lap < chain.to + gap) ring.push(corner);
        }
      }
      if (next === first) break;
      if (used.has(next)) throw new Error('shorelines: chains at the box edge do not pair up');
      chain = next;
    }
    ring.push(ring[0]);
    rings.push(ring);
  }
  return rings;
}
