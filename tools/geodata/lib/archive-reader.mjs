import { PMTiles } from 'pmtiles';

/** The npm `pmtiles` reader over archive bytes held in memory. */
export function archiveReader(bytes) {
  return new PMTiles({
    getKey: () => 'memory',
    getBytes: async (offset, length) => ({
      data: bytes.buffer.slice(bytes.byteOffset + offset, bytes.byteOffset + offset + length),
    }),
  });
}
