import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { PMTiles } from 'pmtiles';

export const TOOL_DIR = new URL('..', import.meta.url).pathname;
export const ROOT = join(TOOL_DIR, '..', '..');
export const DATA_DIR = join(ROOT, 'frontend', 'geodata');
export const PUBLIC_DIR = join(ROOT, 'frontend', 'public');

/** The `pmtiles` reader over bytes held in memory. */
export function archiveReader(bytes) {
  return new PMTiles({
    getKey: () => 'memory',
    getBytes: async (offset, length) => ({
      data: bytes.buffer.slice(bytes.byteOffset + offset, bytes.byteOffset + offset + length),
    }),
  });
}

export function committed(...parts) {
  return readFileSync(join(DATA_DIR, ...parts));
}
