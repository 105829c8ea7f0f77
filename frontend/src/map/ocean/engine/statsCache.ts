// Statistics answers kept per layer, field, place, day and depth: legends, automatic
// ranges and the auto-filter ask for the same boxes again and again. Only the host's
// answers are kept: one the offline store gave for the day it had is asked for again.
import { LruCache } from '../lru';
import { answeredFromStore, fetchStats } from '../oceanClient';
import type { LayerView, StatsWhere } from '../oceanUrls';
import type { OceanStats } from '../types';

export const STATS_CACHE_LIMIT = 96;

export interface StatsParams {
  time?: string;
  depth?: number;
  field?: string;
}

export type StatsFetcher = (
  layerId: string,
  where: StatsWhere,
  opts: LayerView & { field?: string },
  signal?: AbortSignal,
) => Promise<OceanStats>;

const fixed = (n: number) => n.toFixed(4);

export function statsKey(layerId: string, where: StatsWhere, params: StatsParams): string {
  const place =
    'bbox' in where
      ? where.bbox.map(fixed).join(',')
      : `${fixed(where.lat)},${fixed(where.lon)},${where.radiusKm}`;
  return JSON.stringify([layerId, params.field ?? 'value', place, params.time ?? null, params.depth ?? null]);
}

export class StatsCache {
  private readonly answers = new LruCache<string, OceanStats>(STATS_CACHE_LIMIT);

  constructor(private readonly fetcher: StatsFetcher = fetchStats) {}

  async get(
    layerId: string,
    where: StatsWhere,
    params: StatsParams,
    signal?: AbortSignal,
  ): Promise<OceanStats> {
    const key = statsKey(layerId, where, params);
    const hit = this.answers.get(key);
    if (hit) return hit;
    const field = params.field && params.field !== 'value' ? params.field : undefined;
    const stats = await this.fetcher(
      layerId,
      where,
      { time: params.time, depth: params.depth, field },
      signal,
    );
    if (!answeredFromStore(stats)) this.answers.set(key, stats);
    return stats;
  }

  clear(): void {
    this.answers.clear();
  }
}
