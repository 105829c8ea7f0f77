// The stretch of values a compact range bar spans: the current range and the data on
// screen, with room on both sides, inside the layer's scale.
import { forward, inverse, transferOf } from '../colourScales';
import type { OceanLayerSpec, OceanStats } from '../types';

export function barDomain(
  spec: Pick<OceanLayerSpec, 'transfer' | 'scaleBounds'>,
  range: readonly [number, number],
  stats?: OceanStats | null,
): [number, number] {
  const transfer = transferOf(spec);
  const t = (v: number) => forward(transfer, v);
  let lo = t(range[0]);
  let hi = t(range[1]);
  if (stats && (stats.count ?? 0) > 0 && stats.p2 !== null && stats.p98 !== null) {
    lo = Math.min(lo, t(stats.p2));
    hi = Math.max(hi, t(stats.p98));
  }
  let span = hi - lo;
  if (!(span > 0)) span = Math.max(Math.abs(lo) * 0.1, 0.001);
  lo -= span * 0.12;
  hi += span * 0.12;
  const [minB, maxB] = [t(spec.scaleBounds[0]), t(spec.scaleBounds[1])];
  const clampedLo = Math.max(lo, minB);
  const clampedHi = Math.min(hi, maxB);
  if (!(clampedHi > clampedLo) || !Number.isFinite(clampedLo) || !Number.isFinite(clampedHi)) {
    return [spec.scaleBounds[0], spec.scaleBounds[1]];
  }
  return [inverse(transfer, clampedLo), inverse(transfer, clampedHi)];
}
