// Writes the offline basemap archive: water and land borders at zooms 4 to 10 over the
// whole view box of the page's map.
import { writeFileSync } from 'node:fs';
import { buildTilers, encodeTile, VECTOR_LAYERS } from './lib/basemap.mjs';
import { writePmtiles } from './lib/pmtiles-writer.mjs';
import { HOME, MAX_ZOOM, MIN_ZOOM, VIEW_BOX } from './lib/region.mjs';
import { tilesInBox } from './lib/tile-id.mjs';

export const ATTRIBUTION =
  '<a href="https://www.openstreetmap.org/copyright" target="_blank">&copy; OpenStreetMap contributors</a>';

export function basemapMetadata() {
  return {
    name: 'Solvane Pelora offline basemap',
    description: 'Sea, lakes and land borders of South-East and East Asian waters, zoom 4 to 10',
    attribution: `${ATTRIBUTION}; lakes: GSHHG; borders: Natural Earth`,
    version: '1',
    type: 'baselayer',
    format: 'pbf',
    minzoom: MIN_ZOOM,
    maxzoom: MAX_ZOOM,
    bounds: VIEW_BOX,
    vector_layers: VECTOR_LAYERS,
  };
}

/** The archive's tiles, { z, x, y, data, touching } (see encodeTile), zoom by zoom. */
export function* basemapTiles(tilers, box = VIEW_BOX) {
  for (let z = MIN_ZOOM; z <= MAX_ZOOM; z++) {
    for (const { x, y } of tilesInBox(box, z)) {
      const tile = encodeTile(tilers, z, x, y);
      if (tile) yield { z, x, y, ...tile };
    }
  }
}

/**
 * The archive, with `touching`: by zoom, the islands left touching the shore or another
 * island where there was no room to move them off (the map library may leave a sliver of
 * water there unfilled).
 */
export function buildBasemap() {
  const tilers = buildTilers();
  const touching = new Map();
  function* counted(tiles) {
    for (const tile of tiles) {
      touching.set(tile.z, (touching.get(tile.z) ?? 0) + tile.touching);
      yield tile;
    }
  }
  const archive = writePmtiles(counted(basemapTiles(tilers)), {
    metadata: basemapMetadata(),
    minZoom: MIN_ZOOM,
    maxZoom: MAX_ZOOM,
    bounds: VIEW_BOX,
    center: [HOME[0], HOME[1], MIN_ZOOM],
  });
  return { ...archive, touching };
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const out = process.argv[2];
  const started = performance.now();
  const archive = buildBasemap();
  writeFileSync(out, archive.bytes);
  const seconds = ((performance.now() - started) / 1000).toFixed(1);
  console.log(
    `basemap: ${archive.bytes.length} bytes, ${archive.addressedTiles} tiles, ` +
      `${archive.tileEntries} directory entries, ${archive.tileContents} distinct, ${seconds} s`,
  );
  const byZoom = [...archive.touching].map(([z, n]) => `z${z} ${n}`).join(', ');
  const total = [...archive.touching.values()].reduce((sum, n) => sum + n, 0);
  console.log(
    `islands left touching the shore or another island (no room to move them): ${total} (${byZoom})`,
  );
}
