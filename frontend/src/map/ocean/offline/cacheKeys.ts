// Cache keys of stored value tiles and JSON answers, parsed from their request URLs, and
// the choice of the stored day closest to the one asked for.
//
// Every key starts with the origin of the host that served the item, so data of one
// map-data host (a test host, the demo's stand-in) is never answered for another. Each
// part is escaped before the parts are joined with "|", so no layer id, field or depth
// can spell another entry's key.

import type { ValueTileKey } from '../offlineStore';
import type { Bbox } from '../oceanUrls';

export type AnswerKind = 'catalog' | 'samples' | 'contours' | 'stats' | 'point';

export interface AnswerKey {
  kind: AnswerKind;
  origin: string;
  key: string;
  series: string;
  time: string;
  variant: string;
  zoom?: number;
  bbox?: Bbox;
  params: URLSearchParams;
}

const ANSWER_PATH = /\/api\/ocean\/(?:([^/]+)\/)?(catalog|samples|contours|stats|point)$/;

function boxOf(text: string | null): Bbox | undefined {
  if (text === null) return undefined;
  const parts = text.split(',').map((part) => (part.trim() === '' ? NaN : Number(part)));
  return parts.length === 4 && parts.every(Number.isFinite)
    ? [parts[0], parts[1], parts[2], parts[3]]
    : undefined;
}

function variantOf(kind: AnswerKind, q: URLSearchParams): string {
  const pairs = (names: string[]) => names.map((name) => `${name}=${q.get(name) ?? ''}`).join('&');
  if (kind === 'samples') return pairs(['density']);
  if (kind === 'contours') return pairs(['count', 'levels', 'interval', 'smooth']);
  return '';
}

// The address as the page fetches it: relative to the page, absolute as given.
function parseAddress(url: string): URL | null {
  try {
    return new URL(url, globalThis.location?.href);
  } catch {
    return null;
  }
}

// Scheme, host and port. Not `URL.origin`, which is "null" for the page's own scheme.
function originOf(address: URL): string {
  return `${address.protocol}//${address.host}`;
}

// "%" and "|" escaped in each part, then the parts joined: "|" only ever separates
// parts, and the rest stays readable.
const escapePart = (part: string) => part.replace(/%/g, '%25').replace(/\|/g, '%7C');

export function joinKey(parts: readonly string[]): string {
  return parts.map(escapePart).join('|');
}

// The series of a host's value tiles of one layer, field and depth.
export function tileSeries(origin: string, layer: string, field: string, depth: string): string {
  return joinKey([origin, layer, field, depth]);
}

export function tileKey(series: string, time: string, z: number, x: number, y: number): string {
  return `${series}|${joinKey([time, `${z}/${x}/${y}`])}`;
}

// The series of a host's JSON answers of one kind, layer, field and depth.
export function answerSeries(
  origin: string,
  kind: Exclude<AnswerKind, 'catalog'>,
  layer: string,
  field: string,
  depth: string,
): string {
  return joinKey([origin, kind, layer, field, depth]);
}

// The catalog is one entry per host.
export function catalogKey(origin: string): string {
  return joinKey([origin, 'catalog']);
}

export type TileAddressKey = ValueTileKey & { origin: string };

const VALUE_PATH = /\/api\/ocean\/([^/]+)\/values\/(\d+)\/(\d+)\/(\d+)\.png$/;

export function tileAddressKey(url: string): TileAddressKey | null {
  const parsed = parseAddress(url);
  const m = parsed ? VALUE_PATH.exec(parsed.pathname) : null;
  if (!parsed || !m) return null;
  let layer: string;
  try {
    layer = decodeURIComponent(m[1]);
  } catch {
    return null;
  }
  const q = parsed.searchParams;
  const origin = originOf(parsed);
  const series = tileSeries(origin, layer, q.get('field') ?? 'value', q.get('depth') ?? '');
  const time = (q.get('time') ?? '').slice(0, 10);
  const [z, x, y] = [Number(m[2]), Number(m[3]), Number(m[4])];
  const size = q.has('size') ? Number(q.get('size')) : 512;
  return { origin, layer, series, time, z, x, y, size, key: tileKey(series, time, z, x, y) };
}

export function answerKey(url: string): AnswerKey | null {
  const parsed = parseAddress(url);
  const m = parsed ? ANSWER_PATH.exec(parsed.pathname) : null;
  if (!parsed || !m) return null;
  const kind = m[2] as AnswerKind;
  const origin = originOf(parsed);
  const params = parsed.searchParams;
  if (kind === 'catalog') {
    const key = catalogKey(origin);
    return { kind, origin, key, series: key, time: '', variant: '', params };
  }
  let layer = '';
  try {
    layer = m[1] === undefined ? '' : decodeURIComponent(m[1]);
  } catch {
    return null;
  }
  const series = answerSeries(
    origin,
    kind,
    layer || params.get('layers') || '',
    params.get('field') || 'value',
    params.get('depth') ?? '',
  );
  const time = (params.get('time') ?? '').slice(0, 10);
  const variant = variantOf(kind, params);
  const zoomText = params.get('zoom');
  const zoom =
    zoomText !== null && zoomText.trim() !== '' && Number.isFinite(Number(zoomText))
      ? Number(zoomText)
      : undefined;
  const bbox = boxOf(params.get('bbox'));
  // Statistics of a series and day replace each other whatever box they were asked for.
  const boxPart = kind === 'stats' || !bbox ? '' : bbox.join(',');
  const key = `${series}|${joinKey([variant, time, `z=${zoom ?? ''}`, boxPart])}`;
  return { kind, origin, key, series, time, variant, zoom, bbox, params };
}

// The stored day for a wanted day: the same day when stored; else the latest before it;
// else the earliest after it. A chart without a map date wants the local day, so a cache
// filled ahead with forecast days still draws today.
export function nearestDay(days: Iterable<string>, wanted: string): string | undefined {
  const sorted = [...new Set(days)].sort();
  if (sorted.length === 0) return undefined;
  if (sorted.includes(wanted)) return wanted;
  const before = sorted.filter((day) => day < wanted);
  return before.length > 0 ? before[before.length - 1] : sorted[0];
}

export function boxesOverlap(a: Bbox, b: Bbox): boolean {
  return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}
