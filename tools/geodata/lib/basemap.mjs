// Cuts the sources into vector tiles with the two layers of the offline basemap:
// `water` (sea polygons, class "ocean", and lakes, class "lake") and `boundary` (land
// borders, admin level 2).
import GeoJSONVT from 'geojson-vt';
import vtpbf from 'vt-pbf';
import { gzip } from './pmtiles-writer.mjs';
import { MAX_ZOOM } from './region.mjs';
import { landBorders, waterNearRegion } from './sources.mjs';
import { tileWaterRings } from './tile-water.mjs';

export const EXTENT = 4096;
const TILER = { maxZoom: MAX_ZOOM, indexMaxZoom: 5, extent: EXTENT, buffer: 64, tolerance: 3 };
const SEA = { class: 'ocean' };
const LAKE = { class: 'lake' };

export const VECTOR_LAYERS = [
  { id: 'water', fields: { class: 'String' }, minzoom: 4, maxzoom: 10 },
  { id: 'boundary', fields: { admin_level: 'Number', maritime: 'Number' }, minzoom: 4, maxzoom: 10 },
];

export function buildTilers() {
  // One feature per ring, each told whether it is an outer ring or a hole: the tiler drops
  // a ring smaller than its tolerance, an outer ring among them, so the first ring left of
  // a polygon is not always its outer ring (see waterLayer).
  const { sea, lakes } = waterNearRegion();
  const water = [];
  for (const [polygons, tags] of [
    [sea, SEA],
    [lakes, LAKE],
  ]) {
    for (const polygon of polygons) {
      polygon.forEach((ring, i) =>
        water.push({
          type: 'Feature',
          properties: { ...tags, outer: i === 0 },
          geometry: { type: 'Polygon', coordinates: [ring] },
        }),
      );
    }
  }
  const boundary = {
    type: 'Feature',
    properties: { admin_level: 2, maritime: 0 },
    geometry: { type: 'MultiLineString', coordinates: landBorders() },
  };
  return {
    water: new GeoJSONVT({ type: 'FeatureCollection', features: water }, TILER),
    boundary: new GeoJSONVT({ type: 'FeatureCollection', features: [boundary] }, TILER),
  };
}

/**
 * The water of a tile of zoom `zoom` (the tiler's tile does not say) as one multipolygon
 * feature per class of the `water` layer (the sea first, then the lakes), worked out again
 * from the tiler's rings on the tile grid (lib/tile-water.mjs), so that the map library
 * fills what the rings mean: `layer`, and `touching` the islands left touching.
 */
function waterLayer(tile, zoom) {
  const features = [];
  let touching = 0;
  for (const tags of [SEA, LAKE]) {
    const water = tileWaterRings(
      tile.features
        .filter((f) => f.tags.class === tags.class)
        .map((f) => ({ ring: f.geometry[0], outer: f.tags.outer })),
      { zoom, extent: EXTENT },
    );
    touching += water.touching;
    if (water.rings.length > 0) features.push({ type: 3, geometry: water.rings, tags });
  }
  return { layer: { ...tile, features }, touching };
}

/**
 * The tile at z/x/y, null when it would hold nothing: `data` gzip-compressed, `touching`
 * the islands of its water left touching the shore or another island for want of room.
 */
export function encodeTile(tilers, z, x, y) {
  const layers = {};
  let touching = 0;
  for (const [name, tiler] of Object.entries(tilers)) {
    let tile = tiler.getTile(z, x, y);
    if (tile && name === 'water') ({ layer: tile, touching } = waterLayer(tile, z));
    if (tile && tile.features.length > 0) layers[name] = tile;
  }
  if (Object.keys(layers).length === 0) return null;
  return { data: gzip(vtpbf.fromGeojsonVt(layers, { version: 2, extent: EXTENT })), touching };
}
