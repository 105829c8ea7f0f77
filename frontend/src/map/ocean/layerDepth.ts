// Model levels of a layer: a layer with more than one level is multi-depth, and a
// depth asked for is shown at the nearest level the model has.
import type { OceanLayerSpec } from './types';

export function isMultiDepth(spec: Pick<OceanLayerSpec, 'depths'>): boolean {
  return Array.isArray(spec.depths) && spec.depths.length > 1;
}

// The level closest to `depth` (the first on a tie); the first level without a depth.
export function nearestDepth(
  spec: Pick<OceanLayerSpec, 'depths'>,
  depth?: number | null,
): number | undefined {
  const depths = spec.depths ?? [];
  if (!depths.length) return undefined;
  if (depth === null || depth === undefined || !Number.isFinite(depth)) return depths[0];
  let best = depths[0];
  for (const d of depths) if (Math.abs(d - depth) < Math.abs(best - depth)) best = d;
  return best;
}
