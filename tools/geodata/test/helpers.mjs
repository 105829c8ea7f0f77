import { readFileSync } from 'node:fs';
import { join } from 'node:path';

export { archiveReader } from '../lib/archive-reader.mjs';

export const TOOL_DIR = new URL('..', import.meta.url).pathname;
export const ROOT = join(TOOL_DIR, '..', '..');
export const DATA_DIR = join(ROOT, 'frontend', 'geodata');
export const PUBLIC_DIR = join(ROOT, 'frontend', 'public');

export function committed(...parts) {
  return readFileSync(join(DATA_DIR, ...parts));
}

/** Whether the segments a–b and c–d cross (touching is not crossing). */
export function segmentsCross(a, b, c, d) {
  const side = (p, q, r) => Math.sign((q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]));
  return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
}
