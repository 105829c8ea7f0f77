// Reads the lakes of the pinned GSHHG shorelines through GMT's coast dump: lakes (level 2)
// with the islands in them (level 3) as holes, and the ponds on those islands (level 4)
// as water again.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { CUT_BOX } from './region.mjs';
import { boxInside, boxesTouch, clipRing, ringBox } from './clip.mjs';
import { pointInRing } from './geometry.mjs';

// The Debian packages the lakes come from, at the versions the committed archive was made
// with (frontend/geodata/SOURCES.md); another version would make other tiles.
export const LAKE_PACKAGES = { gmt: '6.4.0+dfsg-2', 'gmt-gshhg-full': '2.3.7-6' };
// Water bodies and islands smaller than this (km²) are left out: under a pixel at zoom 10.
const LEAST_AREA_KM2 = 0.5;
// A lake with more than this share of its outline in the sea source's sea is a lagoon open
// to the sea: the sea's outline holds there, and the lake is left out.
const LAGOON_SHARE = 0.1;

export function checkLakePackages() {
  for (const [name, pinned] of Object.entries(LAKE_PACKAGES)) {
    let installed = '';
    try {
      installed = execFileSync('dpkg-query', ['-W', '-f=${Version}', name], { encoding: 'utf8' });
    } catch {
      // Not installed: reported below.
    }
    if (installed !== pinned)
      throw new Error(
        `lakes: Debian package ${name} ${pinned} is needed (installed: ${installed || 'none'}); ` +
          'run scripts/install-deps.sh',
      );
  }
}

/** GMT's dump: the shoreline pieces of levels 2 to 4 in the cut box, bin by bin. */
function dumpShorelines() {
  const [w, s, e, n] = CUT_BOX;
  // GMT leaves a history file in its working folder: it gets one of its own.
  const cwd = mkdtempSync(join(tmpdir(), 'geodata-gmt-'));
  let text;
  try {
    text = execFileSync(
      'gmt',
      ['coast', `-R${w}/${e}/${s}/${n}`, '-Df', '-M', '-W', `-A${LEAST_AREA_KM2}/2/4`],
      {
        cwd,
        encoding: 'utf8',
        maxBuffer: 1 << 28,
      },
    );
  } finally {
    rmSync(cwd, { recursive: true, force: true });
  }
  const pieces = [];
  let piece = null;
  for (const line of text.split('\n')) {
    if (line.startsWith('>')) {
      const level = /Level (\d)/.exec(line);
      if (!level) throw new Error(`lakes: unexpected GMT header ${line}`);
      piece = { level: Number(level[1]), points: [] };
      pieces.push(piece);
    } else if (line.trim()) {
      piece.points.push(line.trim().split(/\s+/).slice(0, 2).map(Number));
    }
  }
  return pieces.filter((p) => p.points.length > 1);
}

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
 * the region's box. `isSea(lonLat)` tells where the sea source has sea: lagoons open to the
 * sea are left to it, and so are the islands and ponds in them.
 */
export function lakePolygons(isSea) {
  const rings = assembleRings(dumpShorelines());
  const lakes = rings.filter((r) => r.level === 2);
  const islands = rings.filter((r) => r.level === 3);
  const ponds = rings.filter((r) => r.level === 4);
  const kept = lakes.filter((lake) => {
    const wet = lake.ring.reduce((n, p) => n + (isSea(p) ? 1 : 0), 0);
    return wet <= LAGOON_SHARE * lake.ring.length;
  });
  const polygons = [];
  for (const lake of kept) {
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
  return polygons;
}
