// Cache keys of stored JSON answers, parsed from their request URLs, and the choice of
// the stored day closest to the one asked for.

import type { Bbox } from '../oceanUrls';

export type AnswerKind = 'catalog' | 'samples' | 'contours' | 'stats' | 'point';

export interface AnswerKey {
  kind: AnswerKind;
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

export function answerKey(url: string): AnswerKey | null {
  let parsed: URL;
  try {
    // Only path and query count, so an address relative to the page parses too.
    parsed = new URL(url, 'http://localhost/');
  } catch {
    return null;
  }
  const m = ANSWER_PATH.exec(parsed.pathname);
  if (!m) return null;
  const kind = m[2] as AnswerKind;
  const params = parsed.searchParams;
  if (kind === 'catalog') return { kind, key: 'catalog', series: 'catalog', time: '', variant: '', params };
  let layer = '';
  try {
    layer = m[1] === undefined ? '' : decodeURIComponent(m[1]);
  } catch {
    return null;
  }
  const series = [
    kind,
    layer || params.get('layers') || '',
    params.get('field') || 'value',
    params.get('depth') ?? '',
  ].join('|');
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
  const key = [series, variant, time, `z=${zoom ?? ''}`, boxPart].join('|');
  return { kind, key, series, time, variant, zoom, bbox, params };
}

// The same day when stored; else the latest before it; else the earliest after it; with
// no wanted day the latest of all.
export function nearestDay(days: Iterable<string>, wanted: string | null | undefined): string | undefined {
  const sorted = [...new Set(days)].sort();
  if (sorted.length === 0) return undefined;
  if (!wanted) return sorted[sorted.length - 1];
  if (sorted.includes(wanted)) return wanted;
  const before = sorted.filter((day) => day < wanted);
  return before.length > 0 ? before[before.length - 1] : sorted[0];
}

export function boxesOverlap(a: Bbox, b: Bbox): boolean {
  return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}
