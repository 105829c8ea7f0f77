// Small map operations the handlers share: removing only what exists, setting only what
// changed, the tiles a source draws, and the boxes (viewport, layer bounds, request
// boxes) they fetch data for.
import type { Map as MapLibreMap } from 'maplibre-gl';

import type { Bbox } from '../oceanUrls';

export const WORLD: Bbox = [-180, -85, 180, 85];

export function removeLayer(map: MapLibreMap, id: string): void {
  if (map.getLayer(id)) map.removeLayer(id);
}

export function removeSource(map: MapLibreMap, id: string): void {
  if (map.getSource(id)) map.removeSource(id);
}

// Paint and layout values last set per layer, so an unchanged value is never set again
// (setting one makes the map re-evaluate the layer).
export class PropertyMemo {
  private readonly last = new Map<string, string>();

  paint(map: MapLibreMap, layerId: string, values: Record<string, unknown>): void {
    this.apply(layerId, 'paint', values, (name, value) => map.setPaintProperty(layerId, name, value));
  }

  layout(map: MapLibreMap, layerId: string, values: Record<string, unknown>): void {
    this.apply(layerId, 'layout', values, (name, value) => map.setLayoutProperty(layerId, name, value));
  }

  // The values a layer is created with count as set.
  remember(layerId: string, kind: 'paint' | 'layout', values: Record<string, unknown>): void {
    for (const [name, value] of Object.entries(values))
      this.last.set(`${layerId}|${kind}|${name}`, JSON.stringify(value));
  }

  forget(layerId: string): void {
    for (const key of [...this.last.keys()]) if (key.startsWith(`${layerId}|`)) this.last.delete(key);
  }

  private apply(
    layerId: string,
    kind: string,
    values: Record<string, unknown>,
    set: (name: string, value: unknown) => void,
  ): void {
    for (const [name, value] of Object.entries(values)) {
      const key = `${layerId}|${kind}|${name}`;
      const text = JSON.stringify(value);
      if (this.last.get(key) === text) continue;
      set(name, value);
      this.last.set(key, text);
    }
  }
}

interface TileId {
  z: number;
  x: number;
  y: number;
}

interface TileManager {
  getIds?(): string[];
  getRenderableIds?(): string[];
  getTileByID?(id: string): { tileID: { canonical: TileId }; state?: string } | undefined;
}

type TileManagers = Record<string, TileManager | undefined>;

function tileManagerOf(map: MapLibreMap, sourceId: string): TileManager | null | undefined {
  const style = (map as unknown as { style?: { tileManagers?: TileManagers; sourceCaches?: TileManagers } })
    .style;
  const managers = style?.tileManagers ?? style?.sourceCaches;
  if (!managers) return null;
  return managers[sourceId];
}

// The tiles of the view a source holds whose state passes `wanted`. Null when the map
// cannot tell.
function tileIdsWhere(
  map: MapLibreMap,
  sourceId: string,
  wanted: (state?: string) => boolean,
): TileId[] | null {
  try {
    const manager = tileManagerOf(map, sourceId);
    if (manager === null) return null;
    if (!manager) return [];
    if (typeof manager.getIds !== 'function' || typeof manager.getTileByID !== 'function') return null;
    const held: TileId[] = [];
    for (const id of manager.getIds()) {
      const tile = manager.getTileByID(id);
      if (!tile || !wanted(tile.state)) continue;
      const { z, x, y } = tile.tileID.canonical;
      held.push({ z, x, y });
    }
    return held;
  } catch {
    return null;
  }
}

// The tiles of the view a source failed to load: the map library keeps them, as failed,
// for as long as they are in view, and never asks them again by itself; they go once
// the view leaves them or the source is no longer drawn.
const erroredTileIds = (map: MapLibreMap, sourceId: string) =>
  tileIdsWhere(map, sourceId, (state) => state === 'errored');

export function erroredTiles(map: MapLibreMap, sourceId: string): number | null {
  return erroredTileIds(map, sourceId)?.length ?? null;
}

// The tiles of the view a source is still waiting for: added, or asked again
// (`refreshFailedTiles`, expiry). Null when the map cannot tell.
export function tilesOnTheirWay(map: MapLibreMap, sourceId: string): number | null {
  return tileIdsWhere(map, sourceId, (state) => state !== 'loaded' && state !== 'errored')?.length ?? null;
}

// Whether a source has all its tiles in; one that is gone or cannot be asked counts as
// loaded. The map library's own answer is not enough: from a tile's error until it next
// adds a tile it answers "loaded", whatever is still on its way, and asking tiles again
// adds none.
export function sourceLoaded(map: MapLibreMap, sourceId: string): boolean {
  try {
    if (!map.getSource(sourceId)) return true;
    return map.isSourceLoaded(sourceId) && !tilesOnTheirWay(map, sourceId);
  } catch {
    return true;
  }
}

// Asks the map library again for the failed tiles of a source (all its tiles where it
// cannot tell which failed); those it draws stay until their new ones come.
export function refreshFailedTiles(map: MapLibreMap, sourceId: string): void {
  const failed = erroredTileIds(map, sourceId);
  if (failed?.length === 0 || !map.getSource(sourceId)) return;
  map.refreshTiles(sourceId, failed ?? undefined);
}

// The tiles a source draws now: those its tile manager renders, parents and children
// standing in for tiles still loading among them. Null when the map cannot tell.
export function drawnTiles(map: MapLibreMap, sourceId: string): TileId[] | null {
  try {
    const manager = tileManagerOf(map, sourceId);
    if (manager === null) return null;
    if (!manager) return [];
    if (typeof manager.getRenderableIds !== 'function' || typeof manager.getTileByID !== 'function')
      return null;
    const tiles: TileId[] = [];
    for (const id of manager.getRenderableIds()) {
      const canonical = manager.getTileByID(id)?.tileID.canonical;
      if (canonical) tiles.push({ z: canonical.z, x: canonical.x, y: canonical.y });
    }
    return tiles;
  } catch {
    return null;
  }
}

const clampLon = (v: number) => Math.min(180, Math.max(-180, v));
const clampLat = (v: number) => Math.min(85, Math.max(-85, v));

export function viewportOf(map: MapLibreMap): Bbox {
  const bounds = map.getBounds?.();
  if (!bounds) return WORLD;
  const west = bounds.getWest();
  const east = bounds.getEast();
  if (!Number.isFinite(west) || !Number.isFinite(east) || east - west >= 360) return WORLD;
  return [clampLon(west), clampLat(bounds.getSouth()), clampLon(east), clampLat(bounds.getNorth())];
}

// The part of a box inside a layer's coverage; none when they do not meet.
export function clipBox(box: Bbox, bounds?: readonly number[] | null): Bbox | null {
  if (!bounds || bounds.length !== 4) return box;
  const out: Bbox = [
    Math.max(box[0], bounds[0]),
    Math.max(box[1], bounds[1]),
    Math.min(box[2], bounds[2]),
    Math.min(box[3], bounds[3]),
  ];
  return out[0] < out[2] && out[1] < out[3] ? out : null;
}

export function expandBox(box: Bbox, fraction: number): Bbox {
  const dx = (box[2] - box[0]) * fraction;
  const dy = (box[3] - box[1]) * fraction;
  return [clampLon(box[0] - dx), clampLat(box[1] - dy), clampLon(box[2] + dx), clampLat(box[3] + dy)];
}

export function boxContains(outer: Bbox, inner: Bbox): boolean {
  const e = 1e-9;
  return (
    inner[0] >= outer[0] - e &&
    inner[1] >= outer[1] - e &&
    inner[2] <= outer[2] + e &&
    inner[3] <= outer[3] + e
  );
}

export function isAbortError(error: unknown): boolean {
  return (error as { name?: string } | null)?.name === 'AbortError';
}
