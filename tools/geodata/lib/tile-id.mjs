// Tile ids of PMTiles v3: tiles of all lower zooms first, then the position of (x, y)
// along the Hilbert curve of the zoom level.

export function zxyToTileId(z, x, y) {
  if (z > 26) throw new Error(`zoom ${z} is beyond what a tile id can hold`);
  const n = 2 ** z;
  if (x < 0 || y < 0 || x >= n || y >= n) throw new Error(`tile ${z}/${x}/${y} is outside its zoom level`);
  const base = (4 ** z - 1) / 3;
  let d = 0;
  let tx = x;
  let ty = y;
  for (let s = n / 2; s >= 1; s /= 2) {
    const rx = (tx & s) > 0 ? 1 : 0;
    const ry = (ty & s) > 0 ? 1 : 0;
    d += s * s * ((3 * rx) ^ ry);
    if (ry === 0) {
      if (rx === 1) {
        tx = s - 1 - tx;
        ty = s - 1 - ty;
      }
      [tx, ty] = [ty, tx];
    }
  }
  return base + d;
}

/** Web Mercator position across the whole world, from 0 at 180° W to 1 at 180° E. */
export function lonToWorldX(lon) {
  return (lon + 180) / 360;
}

/** Web Mercator position down the whole world, from 0 at its north edge to 1 at its south edge. */
export function latToWorldY(lat) {
  const r = (lat * Math.PI) / 180;
  return (1 - Math.log(Math.tan(r) + 1 / Math.cos(r)) / Math.PI) / 2;
}

export function lonToTileX(lon, z) {
  return Math.floor(lonToWorldX(lon) * 2 ** z);
}

export function latToTileY(lat, z) {
  return Math.floor(latToWorldY(lat) * 2 ** z);
}

/** Every tile of zoom z that touches the box [west, south, east, north]. */
export function* tilesInBox(box, z) {
  const last = 2 ** z - 1;
  const x0 = Math.max(0, lonToTileX(box[0], z));
  const x1 = Math.min(last, lonToTileX(box[2], z));
  const y0 = Math.max(0, latToTileY(box[3], z));
  const y1 = Math.min(last, latToTileY(box[1], z));
  for (let x = x0; x <= x1; x++) for (let y = y0; y <= y1; y++) yield { z, x, y };
}
