// Statistics of the visible map box for layers on a manual scale: the engine only
// measures automatic ones, yet the range editors and legends show the on-screen band
// for all of them.
import type { Map as MapLibreMap } from 'maplibre-gl';
import { useCallback, useEffect, useMemo } from 'react';

import type { LayerInstance } from '../engine/types';
import { fetchStats } from '../oceanClient';
import type { Bbox } from '../oceanUrls';
import { useOceanRuntimeStore } from '../stack/runtimeStore';
import type { OceanCatalog, OceanStats } from '../types';

export const VIEW_STATS_DELAY_MS = 400;

export function visibleBox(map: MapLibreMap): Bbox {
  const b = map.getBounds();
  const clamp = (v: number, limit: number) => Math.max(-limit, Math.min(limit, v));
  return [clamp(b.getWest(), 180), clamp(b.getSouth(), 85), clamp(b.getEast(), 180), clamp(b.getNorth(), 85)];
}

// The instances whose statistics the panel fetches itself.
export function manualScaleInstances(
  stack: readonly LayerInstance[],
  catalog: OceanCatalog,
): LayerInstance[] {
  const available = new Set(catalog.layers.filter((l) => l.available).map((l) => l.id));
  return stack.filter(
    (i) =>
      i.visible !== false &&
      available.has(i.layerId) &&
      (i.presentation === 'footprint' || (i.presentation === 'color' && i.rangeMode === 'manual')),
  );
}

export function useViewStats(
  map: MapLibreMap | null,
  catalog: OceanCatalog | null,
  stack: readonly LayerInstance[],
  time: string | undefined,
  depth: number | undefined,
): (layerId: string, signal?: AbortSignal) => Promise<OceanStats> {
  const fetchViewStats = useCallback(
    (layerId: string, signal?: AbortSignal) => {
      if (!map) return Promise.reject(new Error('no map'));
      return fetchStats(layerId, { bbox: visibleBox(map) }, { time: time || undefined, depth }, signal);
    },
    [map, time, depth],
  );

  const wanted = useMemo(() => (catalog ? manualScaleInstances(stack, catalog) : []), [catalog, stack]);
  // A new round only when the set of layers and uids changes, not on every edit.
  const key = wanted.map((i) => `${i.uid}:${i.layerId}:${i.depth ?? ''}`).join('|');

  useEffect(() => {
    if (!map || !wanted.length) return;
    let round: AbortController | null = null;
    let timer: ReturnType<typeof setTimeout> | null = null;
    const run = () => {
      round?.abort();
      const abort = new AbortController();
      round = abort;
      for (const layerId of new Set(wanted.map((i) => i.layerId))) {
        fetchViewStats(layerId, abort.signal).then(
          (stats) => {
            if (abort.signal.aborted) return;
            const runtime = useOceanRuntimeStore.getState();
            for (const i of wanted) if (i.layerId === layerId) runtime.setStats(i.uid, stats);
          },
          () => undefined,
        );
      }
    };
    const onMoveEnd = () => {
      if (timer) clearTimeout(timer);
      timer = setTimeout(run, VIEW_STATS_DELAY_MS);
    };
    run();
    map.on('moveend', onMoveEnd);
    return () => {
      map.off('moveend', onMoveEnd);
      if (timer) clearTimeout(timer);
      round?.abort();
    };
    // `key` stands for `wanted`.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [map, key, fetchViewStats]);

  return fetchViewStats;
}
