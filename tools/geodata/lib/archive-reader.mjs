import { gunzipSync } from 'node:zlib';
import { Compression, PMTiles } from 'pmtiles';

// Node's zlib in place of the reader's stream-based gunzip, which takes about a
// millisecond a tile: the tests read thousands of tiles.
async function decompress(data, compression) {
  if (compression === Compression.None || compression === Compression.Unknown) return data;
  if (compression !== Compression.Gzip) throw new Error(`compression ${compression} is not read here`);
  const out = gunzipSync(new Uint8Array(data));
  return out.buffer.slice(out.byteOffset, out.byteOffset + out.byteLength);
}

/** The npm `pmtiles` reader over archive bytes held in memory. */
export function archiveReader(bytes) {
  const source = {
    getKey: () => 'memory',
    getBytes: async (offset, length) => ({
      data: bytes.buffer.slice(bytes.byteOffset + offset, bytes.byteOffset + offset + length),
    }),
  };
  return new PMTiles(source, undefined, decompress);
}
