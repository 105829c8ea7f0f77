// Display units: currents are stored in m/s but read in knots at sea; every other unit
// is shown as the catalog gives it. Fronts are gradients, shown per kilometre.
import { transferOf } from '../colourScales';
import type { OceanLayerSpec } from '../types';

export const KNOTS_PER_MPS = 1.943844;

type UnitSpec = Pick<OceanLayerSpec, 'unit'>;

// Layers whose values carry no unit on screen, whatever the catalog writes.
const UNITLESS_LAYERS = new Set(['ocean-fsle-backward', 'daily-ph']);

export function isUnitless(spec: Pick<OceanLayerSpec, 'id' | 'unit'>): boolean {
  return !spec.unit || UNITLESS_LAYERS.has(spec.id);
}

export function displayUnit(spec: UnitSpec): { unit: string; factor: number } {
  return spec.unit === 'm/s' ? { unit: 'kn', factor: KNOTS_PER_MPS } : { unit: spec.unit ?? '', factor: 1 };
}

// The spec as the formatters see it: unit, decimals and bounds in display units.
export function displaySpec<
  S extends Pick<OceanLayerSpec, 'unit' | 'decimals' | 'scaleBounds' | 'defaultRange'>,
>(spec: S): S {
  const { unit, factor } = displayUnit(spec);
  if (factor === 1) return spec;
  const scale = (r: [number, number]): [number, number] => [r[0] * factor, r[1] * factor];
  return {
    ...spec,
    unit,
    decimals: Math.max(1, spec.decimals - 1),
    scaleBounds: scale(spec.scaleBounds),
    defaultRange: scale(spec.defaultRange),
  };
}

export function frontUnit(spec: Pick<OceanLayerSpec, 'unit' | 'transfer'>): { unit: string; factor: number } {
  if (transferOf(spec) === 'log10') return { unit: `log₁₀(${spec.unit})/km`, factor: 1 };
  if (spec.unit === 'm') return { unit: 'mm/km', factor: 1000 };
  return { unit: `${spec.unit ?? ''}/km`, factor: 1 };
}
