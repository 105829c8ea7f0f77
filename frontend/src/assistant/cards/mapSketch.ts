// The mini map's sketch: every point and line vertex fitted into a 360 × 190 box,
// north up, with a margin so nothing sits on the edge.
import type { MapCard, PointKind } from './cardTypes';

export const SKETCH_WIDTH = 360;
export const SKETCH_HEIGHT = 190;
export const LABELS_UP_TO = 12;

export const KIND_COLOURS: Record<PointKind, string> = {
  own: '#e2b657',
  vessel: '#14b8a6',
  spot: '#f59e0b',
  hotspot: '#f472b6',
  point: '#38bdf8',
};

export interface SketchBounds {
  west: number;
  south: number;
  east: number;
  north: number;
}

export function sketchBounds(card: MapCard): SketchBounds {
  const positions: Array<[number, number]> = [
    ...card.points.map((point): [number, number] => [point.lon, point.lat]),
    ...card.lines.flatMap((line) => line.coords),
  ];
  const lons = positions.map(([lon]) => lon);
  const lats = positions.map(([, lat]) => lat);
  const [west, east] = [Math.min(...lons), Math.max(...lons)];
  const [south, north] = [Math.min(...lats), Math.max(...lats)];
  const pad = Math.max(0.05, 0.12 * (east - west), 0.12 * (north - south));
  return { west: west - pad, south: south - pad, east: east + pad, north: north + pad };
}

// Sketch units of a position inside the bounds.
export function sketchPoint(bounds: SketchBounds, lon: number, lat: number): [number, number] {
  const x = ((lon - bounds.west) / (bounds.east - bounds.west)) * SKETCH_WIDTH;
  const y = ((bounds.north - lat) / (bounds.north - bounds.south)) * SKETCH_HEIGHT;
  return [Math.round(x * 10) / 10, Math.round(y * 10) / 10];
}
