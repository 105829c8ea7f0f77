// One ocean engine per chart: made once the shared catalog is there (asked for only
// when the stack holds a layer), fed with the stack and the view, destroyed with the
// chart.
import type { Map as MapLibreMap } from 'maplibre-gl';

import { loadOceanCatalog, oceanCatalogState, subscribeOceanCatalog } from '../catalogStore';
import { createParticles } from '../particles/particleHandler';
import { decodeValueTile } from '../valueTiles';
import { OceanEngine } from './oceanEngine';
import { oceanStack, oceanView, setOceanStack, setOceanView, subscribeOceanStack } from './stackFeed';
import type { ErrorEvent } from './types';

declare global {
  interface Window {
    // The ocean stack of the chart, for the end-to-end tests and the benchmark.
    __PELORA_OCEAN__?: {
      setStack: typeof setOceanStack;
      setView: typeof setOceanView;
      engine(): OceanEngine | null;
      errors: ErrorEvent[];
      // The page's own value-tile decoding, for the benchmark.
      decodeValueTile: typeof decodeValueTile;
    };
  }
}

let current: OceanEngine | null = null;

export function currentOceanEngine(): OceanEngine | null {
  return current;
}

// `putStack` is how the test hook puts a stack on the chart: through the stored stack when
// one feeds the engine, so that the feed does not take it back at the next catalog.
export function mountOceanEngine(
  map: MapLibreMap,
  putStack: typeof setOceanStack = setOceanStack,
): () => void {
  let engine: OceanEngine | null = null;
  const errors: ErrorEvent[] = [];

  const sync = () => {
    const stack = oceanStack();
    const { catalog } = oceanCatalogState();
    if (!catalog) {
      if (stack.length) void loadOceanCatalog();
      return;
    }
    if (!engine) {
      try {
        engine = new OceanEngine(map, { catalog, particles: createParticles });
      } catch (error) {
        console.error('[ocean] the ocean layers cannot start', error);
        return;
      }
      engine.on('error', (event) => errors.push(event));
      current = engine;
    }
    engine.setView(oceanView());
    engine.setLayers(stack);
  };

  const stopStack = subscribeOceanStack(sync);
  const stopCatalog = subscribeOceanCatalog(sync);
  window.__PELORA_OCEAN__ = {
    setStack: putStack,
    setView: setOceanView,
    engine: () => engine,
    errors,
    decodeValueTile,
  };
  sync();
  return () => {
    stopStack();
    stopCatalog();
    if (current === engine) current = null;
    try {
      engine?.destroy();
    } catch (error) {
      console.error('[ocean] engine.destroy failed', error);
    }
    engine = null;
  };
}
