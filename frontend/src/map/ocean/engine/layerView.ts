// The day and depth one layer is drawn at: timed layers follow the chosen day, and a
// multi-depth layer keeps its own depth when the instance has one.
import { isMultiDepth } from '../layerDepth';
import type { LayerView } from '../oceanUrls';
import type { OceanLayerSpec } from '../types';
import type { EngineView, LayerInstance } from './types';

export function layerViewOf(
  spec: Pick<OceanLayerSpec, 'times' | 'depths'>,
  instance: Pick<LayerInstance, 'depth'>,
  view: EngineView,
): LayerView {
  const out: LayerView = {};
  if (spec.times?.length && view.time) out.time = view.time;
  if (isMultiDepth(spec)) {
    const own = instance.depth;
    const depth = typeof own === 'number' && Number.isFinite(own) ? own : view.depth;
    if (depth !== undefined && depth !== null) out.depth = depth;
  }
  return out;
}

export const viewKey = (view: LayerView) => `${view.time ?? ''}|${view.depth ?? ''}`;
