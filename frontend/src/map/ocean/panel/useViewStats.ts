// Statistics of the visible map box for layers on a manual scale: the engine only
// measures automatic ones, yet the range editors and legends show the on-screen band
// for all of them.
import type { Map as MapLibreMap } from 'maplibre-gl';
import { useCallback, useEffect, useMemo } from 'react';

import { layerViewOf, viewKey } from '../engine/layerView';
import type { EngineView, LayerInstance } from '../engine/types';
import { fetchStats } from '../oceanClient';
import type { Bbox, LayerView } from '../oceanUrls';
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

export interface ViewStatsRequest {
  layerId: string;
  view: LayerView;
  uids: string[];
}

// One request per layer and the day and depth it is drawn at, as the engine asks for
// its automatic scales: a layer at its own depth is measured there, a single-depth layer
// is asked without a depth.
export function viewStatsRequests(
  stack: readonly LayerInstance[],
  catalog: OceanCatalog,
  view: EngineView,
): ViewStatsRequest[] {
  const specs = new Map(catalog.layers.map((l) => [l.id, l]));
  const requests = new Map<string, ViewStatsRequest>();
  for (const instance of manualScaleInstances(stack, catalog)) {
    const layerView = layerViewOf(specs.get(instance.layerId)!, instance, view);
    const key = `${instance.layerId}|${viewKey(layerView)}`;
    const request = requests.get(key) ?? { layerId: instance.layerId, view: layerView, uids: [] };
    request.uids.push(instance.uid);
    requests.set(key, request);
  }
  return [...requests.values()];
}

export type FetchViewStats = (
  layerId: string,
  signal?: AbortSignal,
  ownDepth?: number,
) => Promise<OceanStats>;

export function useViewStats(
  map: MapLibreMap | null,
  catalog: OceanCatalog | null,
  stack: readonly LayerInstance[],
  time: string | undefined,
  depth: number | undefined,
): FetchViewStats {
  const fetchView = useCallback(
    (layerId: string, view: LayerView, signal?: AbortSignal) => {
      if (!map) return Promise.reject(new Error('no map'));
      return fetchStats(layerId, { bbox: visibleBox(map) }, view, signal);
    },
    [map],
  );
  const engineView = useMemo<EngineView>(() => ({ time: time || undefined, depth }), [time, depth]);
  const fetchViewStats = useCallback<FetchViewStats>(
    (layerId, signal, ownDepth) => {
      const spec = catalog?.layers.find((l) => l.id === layerId);
      const view = spec ? layerViewOf(spec, { depth: ownDepth }, engineView) : engineView;
      return fetchView(layerId, view, signal);
    },
    [catalog, engineView, fetchView],
  );

  const requests = useMemo(
    () => (catalog ? viewStatsRequests(stack, catalog, engineView) : []),
    [catalog, stack, engineView],
  );
  // A new round only when the layers, their uids or their views change, not on every edit.
  const key = JSON.stringify(requests);

  useEffect(() => {
    if (!map || !requests.length) return;
    let round: AbortController | null = null;
    let timer: ReturnType<typeof setTimeout> | null = null;
    const run = () => {
      round?.abort();
      const abort = new AbortController();
      round = abort;
      for (const request of requests) {
        fetchView(request.layerId, request.view, abort.signal).then(
          (stats) => {
            if (abort.signal.aborted) return;
            const runtime = useOceanRuntimeStore.getState();
            for (const uid of request.uids) runtime.setStats(uid, stats);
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
    // `key` stands for `requests`.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [map, key, fetchView]);

  return fetchViewStats;
}
