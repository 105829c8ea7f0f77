// An index of the shores of water polygons: whether a point is water, and how far it lies
// from the nearest shore. It tells the archive's tests the truth the tiles are checked
// against, and the lakes and lagoons where the sea source has sea. Positions and distances
// are in Web Mercator world units (the world is 1 wide), the plane the tiles are cut in.
import { boxesTouch, ringBox } from './clip.mjs';
import { latToWorldY, lonToWorldX } from './tile-id.mjs';

// The source's rings reach the poles; the plane ends short of them.
const LAST_LAT = 85;
const STRIP = 2 ** -14;

export function project([lon, lat]) {
  return [lonToWorldX(lon), latToWorldY(Math.max(-LAST_LAT, Math.min(LAST_LAT, lat)))];
}

/**
 * Indexes the shores of `polygons` ([outer, ...holes] of water) for points of the box
 * [west, south, east, north]: `isSea` casts a ray east across the whole world (every ring
 * is closed, so the parity of its crossings tells water from land), `coastDistance` looks
 * `reach` around the point and answers Infinity beyond it (without a reach it is not
 * indexed); `ringBoxes` are the [west, south, east, north] boxes of the rings (outer rings
 * and holes) that touch the box.
 */
export function coastline(box, reach, polygons) {
  const [west, north] = project([box[0], box[3]]);
  const [east, south] = project([box[2], box[1]]);
  const strips = new Map();
  const cells = new Map();
  const add = (map, key, a, b) => {
    const list = map.get(key);
    if (list) list.push(a[0], a[1], b[0], b[1]);
    else map.set(key, [a[0], a[1], b[0], b[1]]);
  };
  const cellKey = (cx, cy) => cx * 1e6 + cy;

  const ringBoxes = [];
  for (const polygon of polygons) {
    for (const ring of polygon) {
      const ringAround = ringBox(ring);
      if (boxesTouch(ringAround, box)) ringBoxes.push(ringAround);
      let a = project(ring[0]);
      for (let i = 1; i < ring.length; i++) {
        const b = project(ring[i]);
        const top = Math.min(a[1], b[1]);
        const bottom = Math.max(a[1], b[1]);
        if (bottom >= north - reach && top <= south + reach) {
          for (let s = Math.floor(top / STRIP); s <= Math.floor(bottom / STRIP); s++) add(strips, s, a, b);
          const left = Math.min(a[0], b[0]);
          const right = Math.max(a[0], b[0]);
          if (reach > 0 && right >= west - reach && left <= east + reach) {
            for (let cx = Math.floor(left / reach); cx <= Math.floor(right / reach); cx++) {
              for (let cy = Math.floor(top / reach); cy <= Math.floor(bottom / reach); cy++)
                add(cells, cellKey(cx, cy), a, b);
            }
          }
        }
        a = b;
      }
    }
  }

  return {
    ringBoxes,
    isSea([x, y]) {
      const segments = strips.get(Math.floor(y / STRIP)) ?? [];
      let inside = false;
      for (let i = 0; i < segments.length; i += 4) {
        const [ax, ay, bx, by] = [segments[i], segments[i + 1], segments[i + 2], segments[i + 3]];
        if (ay > y !== by > y && x < ax + ((y - ay) * (bx - ax)) / (by - ay)) inside = !inside;
      }
      return inside;
    },
    coastDistance([x, y]) {
      let best = Infinity;
      const cx = Math.floor(x / reach);
      const cy = Math.floor(y / reach);
      for (let i = cx - 1; i <= cx + 1; i++) {
        for (let j = cy - 1; j <= cy + 1; j++) {
          const segments = cells.get(cellKey(i, j)) ?? [];
          for (let k = 0; k < segments.length; k += 4) {
            best = Math.min(best, segmentDistance(x, y, segments, k));
          }
        }
      }
      return best > reach ? Infinity : best;
    },
  };
}

function segmentDistance(x, y, s, k) {
  const ax = s[k];
  const ay = s[k + 1];
  const dx = s[k + 2] - ax;
  const dy = s[k + 3] - ay;
  const len = dx * dx + dy * dy;
  const t = len === 0 ? 0 : Math.max(0, Math.min(1, ((x - ax) * dx + (y - ay) * dy) / len));
  return Math.hypot(x - ax - t * dx, y - ay - t * dy);
}
