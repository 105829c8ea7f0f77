// What the settings' switches and buttons make of a layer.
import { centreRange, transferOf } from '../colourScales';
import type { LayerInstance } from '../engine/types';
import { clampToScale } from '../format/ranges';
import type { OceanLayerSpec, OceanStats } from '../types';

export const DIVERGING_PALETTE = 'tz-diverging';

// "Relative to surroundings": on centres the scale on the median with the diverging
// palette; off drops the centring and goes back from the diverging palette to the
// layer's own, leaving a palette the user picked meanwhile.
export function relativePatch(
  instance: LayerInstance,
  spec: OceanLayerSpec,
  on: boolean,
): Partial<LayerInstance> {
  if (on) return { centerOn: 'median', paletteId: DIVERGING_PALETTE };
  const patch: Partial<LayerInstance> = { centerOn: undefined };
  if (instance.paletteId === DIVERGING_PALETTE) patch.paletteId = spec.defaultPalette;
  return patch;
}

// "Auto Value": a manual range from what is on screen now, or null while nothing is.
export function onScreenRange(
  instance: LayerInstance,
  spec: OceanLayerSpec,
  autoRange: [number, number] | undefined,
  stats: OceanStats | undefined,
): [number, number] | null {
  if ((instance.rangeMode ?? 'auto') === 'auto') return autoRange ? [autoRange[0], autoRange[1]] : null;
  if (!stats || !stats.count || stats.p2 === null || stats.p98 === null) return null;
  let range: [number, number] = [stats.p2, stats.p98];
  if (instance.centerOn === 'median') range = centreRange(transferOf(spec), range, stats.p50);
  return clampToScale(spec, range);
}
