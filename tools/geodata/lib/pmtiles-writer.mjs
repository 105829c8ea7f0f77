// A PMTiles version 3 writer: clustered archive, identical tiles stored once, runs of
// identical neighbouring tiles folded into one directory entry, gzip-compressed
// directories and metadata, a root directory that fits the first 16 KiB with the header.
import { gzipSync } from 'node:zlib';
import { createHash } from 'node:crypto';
import { zxyToTileId } from './tile-id.mjs';

const HEADER_BYTES = 127;
const ROOT_LIMIT = 16384 - HEADER_BYTES;

export const Compression = { none: 1, gzip: 2 };
export const TileType = { mvt: 1 };

export function gzip(bytes) {
  return gzipSync(bytes, { level: 9 });
}

function writeVarint(out, value) {
  // Values stay below 2^53, so plain arithmetic keeps them exact.
  let v = value;
  while (v >= 0x80) {
    out.push((v % 0x80) | 0x80);
    v = Math.floor(v / 0x80);
  }
  out.push(v);
}

/** Serialises directory entries (sorted by tile id) and compresses them. */
export function serializeDirectory(entries) {
  const out = [];
  writeVarint(out, entries.length);
  let last = 0;
  for (const e of entries) {
    writeVarint(out, e.tileId - last);
    last = e.tileId;
  }
  for (const e of entries) writeVarint(out, e.runLength);
  for (const e of entries) writeVarint(out, e.length);
  entries.forEach((e, i) => {
    const prev = entries[i - 1];
    if (i > 0 && e.offset === prev.offset + prev.length) writeVarint(out, 0);
    else writeVarint(out, e.offset + 1);
  });
  return gzip(Uint8Array.from(out));
}

// The root holds every entry when it fits; otherwise the entries go into leaf
// directories of equal size and the root points at them (run length 0).
function buildDirectories(entries) {
  const root = serializeDirectory(entries);
  if (root.length <= ROOT_LIMIT) return { root, leaves: Buffer.alloc(0) };
  for (let leafSize = 4096; ; leafSize = Math.ceil(leafSize * 1.2)) {
    const rootEntries = [];
    const leafParts = [];
    let offset = 0;
    for (let i = 0; i < entries.length; i += leafSize) {
      const leaf = serializeDirectory(entries.slice(i, i + leafSize));
      rootEntries.push({ tileId: entries[i].tileId, offset, length: leaf.length, runLength: 0 });
      leafParts.push(leaf);
      offset += leaf.length;
    }
    const rootBytes = serializeDirectory(rootEntries);
    if (rootBytes.length <= ROOT_LIMIT) return { root: rootBytes, leaves: Buffer.concat(leafParts) };
  }
}

function writeHeader(h) {
  const b = Buffer.alloc(HEADER_BYTES);
  b.write('PMTiles', 0, 'ascii');
  b.writeUInt8(3, 7);
  const u64 = [
    h.rootOffset,
    h.rootLength,
    h.metadataOffset,
    h.metadataLength,
    h.leafOffset,
    h.leafLength,
    h.dataOffset,
    h.dataLength,
    h.addressedTiles,
    h.tileEntries,
    h.tileContents,
  ];
  u64.forEach((v, i) => b.writeBigUInt64LE(BigInt(v), 8 + i * 8));
  b.writeUInt8(1, 96); // clustered
  b.writeUInt8(Compression.gzip, 97);
  b.writeUInt8(Compression.gzip, 98);
  b.writeUInt8(TileType.mvt, 99);
  b.writeUInt8(h.minZoom, 100);
  b.writeUInt8(h.maxZoom, 101);
  const e7 = (deg) => Math.round(deg * 1e7);
  b.writeInt32LE(e7(h.bounds[0]), 102);
  b.writeInt32LE(e7(h.bounds[1]), 106);
  b.writeInt32LE(e7(h.bounds[2]), 110);
  b.writeInt32LE(e7(h.bounds[3]), 114);
  b.writeUInt8(h.center[2], 118);
  b.writeInt32LE(e7(h.center[0]), 119);
  b.writeInt32LE(e7(h.center[1]), 123);
  return b;
}

/**
 * Builds the archive from gzip-compressed tiles.
 * @param {Iterable<{z:number,x:number,y:number,data:Uint8Array}>} tiles
 * @param {{metadata:object, minZoom:number, maxZoom:number, bounds:number[], center:number[]}} info
 * @returns {{bytes: Buffer, addressedTiles: number, tileEntries: number, tileContents: number}}
 */
export function writePmtiles(tiles, info) {
  const sorted = [...tiles]
    .map((t) => ({ tileId: zxyToTileId(t.z, t.x, t.y), data: t.data }))
    .sort((a, b) => a.tileId - b.tileId);

  const contentAt = new Map(); // content hash → {offset, length}
  const dataParts = [];
  let dataLength = 0;
  const entries = [];
  for (const { tileId, data } of sorted) {
    const hash = createHash('sha256').update(data).digest('hex');
    let place = contentAt.get(hash);
    if (!place) {
      place = { offset: dataLength, length: data.length };
      contentAt.set(hash, place);
      dataParts.push(data);
      dataLength += data.length;
    }
    const last = entries[entries.length - 1];
    if (last && last.offset === place.offset && last.tileId + last.runLength === tileId) {
      last.runLength += 1;
    } else {
      entries.push({ tileId, offset: place.offset, length: place.length, runLength: 1 });
    }
  }

  const { root, leaves } = buildDirectories(entries);
  const metadata = gzip(Buffer.from(JSON.stringify(info.metadata), 'utf8'));
  const rootOffset = HEADER_BYTES;
  const metadataOffset = rootOffset + root.length;
  const leafOffset = metadataOffset + metadata.length;
  const dataOffset = leafOffset + leaves.length;
  const header = writeHeader({
    rootOffset,
    rootLength: root.length,
    metadataOffset,
    metadataLength: metadata.length,
    leafOffset,
    leafLength: leaves.length,
    dataOffset,
    dataLength,
    addressedTiles: sorted.length,
    tileEntries: entries.length,
    tileContents: contentAt.size,
    minZoom: info.minZoom,
    maxZoom: info.maxZoom,
    bounds: info.bounds,
    center: info.center,
  });
  return {
    bytes: Buffer.concat([header, root, metadata, leaves, ...dataParts]),
    addressedTiles: sorted.length,
    tileEntries: entries.length,
    tileContents: contentAt.size,
  };
}
