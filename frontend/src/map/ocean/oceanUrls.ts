// Addresses of the map-data host's ocean endpoints. Parameters keep the order given and
// empty ones are left out, so the same request always has the same URL (the offline
// cache and the tile caches key on it).

import { mapDataBase } from './mapDataHost';

export type ParamValue = string | number | null | undefined;
export type Bbox = readonly [number, number, number, number];

export interface LayerView {
  time?: string | null;
  depth?: number | null;
}

export function oceanUrl(path: string, params: [string, ParamValue][] = [], base = mapDataBase()): string {
  const query = params
    .filter(([, v]) => v !== null && v !== undefined && v !== '')
    .map(([k, v]) => `${encodeURIComponent(k)}=${encodeURIComponent(String(v))}`)
    .join('&');
  const tail = path.startsWith('/') ? path : `/${path}`;
  return `${base.replace(/\/+$/, '')}/api/ocean${tail}${query ? `?${query}` : ''}`;
}

function trimmed(n: number, decimals: number): string {
  const text = String(Number(n.toFixed(decimals)));
  return text === '-0' ? '0' : text;
}

export function bboxParam(bbox: Bbox | null | undefined): string | undefined {
  return bbox ? bbox.map((n) => trimmed(n, 4)).join(',') : undefined;
}

const coordinate = (n: number) => n.toFixed(5);
const zoomParam = (z: number | null | undefined) =>
  z === null || z === undefined ? undefined : trimmed(z, 1);
const layerPath = (layer: string) => `/${encodeURIComponent(layer)}`;

export const catalogUrl = () => oceanUrl('/catalog');

export interface ValuesTileOptions extends LayerView {
  field?: 'value' | 'gradient' | string;
  size?: number;
  method?: string;
}

export function valuesTileUrl(layer: string, opts: ValuesTileOptions = {}): string {
  return oceanUrl(`${layerPath(layer)}/values/{z}/{x}/{y}.png`, [
    ['time', opts.time],
    ['depth', opts.depth],
    ['field', opts.field === 'value' ? undefined : opts.field],
    ['size', opts.size ?? 512],
    ['method', opts.method],
  ]);
}

export const demTileUrl = (size = 512) => oceanUrl('/ocean-depth/dem/{z}/{x}/{y}.png', [['size', size]]);

export type StatsWhere = { bbox: Bbox } | { lat: number; lon: number; radiusKm: number };

export interface FieldOptions extends LayerView {
  field?: string;
}

export function statsUrl(layer: string, where: StatsWhere, opts: FieldOptions = {}): string {
  const place: [string, ParamValue][] =
    'bbox' in where
      ? [['bbox', bboxParam(where.bbox)]]
      : [
          ['lat', where.lat],
          ['lon', where.lon],
          ['radius_km', where.radiusKm],
        ];
  return oceanUrl(`${layerPath(layer)}/stats`, [
    ['time', opts.time],
    ['depth', opts.depth],
    ['field', opts.field],
    ...place,
  ]);
}

export function pointUrl(lat: number, lon: number, layers: readonly string[], opts: LayerView = {}): string {
  return oceanUrl('/point', [
    ['lat', coordinate(lat)],
    ['lon', coordinate(lon)],
    ['layers', layers.join(',')],
    ['time', opts.time],
    ['depth', opts.depth],
  ]);
}

export interface ContourOptions extends FieldOptions {
  bbox?: Bbox;
  levels?: readonly number[];
  interval?: number;
  count?: number;
  smooth?: number | string;
  zoom?: number;
}

export function contoursUrl(layer: string, opts: ContourOptions = {}): string {
  return oceanUrl(`${layerPath(layer)}/contours`, [
    ['time', opts.time],
    ['depth', opts.depth],
    ['bbox', bboxParam(opts.bbox)],
    ['field', opts.field],
    ['levels', opts.levels && opts.levels.length ? opts.levels.join(',') : undefined],
    ['interval', opts.interval],
    ['count', opts.count],
    ['smooth', opts.smooth],
    ['zoom', zoomParam(opts.zoom)],
  ]);
}

export interface SampleOptions extends FieldOptions {
  bbox?: Bbox;
  zoom?: number;
  density?: number;
}

export function samplesUrl(layer: string, opts: SampleOptions = {}): string {
  return oceanUrl(`${layerPath(layer)}/samples`, [
    ['time', opts.time],
    ['depth', opts.depth],
    ['bbox', bboxParam(opts.bbox)],
    ['zoom', zoomParam(opts.zoom)],
    ['density', opts.density],
    ['field', opts.field],
  ]);
}

export function profileUrl(layer: string, lat: number, lon: number, time?: string | null): string {
  return oceanUrl(`${layerPath(layer)}/profile`, [
    ['lat', coordinate(lat)],
    ['lon', coordinate(lon)],
    ['time', time],
  ]);
}
