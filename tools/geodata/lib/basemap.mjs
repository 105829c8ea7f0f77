// Cuts the sources into vector tiles with the two layers of the offline basemap:
// `water` (sea polygons, class "ocean") and `boundary` (land borders, admin level 2).
import GeoJSONVT from 'geojson-vt';
import vtpbf from 'vt-pbf';
import { gzip } from './pmtiles-writer.mjs';
import { MAX_ZOOM } from './region.mjs';
import { landBorders, seaNearRegion } from './sources.mjs';

export const EXTENT = 4096;
const TILER = { maxZoom: MAX_ZOOM, indexMaxZoom: 5, extent: EXTENT, buffer: 64, tolerance: 3 };

export const VECTOR_LAYERS = [
  { id: 'water', fields: { class: 'String' }, minzoom: 4, maxzoom: 10 },
  { id: 'boundary', fields: { admin_level: 'Number', maritime: 'Number' }, minzoom: 4, maxzoom: 10 },
];

export function buildTilers() {
  const water = {
    type: 'Feature',
    properties: { class: 'ocean' },
    geometry: { type: 'MultiPolygon', coordinates: seaNearRegion() },
  };
  const boundary = {
    type: 'Feature',
    properties: { admin_level: 2, maritime: 0 },
    geometry: { type: 'MultiLineString', coordinates: landBorders() },
  };
  return {
    water: new GeoJSONVT({ type: 'FeatureCollection', features: [water] }, TILER),
    boundary: new GeoJSONVT({ type: 'FeatureCollection', features: [boundary] }, TILER),
  };
}

/** The gzip-compressed vector tile at z/x/y, or null when it would hold nothing. */
export function encodeTile(tilers, z, x, y) {
  const layers = {};
  for (const [name, tiler] of Object.entries(tilers)) {
    const tile = tiler.getTile(z, x, y);
    if (tile && tile.features.length > 0) layers[name] = tile;
  }
  if (Object.keys(layers).length === 0) return null;
  return gzip(vtpbf.fromGeojsonVt(layers, { version: 2, extent: EXTENT }));
}
