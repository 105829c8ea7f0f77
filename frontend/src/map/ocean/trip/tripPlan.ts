// What a trip download fetches: the value tiles and the JSON answers the chart asks for
// when it draws the chosen layers over an area on each day of the trip, with the same
// addresses the chart uses, so that the offline cache finds them at sea.
import { localDayOf } from '../../mapDay';
import { clampedLevel } from '../engine/instanceColours';
import { clipBox } from '../engine/mapUtils';
import { LINE_COUNTS } from '../engine/contourLayer';
import { layerViewOf } from '../engine/layerView';
import type { LayerInstance } from '../engine/types';
import { answerKey } from '../offline/cacheKeys';
import { contoursUrl, samplesUrl, valuesTileUrl, type Bbox } from '../oceanUrls';
import { tileBounds, tilesCovering } from '../tileMath';
import type { OceanLayerSpec } from '../types';
import { valueTileKey } from '../valueTiles';

export const TILE_ZOOMS = [4, 5, 6] as const;
export const DOC_ZOOMS = [5, 7] as const;
export const VALUE_LABEL_ZOOM = 7;
export const TRIP_TILE_SIZE = 256;
export const TILE_BYTES_ESTIMATE = 45_000;
export const DOC_BYTES_ESTIMATE = 30_000;
const PARTICLE_DENSITY = 5;
const VALUE_LABEL_DENSITY = 3;

export interface TripPlan {
  bbox: Bbox;
  entries: readonly LayerInstance[];
  specs: Readonly<Record<string, OceanLayerSpec>>;
  depth?: number;
  days: number;
}

export interface PlanItem {
  url: string;
  kind: 'tile' | 'doc';
  layerId: string;
  key: string;
}

// ---- days ----------------------------------------------------------------------

// The one writing of a local calendar day, shared with the map date's day.
export const localDay = localDayOf;

// Today and the next n − 1 local calendar days.
export function tripWindow(days: number, now: Date = new Date()): string[] {
  return Array.from({ length: Math.max(1, Math.floor(days)) }, (_, i) => {
    const day = new Date(now.getFullYear(), now.getMonth(), now.getDate() + i, 12);
    return localDay(day);
  });
}

// The days of a layer the trip fetches; [undefined] for a layer without days. When
// today has no data of its own, the chart shows the latest day before it, so that one
// comes along.
export function layerDays(
  spec: Pick<OceanLayerSpec, 'times'>,
  days: number,
  now: Date = new Date(),
): (string | undefined)[] {
  const listed = (spec.times ?? []).map((t) => t.slice(0, 10));
  if (listed.length === 0) return [undefined];
  const window = tripWindow(days, now);
  const today = window[0];
  const chosen = new Set(window.filter((day) => listed.includes(day)));
  if (!listed.includes(today)) {
    const sorted = [...listed].sort();
    const before = sorted.filter((day) => day <= today);
    chosen.add(before.length > 0 ? before[before.length - 1] : sorted[sorted.length - 1]);
  }
  return [...chosen].sort();
}

// ---- the plan ------------------------------------------------------------------

interface DocRequest {
  kind: 'contours' | 'samples';
  zooms: readonly number[];
  count?: number;
  smooth?: number;
  density?: number;
}

function docRequests(entry: LayerInstance): DocRequest[] {
  switch (entry.presentation) {
    case 'isoline': {
      const s = entry.smoothing;
      const smooth = typeof s === 'number' && Number.isFinite(s) ? Math.min(3, Math.max(0, s)) : 1;
      return [
        {
          kind: 'contours',
          zooms: DOC_ZOOMS,
          count: LINE_COUNTS[clampedLevel(entry.isolineDensity) - 1],
          smooth,
        },
      ];
    }
    case 'arrow':
    case 'value':
      return [{ kind: 'samples', zooms: DOC_ZOOMS, density: clampedLevel(entry.density) }];
    case 'particles':
      return [{ kind: 'samples', zooms: DOC_ZOOMS, density: PARTICLE_DENSITY }];
    case 'color':
      return entry.zoomValues === false
        ? []
        : [{ kind: 'samples', zooms: [VALUE_LABEL_ZOOM], density: VALUE_LABEL_DENSITY }];
    default:
      return [];
  }
}

export function planItems(plan: TripPlan, now: Date = new Date()): PlanItem[] {
  const items = new Map<string, PlanItem>();
  const add = (item: Omit<PlanItem, 'key'>, key: string | undefined) => {
    if (key !== undefined && !items.has(item.url)) items.set(item.url, { ...item, key });
  };
  for (const entry of plan.entries) {
    const spec = plan.specs[entry.layerId];
    if (!spec?.available) continue;
    const box = clipBox(plan.bbox, spec.bounds);
    if (!box) continue;
    const fields = entry.presentation === 'front' ? ['gradient', 'value'] : ['value'];
    const zooms = TILE_ZOOMS.filter((z) => !(z > spec.maxNativeZoom));
    for (const day of layerDays(spec, plan.days, now)) {
      const view = layerViewOf(spec, entry, { time: day, depth: plan.depth });
      for (const field of fields) {
        for (const z of zooms) {
          for (const { x, y } of tilesCovering(box, z)) {
            const url = valuesTileUrl(spec.id, { ...view, field, size: TRIP_TILE_SIZE })
              .replace('{z}', String(z))
              .replace('{x}', String(x))
              .replace('{y}', String(y));
            add({ url, kind: 'tile', layerId: spec.id }, valueTileKey(url)?.key);
          }
        }
      }
      for (const doc of docRequests(entry)) {
        for (const z of doc.zooms) {
          for (const { x, y } of tilesCovering(box, z - 1)) {
            const piece = clipBox(tileBounds(z - 1, x, y), box);
            if (!piece) continue;
            const where = {
              time: view.time ?? undefined,
              depth: view.depth ?? undefined,
              bbox: piece,
              zoom: z,
            };
            const url =
              doc.kind === 'contours'
                ? contoursUrl(spec.id, { ...where, count: doc.count, smooth: doc.smooth })
                : samplesUrl(spec.id, { ...where, density: doc.density });
            add({ url, kind: 'doc', layerId: spec.id }, answerKey(url)?.key);
          }
        }
      }
    }
  }
  return [...items.values()];
}

// The sorted days the plan fetches (timeless layers add none).
export function planDays(plan: TripPlan, now: Date = new Date()): string[] {
  const days = new Set<string>();
  for (const entry of plan.entries) {
    const spec = plan.specs[entry.layerId];
    if (!spec?.available) continue;
    for (const day of layerDays(spec, plan.days, now)) if (day) days.add(day);
  }
  return [...days].sort();
}

export function estimateBytes(items: readonly PlanItem[]): number {
  return items.reduce(
    (sum, item) => sum + (item.kind === 'tile' ? TILE_BYTES_ESTIMATE : DOC_BYTES_ESTIMATE),
    0,
  );
}
