// The decoding of one value tile: PNG bytes to the 16-bit codes of its pixels and which
// pixels hold data. It runs in the value-tile worker (valueTileWorker.ts), and in the
// page itself where no worker can be had. It imports nothing of the page, so the worker
// stays small.

import { decodePng } from './pngDecode';

export interface DecodedTile {
  width: number;
  height: number;
  q16: Uint16Array;
  opaque: Uint8Array;
  bytes: number;
}

export function decodeRgba(rgba: ArrayLike<number>, width: number, height: number): DecodedTile {
  const n = width * height;
  const q16 = new Uint16Array(n);
  const opaque = new Uint8Array(n);
  for (let i = 0, p = 0; i < n; i++, p += 4) {
    if (rgba[p + 3] >= 128) {
      q16[i] = rgba[p] * 256 + rgba[p + 1];
      opaque[i] = 1;
    }
  }
  return { width, height, q16, opaque, bytes: n * 3 };
}

// A worker of a browser without offscreen canvases has image bitmaps but nothing to draw
// them on.
function canvasAvailable(): boolean {
  return typeof OffscreenCanvas !== 'undefined' || typeof document !== 'undefined';
}

function canvas2d(
  width: number,
  height: number,
): CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D {
  let context: CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D | null = null;
  if (typeof OffscreenCanvas !== 'undefined') {
    context = new OffscreenCanvas(width, height).getContext('2d', { willReadFrequently: true });
  } else if (typeof document !== 'undefined') {
    const element = document.createElement('canvas');
    element.width = width;
    element.height = height;
    context = element.getContext('2d', { willReadFrequently: true });
  }
  if (!context) throw new Error('2D canvas unavailable');
  return context;
}

// The pixels of an image, read without alpha premultiplication or colour conversion
// where the browser allows it. Data pixels are fully opaque, so even a browser that
// ignores those options reads their codes unchanged.
// Without image bitmaps (outside a browser) the PNG is decoded in code.
export async function readImagePixels(
  bytes: ArrayBuffer,
): Promise<{ data: Uint8ClampedArray; width: number; height: number }> {
  if (typeof createImageBitmap === 'undefined' || !canvasAvailable()) return decodePng(bytes);
  const blob = new Blob([bytes], { type: 'image/png' });
  let bitmap: ImageBitmap;
  try {
    bitmap = await createImageBitmap(blob, { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
  } catch {
    bitmap = await createImageBitmap(blob);
  }
  try {
    const context = canvas2d(bitmap.width, bitmap.height);
    context.drawImage(bitmap, 0, 0);
    const image = context.getImageData(0, 0, bitmap.width, bitmap.height);
    return { data: image.data, width: bitmap.width, height: bitmap.height };
  } finally {
    bitmap.close();
  }
}

export async function decodeValueTileHere(bytes: ArrayBuffer): Promise<DecodedTile> {
  const { data, width, height } = await readImagePixels(bytes);
  return decodeRgba(data, width, height);
}
