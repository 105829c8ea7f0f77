// Colours handlers take from an instance: its palette and its own range.
import { normaliseRange, paletteOf, type Range } from '../colourScales';
import type { OceanCatalog, OceanLayerSpec, PaletteStop } from '../types';
import type { LayerInstance } from './types';

// Fronts and footprints without a colour of their own take the colours a new stack
// instance is given ("#ff2bd6", "#ff8c1a"), not the slightly different ones once drawn
// here, so a stored instance that lost its colour looks like a fresh one.
export const DEFAULT_FRONT_COLOR = '#ff2bd6';
export const DEFAULT_FOOTPRINT_COLOR = '#ff8c1a';
export const DEFAULT_ISOLINE_COLOR = '#f2f2f2';

export function paletteStops(
  catalog: OceanCatalog,
  instance: LayerInstance,
  spec: OceanLayerSpec,
): PaletteStop[] {
  return paletteOf(catalog, instance.paletteId ?? spec.defaultPalette, spec.defaultPalette).stops;
}

export function ownRange(instance: LayerInstance, spec: OceanLayerSpec): Range | null {
  return normaliseRange(spec, instance.range);
}

// The instance's range, else the layer's default range, else 0…1.
export function rangeOrDefault(instance: LayerInstance, spec: OceanLayerSpec): Range {
  return ownRange(instance, spec) ?? normaliseRange(spec, spec.defaultRange) ?? [0, 1];
}

// An explicit colour (not "palette", not an unresolved "auto").
export function explicitColour(colour: string | undefined): string | undefined {
  return colour && colour !== 'palette' && colour !== 'auto' ? colour : undefined;
}

export function clampedLevel(value: number | undefined, fallback = 3): number {
  const n = typeof value === 'number' && Number.isFinite(value) ? Math.round(value) : fallback;
  return Math.min(5, Math.max(1, n));
}

export function opacityOf(instance: LayerInstance): number {
  const o = instance.opacity ?? 1;
  return Math.min(1, Math.max(0, Number.isFinite(o) ? o : 1));
}
