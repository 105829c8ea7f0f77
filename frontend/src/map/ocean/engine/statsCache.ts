// Statistics answers kept per layer, field, place, day and depth: legends, automatic
// ranges and the auto-filter ask for the same boxes again and again. Only the host's
// answers are kept: one the offline store gave for the day it had is asked for again.
// An answer of the host's latest day (no day asked) is kept for the local day it was
// asked on, as its tiles are: after the day's turn the same question means a newer day.
import { localDayOf } from '../../mapDay';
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

const today = () => localDayOf(new Date());

export class StatsCache {
  // Each answer with, for the latest day, the local day it was asked on.
  private readonly answers = new LruCache<string, { stats: OceanStats; latestOf?: string }>(
    STATS_CACHE_LIMIT,
  );

  constructor(private readonly fetcher: StatsFetcher = fetchStats) {}

  async get(
    layerId: string,
    where: StatsWhere,
    params: StatsParams,
    signal?: AbortSignal,
  ): Promise<OceanStats> {
    const key = statsKey(layerId, where, params);
    const hit = this.answers.get(key);
    if (hit && (hit.latestOf === undefined || hit.latestOf === today())) return hit.stats;
    if (hit) this.answers.delete(key);
    const askedOn = today();
    const field = params.field && params.field !== 'value' ? params.field : undefined;
    const stats = await this.fetcher(
      layerId,
      where,
      { time: params.time, depth: params.depth, field },
      signal,
    );
    if (!answeredFromStore(stats))
      this.answers.set(key, params.time ? { stats } : { stats, latestOf: askedOn });
    return stats;
  }

  clear(): void {
    this.answers.clear();
  }
}
