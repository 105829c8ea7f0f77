// The current field the particles drift in: a regular grid of mean (u, v) built from a
// samples answer, in normalised Web Mercator coordinates (0…1, y growing southwards),
// and the flow at any position blended from the four cells around it.
import type { OceanFeatureCollection } from '../types';

const MAX_LAT = 85.05112878;
const GRID_CELL_LIMIT = 4_000_000;
const SPACING_PROBES = 64;
// Below this share of a full cell's weight the position counts as off the data.
const MIN_WEIGHT = 0.5;

export interface FlowField {
  cell: number;
  x0: number;
  y0: number;
  nx: number;
  ny: number;
  u: Float32Array;
  v: Float32Array;
  has: Uint8Array;
  count: number;
  maxSpeed: number;
}

export function worldSize(zoom: number): number {
  return 512 * 2 ** zoom;
}

export function mercatorX(lon: number): number {
  return (lon + 180) / 360;
}

export function mercatorY(lat: number): number {
  const phi = (Math.max(-MAX_LAT, Math.min(MAX_LAT, lat)) * Math.PI) / 180;
  return (1 - Math.log(Math.tan(Math.PI / 4 + phi / 2)) / Math.PI) / 2;
}

interface FlowPoint {
  x: number;
  y: number;
  u: number;
  v: number;
}

function flowPoints(answer: OceanFeatureCollection | null | undefined): FlowPoint[] {
  const points: FlowPoint[] = [];
  for (const feature of answer?.features ?? []) {
    const coordinates = feature?.geometry?.coordinates;
    const props = feature?.properties ?? {};
    const u = props.u;
    const v = props.v;
    if (!Array.isArray(coordinates) || typeof u !== 'number' || typeof v !== 'number') continue;
    const [lon, lat] = coordinates as unknown[];
    if (typeof lon !== 'number' || typeof lat !== 'number') continue;
    if (![lon, lat, u, v].every(Number.isFinite)) continue;
    points.push({ x: mercatorX(lon), y: mercatorY(lat), u, v });
  }
  return points;
}

// The median distance to the nearest neighbour of up to 64 evenly picked points: the
// grid's spacing when the answer does not say it.
function medianNeighbourDistance(points: readonly FlowPoint[]): number {
  const picks = Math.min(SPACING_PROBES, points.length);
  const distances: number[] = [];
  for (let k = 0; k < picks; k++) {
    const p = points[Math.floor((k * points.length) / picks)];
    let best = Infinity;
    for (const q of points) {
      if (q === p) continue;
      const d = Math.hypot(q.x - p.x, q.y - p.y);
      if (d > 0 && d < best) best = d;
    }
    if (Number.isFinite(best)) distances.push(best);
  }
  if (!distances.length) return 0;
  distances.sort((a, b) => a - b);
  const mid = distances.length >> 1;
  return distances.length % 2 ? distances[mid] : (distances[mid - 1] + distances[mid]) / 2;
}

// Where the points sit inside their cells: the circular mean of coordinate/cell, so a
// grid straddling a cell edge does not average to the middle.
export function gridPhase(values: readonly number[], cell: number): number {
  let s = 0;
  let c = 0;
  for (const value of values) {
    const angle = (2 * Math.PI * value) / cell;
    s += Math.sin(angle);
    c += Math.cos(angle);
  }
  if (s === 0 && c === 0) return 0;
  const turn = Math.atan2(s, c) / (2 * Math.PI);
  return turn - Math.floor(turn);
}

export function buildFlowField(
  answer: OceanFeatureCollection | null | undefined,
  zoom: number,
): FlowField | null {
  const points = flowPoints(answer);
  if (!points.length) return null;
  const spacing = answer?.spacing;
  const cell =
    typeof spacing === 'number' && Number.isFinite(spacing) && spacing > 0
      ? spacing / worldSize(zoom)
      : medianNeighbourDistance(points);
  if (!(cell > 0)) return null;
  const px = gridPhase(
    points.map((p) => p.x),
    cell,
  );
  const py = gridPhase(
    points.map((p) => p.y),
    cell,
  );
  let minI = Infinity;
  let minJ = Infinity;
  let maxI = -Infinity;
  let maxJ = -Infinity;
  const cells = points.map((p) => {
    const i = Math.round(p.x / cell - px);
    const j = Math.round(p.y / cell - py);
    minI = Math.min(minI, i);
    maxI = Math.max(maxI, i);
    minJ = Math.min(minJ, j);
    maxJ = Math.max(maxJ, j);
    return [i, j] as const;
  });
  const nx = maxI - minI + 1;
  const ny = maxJ - minJ + 1;
  if (nx * ny > GRID_CELL_LIMIT) return null;
  const u = new Float32Array(nx * ny);
  const v = new Float32Array(nx * ny);
  const n = new Uint32Array(nx * ny);
  cells.forEach(([i, j], k) => {
    const index = (j - minJ) * nx + (i - minI);
    u[index] += points[k].u;
    v[index] += points[k].v;
    n[index] += 1;
  });
  const has = new Uint8Array(nx * ny);
  let count = 0;
  let maxSpeed = 0;
  for (let index = 0; index < n.length; index++) {
    if (!n[index]) continue;
    u[index] /= n[index];
    v[index] /= n[index];
    has[index] = 1;
    count++;
    maxSpeed = Math.max(maxSpeed, Math.hypot(u[index], v[index]));
  }
  return { cell, x0: (minI + px) * cell, y0: (minJ + py) * cell, nx, ny, u, v, has, count, maxSpeed };
}

// The flow at (x, y) into `out` ([u, v]); false where the field holds too little data
// around the position.
export function flowAt(field: FlowField, x: number, y: number, out: Float64Array | number[]): boolean {
  const fx = (x - field.x0) / field.cell;
  const fy = (y - field.y0) / field.cell;
  if (!(fx > -0.5 && fx < field.nx - 0.5 && fy > -0.5 && fy < field.ny - 0.5)) return false;
  const i0 = Math.floor(fx);
  const j0 = Math.floor(fy);
  const tx = fx - i0;
  const ty = fy - j0;
  let weight = 0;
  let u = 0;
  let v = 0;
  for (let dj = 0; dj <= 1; dj++) {
    const j = j0 + dj;
    if (j < 0 || j >= field.ny) continue;
    const wy = dj ? ty : 1 - ty;
    for (let di = 0; di <= 1; di++) {
      const i = i0 + di;
      if (i < 0 || i >= field.nx) continue;
      const index = j * field.nx + i;
      if (!field.has[index]) continue;
      const w = (di ? tx : 1 - tx) * wy;
      weight += w;
      u += field.u[index] * w;
      v += field.v[index] * w;
    }
  }
  if (weight < MIN_WEIGHT) return false;
  out[0] = u / weight;
  out[1] = v / weight;
  return true;
}
