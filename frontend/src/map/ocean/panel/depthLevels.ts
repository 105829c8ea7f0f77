// The shared depth selector's levels: those of every visible, available multi-depth
// layer in the stack.
import { isMultiDepth, nearestDepth } from '../layerDepth';
import type { LayerInstance } from '../engine/types';
import type { OceanLayerSpec } from '../types';

const round2 = (m: number) => Math.round(m * 100) / 100;

export function sharedDepthLevels(
  stack: readonly LayerInstance[],
  specs: Readonly<Record<string, OceanLayerSpec>>,
): number[] {
  const levels = new Set<number>();
  for (const instance of stack) {
    const spec = specs[instance.layerId];
    if (instance.visible === false || !spec?.available || !isMultiDepth(spec)) continue;
    for (const d of spec.depths) levels.add(round2(d));
  }
  return [...levels].sort((a, b) => a - b);
}

// The level shown for the shared depth: the nearest one, the first without a depth.
export function selectedLevel(levels: readonly number[], depth: number | undefined): number | undefined {
  return nearestDepth({ depths: [...levels] }, depth);
}
