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
