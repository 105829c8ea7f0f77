// Cuts the sources into vector tiles with the two layers of the offline basemap:
// `water` (sea polygons, class "ocean", and lakes, class "lake") and `boundary` (land
// borders, admin level 2).
import GeoJSONVT from 'geojson-vt';
import vtpbf from 'vt-pbf';
import { gzip } from './pmtiles-writer.mjs';
import { MAX_ZOOM } from './region.mjs';
import { landBorders, waterNearRegion } from './sources.mjs';

export const EXTENT = 4096;
const TILER = { maxZoom: MAX_ZOOM, indexMaxZoom: 5, extent: EXTENT, buffer: 64, tolerance: 3 };
const SEA = { class: 'ocean' };
const LAKE = { class: 'lake' };

export const VECTOR_LAYERS = [
  { id: 'water', fields: { class: 'String' }, minzoom: 4, maxzoom: 10 },
  { id: 'boundary', fields: { admin_level: 'Number', maritime: 'Number' }, minzoom: 4, maxzoom: 10 },
];

export function buildTilers() {
  // One feature per water polygon, so that in every tile the first ring of a feature is its
  // outer ring and the rest are its holes (see waterLayer).
  const feature = (properties) => (rings) => ({
    type: 'Feature',
    properties,
    geometry: { type: 'Polygon', coordinates: rings },
  });
  const { sea, lakes } = waterNearRegion();
  const water = [...sea.map(feature(SEA)), ...lakes.map(feature(LAKE))];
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

/** Twice the signed area of a tile ring; positive for an outer ring of a vector tile. */
function ringArea(ring) {
  let sum = 0;
  for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
    sum += (ring[j][0] - ring[i][0]) * (ring[i][1] + ring[j][1]);
  }
  return sum;
}

function wound(ring, outer) {
  return ringArea(ring) < 0 === outer ? [...ring].reverse() : ring;
}

/**
 * The water polygons of a tile as one multipolygon feature per class of the `water` layer
 * (the sea first, then the lakes), each ring wound by its role. A reader tells outer rings from holes only by their winding, and
 * attaches each hole to the outer ring before it. The tiler keeps the source's winding
 * through clipping, but simplifying a small hole at a low zoom (a few of its points kept,
 * then rounded to the tile grid) can turn it the other way round: read as an outer ring, it
 * took every later hole of the tile with it, and large islands such as Borneo and Luzon
 * were drawn as sea.
 */
function waterLayer(tile) {
  const features = [];
  for (const tags of [SEA, LAKE]) {
    const rings = tile.features
      .filter((f) => f.tags.class === tags.class)
      .flatMap((f) => f.geometry.map((ring, i) => wound(ring, i === 0)));
    if (rings.length > 0) features.push({ type: 3, geometry: rings, tags });
  }
  return { ...tile, features };
}

/** The gzip-compressed vector tile at z/x/y, or null when it would hold nothing. */
export function encodeTile(tilers, z, x, y) {
  const layers = {};
  for (const [name, tiler] of Object.entries(tilers)) {
    const tile = tiler.getTile(z, x, y);
    if (tile && tile.features.length > 0) layers[name] = name === 'water' ? waterLayer(tile) : tile;
  }
  if (Object.keys(layers).length === 0) return null;
  return gzip(vtpbf.fromGeojsonVt(layers, { version: 2, extent: EXTENT }));
}
