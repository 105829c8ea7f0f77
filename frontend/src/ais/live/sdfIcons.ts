// The four live-target icons, drawn on a canvas and turned into signed-distance-field
// images so that the layer can colour them by tone and give them a halo.
import type { IconName } from './liveEntries';

type Shape =
  | { kind: 'polygon'; points: ReadonlyArray<readonly [number, number]> }
  | { kind: 'ring'; outer: number; inner: number; dot: number }
  | { kind: 'disc'; radius: number };

interface IconDefinition {
  halfSize: number;
  shape: Shape;
}

// Logical pixels around the centre, y downwards.
export const ICONS: Readonly<Record<IconName, IconDefinition>> = {
  'sv-ais-target': {
    halfSize: 15,
    shape: {
      kind: 'polygon',
      points: [
        [0, -10],
        [5.6, 5],
        [-5.6, 5],
      ],
    },
  },
  'sv-ais-target-still': { halfSize: 10, shape: { kind: 'disc', radius: 4.6 } },
  'sv-ais-own': {
    halfSize: 19,
    shape: {
      kind: 'polygon',
      points: [
        [0, -14],
        [7, -3.5],
        [6, 10.5],
        [-6, 10.5],
        [-7, -3.5],
      ],
    },
  },
  'sv-ais-own-still': { halfSize: 14, shape: { kind: 'ring', outer: 8.5, inner: 5, dot: 2.4 } },
};

export const PIXEL_RATIO = 2;
const INF = 1e20;
const RADIUS = 16;
const CUTOFF = 0.25;

export interface SdfImage {
  width: number;
  height: number;
  data: Uint8Array;
}

export function canvasSide(halfSize: number): number {
  return Math.ceil(halfSize * 4);
}

function drawShape(context: CanvasRenderingContext2D, shape: Shape): void {
  context.beginPath();
  if (shape.kind === 'polygon') {
    shape.points.forEach(([x, y], i) => (i === 0 ? context.moveTo(x, y) : context.lineTo(x, y)));
    context.closePath();
    context.fill();
    return;
  }
  if (shape.kind === 'disc') {
    context.arc(0, 0, shape.radius, 0, Math.PI * 2);
    context.fill();
    return;
  }
  context.arc(0, 0, shape.outer, 0, Math.PI * 2);
  context.arc(0, 0, shape.inner, 0, Math.PI * 2, true);
  context.fill('evenodd');
  context.beginPath();
  context.arc(0, 0, shape.dot, 0, Math.PI * 2);
  context.fill();
}

// The shape's coverage (0..255 per pixel) on a square of `side` pixels, at twice the
// logical size; null where no 2D canvas exists.
function rasterize(definition: IconDefinition, side: number): Uint8ClampedArray | null {
  const canvas = document.createElement('canvas');
  canvas.width = side;
  canvas.height = side;
  let context: CanvasRenderingContext2D | null = null;
  try {
    context = canvas.getContext('2d', { willReadFrequently: true });
  } catch {
    return null;
  }
  if (!context) return null;
  context.fillStyle = '#fff';
  context.translate(side / 2, side / 2);
  context.scale(PIXEL_RATIO, PIXEL_RATIO);
  drawShape(context, definition.shape);
  const pixels = context.getImageData(0, 0, side, side).data;
  const alpha = new Uint8ClampedArray(side * side);
  for (let i = 0; i < alpha.length; i++) alpha[i] = pixels[i * 4 + 3];
  return alpha;
}

// One-dimensional squared distance transform (Felzenszwalb and Huttenlocher) of the
// `length` values at `offset`, `stride` apart, in place.
function transform1d(
  grid: Float64Array,
  offset: number,
  stride: number,
  length: number,
  f: Float64Array,
  v: Uint16Array,
  z: Float64Array,
): void {
  v[0] = 0;
  z[0] = -INF;
  z[1] = INF;
  f[0] = grid[offset];
  for (let q = 1, k = 0, s = 0; q < length; q++) {
    f[q] = grid[offset + q * stride];
    const q2 = q * q;
    do {
      const r = v[k];
      s = (f[q] - f[r] + q2 - r * r) / (q - r) / 2;
    } while (s <= z[k] && --k > -1);
    k++;
    v[k] = q;
    z[k] = s;
    z[k + 1] = INF;
  }
  for (let q = 0, k = 0; q < length; q++) {
    while (z[k + 1] < q) k++;
    const r = v[k];
    const qr = q - r;
    grid[offset + q * stride] = f[r] + qr * qr;
  }
}

function transform2d(grid: Float64Array, side: number): void {
  const f = new Float64Array(side);
  const v = new Uint16Array(side);
  const z = new Float64Array(side + 1);
  for (let x = 0; x < side; x++) transform1d(grid, x, side, side, f, v, z);
  for (let y = 0; y < side; y++) transform1d(grid, y * side, 1, side, f, v, z);
}

// A white signed-distance-field image from a coverage grid.
export function sdfFromAlpha(alpha: ArrayLike<number>, side: number): SdfImage {
  const outer = new Float64Array(side * side);
  const inner = new Float64Array(side * side);
  for (let i = 0; i < side * side; i++) {
    const a = alpha[i] / 255;
    if (a >= 1) {
      outer[i] = 0;
      inner[i] = INF;
    } else if (a <= 0) {
      outer[i] = INF;
      inner[i] = 0;
    } else {
      const h = 0.5 - a;
      outer[i] = h > 0 ? h * h : 0;
      inner[i] = h < 0 ? h * h : 0;
    }
  }
  transform2d(outer, side);
  transform2d(inner, side);
  const data = new Uint8Array(side * side * 4);
  for (let i = 0; i < side * side; i++) {
    const d = Math.sqrt(outer[i]) - Math.sqrt(inner[i]);
    data[i * 4] = 255;
    data[i * 4 + 1] = 255;
    data[i * 4 + 2] = 255;
    data[i * 4 + 3] = Math.max(0, Math.min(255, Math.round(255 - 255 * (d / RADIUS + CUTOFF))));
  }
  return { width: side, height: side, data };
}

export function makeIcon(name: IconName): SdfImage | null {
  const definition = ICONS[name];
  const side = canvasSide(definition.halfSize);
  const alpha = rasterize(definition, side);
  return alpha ? sdfFromAlpha(alpha, side) : null;
}
