// The engine of the panel's map: made when a map and a catalog are there, destroyed
// when either changes or the panel goes, fed with the view and the stack, and its
// events kept in the runtime store.
import type { Map as MapLibreMap } from 'maplibre-gl';
import { useEffect, useState } from 'react';

import { drawnTiles } from '../engine/mapUtils';
import { OceanEngine } from '../engine/oceanEngine';
import type { ErrorEvent, LayerInstance } from '../engine/types';
import { createParticles } from '../particles/particleHandler';
import { resolveAutoColours } from '../stack/instances';
import { noTellings, useOceanRuntimeStore } from '../stack/runtimeStore';
import { useOceanStackStore } from '../stack/stackStore';
import type { OceanCatalog } from '../types';
import { decodeValueTile } from '../valueTiles';
import { decodeValueTileHere } from '../valueTileDecode';
import { useMapStore } from '../../mapStore';

export type EngineFactory = (map: MapLibreMap, catalog: OceanCatalog) => OceanEngine;

const makeEngine: EngineFactory = (map, catalog) =>
  new OceanEngine(map, { catalog, particles: createParticles });

declare global {
  interface Window {
    // The ocean layers of the chart, for the end-to-end tests and the benchmark: the
    // stack and the view go through the stored stack and the map's day as a user's
    // choices would.
    __PELORA_OCEAN__?: {
      setStack(stack: readonly LayerInstance[]): void;
      setView(view: { time?: string; depth?: number }): void;
      engine(): OceanEngine | null;
      errors: ErrorEvent[];
      // The chart's decoding (in the value-tile worker) and the same in the page itself.
      decodeValueTile: typeof decodeValueTile;
      decodeValueTileHere: typeof decodeValueTileHere;
      // The tiles a source of the chart draws, as the engine reads them from the map
      // library (null where it cannot).
      drawnTiles(sourceId: string): ReturnType<typeof drawnTiles>;
    };
  }
}

// The stack the engine draws: layers the catalog has and offers, "auto" colours resolved.
export function engineStack(stack: readonly LayerInstance[], catalog: OceanCatalog): LayerInstance[] {
  const available = catalog.layers.filter((l) => l.available).map((l) => l.id);
  const known = new Set(available);
  return resolveAutoColours(stack, available).filter((i) => known.has(i.layerId));
}

export interface EngineState {
  engine: OceanEngine | null;
  failed: string | null;
}

export function useOceanEngine(
  map: MapLibreMap | null,
  catalog: OceanCatalog | null,
  time: string | undefined,
  create: EngineFactory = makeEngine,
): EngineState {
  const [state, setState] = useState<EngineState>({ engine: null, failed: null });
  const stack = useOceanStackStore((s) => s.stack);
  const depth = useOceanStackStore((s) => s.depth);

  useEffect(() => {
    if (!map || !catalog) return;
    let engine: OceanEngine;
    try {
      engine = create(map, catalog);
    } catch (error) {
      console.error('[ocean] the ocean layers cannot start', error);
      setState({ engine: null, failed: error instanceof Error ? error.message : String(error) });
      return;
    }
    const runtime = useOceanRuntimeStore.getState;
    const errors: ErrorEvent[] = [];
    // What this engine told the rows and legends, to go with it: a new engine (the host's
    // catalog with a day more, or in place of the store's) tells only what it draws.
    const told = noTellings();
    const stops = [
      engine.on('range', (e) => {
        runtime().setAuto(e.uid, e.range, e.stats);
        told.autoRanges.set(e.uid, e.range);
        told.stats.set(e.uid, e.stats);
      }),
      engine.on('front', (e) => {
        const levels = { threshold: e.threshold, max: e.max };
        runtime().setFront(e.uid, levels, e.stats);
        told.fronts.set(e.uid, levels);
        told.stats.set(e.uid, e.stats);
      }),
      engine.on('loading', (e) => {
        runtime().setLoading(e.uid, e.loading);
        told.loading.set(e.uid, e.loading);
      }),
      engine.on('served', (e) => {
        runtime().setServed(e.uid, e.day);
        if (e.day === null) told.served.delete(e.uid);
        else told.served.set(e.uid, e.day);
      }),
      // A row shows its layer's failure while part of the layer is missing: the engine
      // tells what it is to show, and when nothing is missing any more.
      engine.on('error', (e) => {
        errors.push(e);
        runtime().setError(e.uid, e.failure);
        told.errors.set(e.uid, e.failure);
      }),
      engine.on('recovered', (e) => {
        runtime().setError(e.uid, null);
        told.errors.delete(e.uid);
      }),
    ];
    const hook = (window.__PELORA_OCEAN__ = {
      setStack: (layers) => useOceanStackStore.getState().setStack(layers.map((l) => ({ ...l }))),
      setView: (view) => {
        if (view.time) useMapStore.getState().changeTimestamp(view.time);
        useOceanStackStore.getState().setDepth(view.depth);
      },
      engine: () => engine,
      errors,
      decodeValueTile,
      decodeValueTileHere,
      drawnTiles: (sourceId) => drawnTiles(map, sourceId),
    });
    setState({ engine, failed: null });
    return () => {
      for (const stop of stops) stop();
      if (window.__PELORA_OCEAN__ === hook) delete window.__PELORA_OCEAN__;
      setState({ engine: null, failed: null });
      try {
        engine.destroy();
      } catch (error) {
        console.error('[ocean] engine.destroy failed', error);
      }
      runtime().withdraw(told);
    };
  }, [map, catalog, create]);

  const { engine } = state;
  useEffect(() => {
    if (!engine) return;
    try {
      engine.setView(depth === undefined ? { time: time || undefined } : { time: time || undefined, depth });
    } catch (error) {
      console.error('[ocean] setView failed', error);
    }
  }, [engine, time, depth]);

  useEffect(() => {
    if (!engine || !catalog) return;
    try {
      engine.setLayers(engineStack(stack, catalog));
    } catch (error) {
      console.error('[ocean] setLayers failed', error);
    }
    useOceanRuntimeStore.getState().prune(stack.map((i) => i.uid));
  }, [engine, catalog, stack]);

  return state;
}
