// Web Mercator tile arithmetic shared by the offline cache and the trip planner.
import type { Bbox } from './oceanUrls';

export const MAX_LATITUDE = 85.05112878;

// The point's position in tile units at zoom z (latitude clamped to the projection's).
export function tileFraction(lon: number, lat: number, z: number): { x: number; y: number } {
  const n = 2 ** z;
  const phi = (Math.min(MAX_LATITUDE, Math.max(-MAX_LATITUDE, lat)) * Math.PI) / 180;
  return {
    x: ((lon + 180) / 360) * n,
    y: ((1 - Math.log(Math.tan(phi) + 1 / Math.cos(phi)) / Math.PI) / 2) * n,
  };
}

export function tileBounds(z: number, x: number, y: number): Bbox {
  const n = 2 ** z;
  const lat = (row: number) => (Math.atan(Math.sinh(Math.PI * (1 - (2 * row) / n))) * 180) / Math.PI;
  return [(x / n) * 360 - 180, lat(y + 1), ((x + 1) / n) * 360 - 180, lat(y)];
}

// The tiles of zoom z that cover a box, column by column.
export function tilesCovering(box: Bbox, z: number): { x: number; y: number }[] {
  const last = 2 ** z - 1;
  const clamp = (v: number) => Math.min(last, Math.max(0, v));
  const nw = tileFraction(box[0], box[3], z);
  const se = tileFraction(box[2], box[1], z);
  const x0 = clamp(Math.floor(nw.x));
  const x1 = clamp(Math.floor(se.x - 1e-9));
  const y0 = clamp(Math.floor(nw.y));
  const y1 = clamp(Math.floor(se.y - 1e-9));
  const out: { x: number; y: number }[] = [];
  for (let x = x0; x <= x1; x++) for (let y = y0; y <= y1; y++) out.push({ x, y });
  return out;
}
