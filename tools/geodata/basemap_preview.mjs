// Draws the committed basemap archive and the island and place datasets over a box, as
// an SVG, so the archive can be looked at without the map. Usage:
//   node basemap_preview.mjs ZOOM '[west,south,east,north]' OUT.svg && rsvg-convert OUT.svg -o OUT.png
// Tile edges are not cut the way the map library cuts them, so water outlines show a
// faint grid at the tile borders.
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { VectorTile } from '@mapbox/vector-tile';
import { PbfReader } from 'pbf';
import { archiveReader } from './lib/archive-reader.mjs';
import { tilesInBox } from './lib/tile-id.mjs';

const DATA = new URL('../../frontend/geodata/', import.meta.url).pathname;
const TILE_PX = 256;

const [zoomText, boxText, out] = process.argv.slice(2);
const z = Number(zoomText);
const box = JSON.parse(boxText);
const bytes = readFileSync(join(DATA, 'offline-basemap.pmtiles'));
const archive = archiveReader(bytes);

const tiles = [...tilesInBox(box, z)];
const x0 = Math.min(...tiles.map((t) => t.x));
const y0 = Math.min(...tiles.map((t) => t.y));
const width = (Math.max(...tiles.map((t) => t.x)) - x0 + 1) * TILE_PX;
const height = (Math.max(...tiles.map((t) => t.y)) - y0 + 1) * TILE_PX;
const project = ([lon, lat]) => {
  const n = 2 ** z;
  const r = (lat * Math.PI) / 180;
  const x = ((lon + 180) / 360) * n;
  const y = ((1 - Math.log(Math.tan(r) + 1 / Math.cos(r)) / Math.PI) / 2) * n;
  return [((x - x0) * TILE_PX).toFixed(1), ((y - y0) * TILE_PX).toFixed(1)];
};
const escape = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;');

const parts = [`<rect width="100%" height="100%" fill="rgb(12,12,12)"/>`];
for (const t of tiles) {
  const tile = await archive.getZxy(t.z, t.x, t.y);
  if (!tile) continue;
  const k = TILE_PX / 4096;
  const ox = (t.x - x0) * TILE_PX;
  const oy = (t.y - y0) * TILE_PX;
  for (const [name, layer] of Object.entries(
    new VectorTile(new PbfReader(new Uint8Array(tile.data))).layers,
  )) {
    for (let i = 0; i < layer.length; i++) {
      const d = layer
        .feature(i)
        .loadGeometry()
        .map(
          (ring) =>
            `M${ring.map((p) => `${(ox + p.x * k).toFixed(1)},${(oy + p.y * k).toFixed(1)}`).join('L')}`,
        )
        .join(name === 'water' ? 'Z' : '');
      parts.push(
        name === 'water'
          ? `<path d="${d}Z" fill="rgb(27,27,29)" stroke="hsl(0,0%,32%)" stroke-width="0.6"/>`
          : `<path d="${d}" fill="none" stroke="hsl(0,0%,40%)" stroke-width="1"/>`,
      );
    }
  }
}
const colours = {
  'vn-islands.geojson': '#f5c451',
  'th-islands.geojson': '#e2e8f0',
  'places.geojson': '#969696',
};
for (const [file, colour] of Object.entries(colours)) {
  for (const f of JSON.parse(readFileSync(join(DATA, file), 'utf8')).features) {
    const { geometry: g, properties: p } = f;
    if (g.type === 'MultiPolygon') {
      const d = g.coordinates.map((poly) => `M${poly[0].map(project).join('L')}Z`).join('');
      parts.push(`<path d="${d}" fill="${colour}" fill-opacity="0.35" stroke="${colour}"/>`);
    } else if (g.type === 'Point') {
      const [x, y] = project(g.coordinates);
      const label = escape((p.label ?? p.name_vi ?? '').replace('\n', ' '));
      parts.push(`<circle cx="${x}" cy="${y}" r="2.5" fill="${colour}"/>`);
      parts.push(
        `<text x="${+x + 4}" y="${+y + 4}" font-size="11" font-family="sans-serif" fill="#ddd">${label}</text>`,
      );
    }
  }
}
writeFileSync(
  out,
  `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}">${parts.join('')}</svg>`,
);
