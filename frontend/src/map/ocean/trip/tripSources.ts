// What a trip plan is made of, read from the page's current state: the visible layers of
// the Ocean panel's stack that its catalog offers, the shared depth, and the chart's view.
import { ownPosition } from '../../../ais/ownPosition';
import { currentMap } from '../../currentMap';
import { workingDataBox } from '../../region';
import { clipBox, viewportOf } from '../engine/mapUtils';
import type { LayerInstance } from '../engine/types';
import type { Bbox } from '../oceanUrls';
import { useOceanStackStore } from '../stack/stackStore';
import type { OceanLayerSpec } from '../types';
import { automaticArea, AUTO_DAYS, lastTripArea } from './backgroundDownload';
import type { TripPlan } from './tripPlan';

export function visibleEntries(
  stack: readonly LayerInstance[],
  specs: Readonly<Record<string, OceanLayerSpec>>,
): LayerInstance[] {
  return stack.filter((entry) => entry.visible !== false && specs[entry.layerId]?.available === true);
}

// The chart's visible bounds inside the region, or null without a chart.
export function viewArea(region: Bbox = workingDataBox()): Bbox | null {
  const map = currentMap();
  return map ? clipBox(viewportOf(map), region) : null;
}

// The automatic download's plan, or null when no layer is on.
export function automaticPlan(
  specs: Readonly<Record<string, OceanLayerSpec>>,
  now: number = Date.now(),
): TripPlan | null {
  const { stack, depth } = useOceanStackStore.getState();
  const entries = visibleEntries(stack, specs);
  if (entries.length === 0) return null;
  const region = workingDataBox();
  const bbox = automaticArea({
    region,
    boat: ownPosition(),
    lastTrip: lastTripArea(),
    view: viewArea(region),
    now,
  });
  return { bbox, entries, specs, depth, days: AUTO_DAYS };
}
