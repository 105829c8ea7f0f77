import { PMTiles } from 'pmtiles';
import { readFileSync, writeFileSync } from 'node:fs';
import { VectorTile } from '@mapbox/vector-tile';
import { PbfReader } from 'pbf';
import { tilesInBox } from './lib/tile-id.mjs';
const bytes = readFileSync(process.argv[2]);
const z = +process.argv[3];
const box = JSON.parse(process.argv[4]);
const src = {
  getKey: () => 'x',
  getBytes: async (o, l) => ({ data: bytes.buffer.slice(bytes.byteOffset + o, bytes.byteOffset + o + l) }),
};
const p = new PMTiles(src);
const tiles = [...tilesInBox(box, z)];
const x0 = Math.min(...tiles.map((t) => t.x)),
  y0 = Math.min(...tiles.map((t) => t.y));
const x1 = Math.max(...tiles.map((t) => t.x)),
  y1 = Math.max(...tiles.map((t) => t.y));
const S = 256;
let svg = `<svg xmlns="http://www.w3.org/2000/svg" width="${(x1 - x0 + 1) * S}" height="${(y1 - y0 + 1) * S}"><rect width="100%" height="100%" fill="#5a5a50"/>`;
for (const t of tiles) {
  const r = await p.getZxy(t.z, t.x, t.y);
  if (!r) continue;
  const vt = new VectorTile(new PbfReader(new Uint8Array(r.data)));
  const ox = (t.x - x0) * S,
    oy = (t.y - y0) * S,
    k = S / 4096;
  for (const [name, l] of Object.entries(vt.layers))
    for (let i = 0; i < l.length; i++) {
      const g = l.feature(i).loadGeometry();
      const d = g
        .map(
          (ring) =>
            'M' +
            ring.map((pt) => `${(ox + pt.x * k).toFixed(1)},${(oy + pt.y * k).toFixed(1)}`).join('L') +
            (name === 'water' ? 'Z' : ''),
        )
        .join('');
      svg +=
        name === 'water'
          ? `<path d="${d}" fill="#1b2a40" fill-rule="nonzero" stroke="#8899aa" stroke-width="0.4"/>`
          : `<path d="${d}" fill="none" stroke="#ff6" stroke-width="1"/>`;
    }
}
writeFileSync(process.argv[5], svg + '</svg>');
