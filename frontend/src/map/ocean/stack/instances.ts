// Layer instances of the ocean stack: what a new one holds for each presentation, how a
// presentation is switched, and the colours "auto" stands for when the engine draws.
import { isMultiDepth } from '../layerDepth';
import type { LayerInstance, Presentation } from '../engine/types';
import type { OceanLayerSpec } from '../types';

export type { LayerInstance, Presentation };

// Display order.
export const PRESENTATIONS: readonly Presentation[] = [
  'color',
  'footprint',
  'isoline',
  'front',
  'arrow',
  'particles',
  'value',
];

export const FOOTPRINT_COLOURS = ['#ff8c1a', '#22d3ee', '#ffffff', '#a3e635', '#f43f5e', '#facc15'] as const;
export const HABITAT_UID_PREFIX = 'pelora-habitat-';

export const isHabitatInstance = (instance: Pick<LayerInstance, 'uid'>): boolean =>
  instance.uid.startsWith(HABITAT_UID_PREFIX);

export const isFieldPresentation = (presentation: string): boolean =>
  presentation === 'color' || presentation === 'footprint';

let uidCounter = 0;

export function newUid(): string {
  uidCounter += 1;
  let random = '';
  for (let i = 0; i < 4; i++) random += Math.floor(Math.random() * 36).toString(36);
  return `L${Date.now().toString(36)}${uidCounter.toString(36)}${random}`;
}

export function supportedPresentations(spec: OceanLayerSpec): Presentation[] {
  const own = new Set(spec.presentations ?? []);
  if (spec.vector) own.add('particles');
  return PRESENTATIONS.filter((p) => own.has(p));
}

export function supportsPresentation(spec: OceanLayerSpec, presentation: string): boolean {
  return (supportedPresentations(spec) as string[]).includes(presentation);
}

export { isMultiDepth };

function nextFootprintColour(stack: readonly LayerInstance[]): string {
  const used = new Set(stack.filter((i) => i.presentation === 'footprint').map((i) => i.footprintColor));
  return FOOTPRINT_COLOURS.find((c) => !used.has(c)) ?? FOOTPRINT_COLOURS[0];
}

export function newInstance(
  spec: OceanLayerSpec,
  presentation: Presentation,
  stack: readonly LayerInstance[],
): LayerInstance {
  const instance: LayerInstance = {
    uid: newUid(),
    layerId: spec.id,
    presentation,
    visible: true,
    opacity: 1,
    paletteId: spec.defaultPalette,
  };
  const range = (): [number, number] => [spec.defaultRange[0], spec.defaultRange[1]];
  switch (presentation) {
    case 'color':
      Object.assign(instance, {
        discrete: false,
        steps: 12,
        rangeMode: 'auto',
        range: range(),
        hideOutOfRange: false,
      });
      if (spec.id === 'ocean-depth') instance.terrainShading = 0.5;
      break;
    case 'footprint':
      Object.assign(instance, {
        rangeMode: 'manual',
        range: range(),
        footprintColor: nextFootprintColour(stack),
      });
      break;
    case 'isoline':
      Object.assign(instance, { isolineColor: 'auto', isolineDensity: 3, isolineLabels: true, smoothing: 1 });
      break;
    case 'front':
      Object.assign(instance, { frontThreshold: 0.6, frontColor: '#ff2bd6' });
      break;
    case 'arrow':
      Object.assign(instance, { arrowColor: 'auto', density: 3 });
      break;
    case 'value':
    case 'particles':
      Object.assign(instance, { arrowColor: '#ffffff', density: 3 });
      break;
  }
  return instance;
}

const validRange = (r: unknown): r is [number, number] =>
  Array.isArray(r) && r.length === 2 && r.every((v) => typeof v === 'number' && Number.isFinite(v));

// The range a colour or footprint instance shows: its automatic range in automatic
// mode (once the engine reported one), else its own range, else the layer's default.
export function effectiveRange(
  instance: LayerInstance,
  spec: OceanLayerSpec,
  autoRange?: [number, number],
): [number, number] {
  if (instance.rangeMode === 'auto' && validRange(autoRange)) return [autoRange[0], autoRange[1]];
  if (validRange(instance.range)) return [instance.range[0], instance.range[1]];
  return [spec.defaultRange[0], spec.defaultRange[1]];
}

// The replacement instance, or the same one when the presentation is unchanged. The
// caller clears the runtime entries of the uid.
export function switchPresentation(
  instance: LayerInstance,
  spec: OceanLayerSpec,
  presentation: Presentation,
  stack: readonly LayerInstance[],
  autoRange?: [number, number],
): LayerInstance {
  if (instance.presentation === presentation) return instance;
  const others = stack.filter((i) => i.uid !== instance.uid);
  const next: LayerInstance = {
    ...newInstance(spec, presentation, others),
    uid: instance.uid,
    visible: instance.visible !== false,
    paletteId: instance.paletteId ?? spec.defaultPalette,
  };
  if (isFieldPresentation(presentation)) {
    if (isFieldPresentation(instance.presentation)) {
      next.range = effectiveRange(instance, spec, autoRange);
    } else if (validRange(instance.range)) {
      next.range = [instance.range[0], instance.range[1]];
    }
  }
  return next;
}

const DARK_LINE = '#0b0b0b';
const LIGHT_LINE = '#ffffff';

// Lines and arrows over a colour field are drawn dark, over the basemap light.
export function resolveAutoColours(
  stack: readonly LayerInstance[],
  availableLayerIds: ReadonlySet<string> | readonly string[],
): LayerInstance[] {
  const available = new Set(availableLayerIds);
  let fieldBelow = false;
  return stack.map((instance) => {
    let out = instance;
    const colour = fieldBelow ? DARK_LINE : LIGHT_LINE;
    if (instance.presentation === 'isoline' && instance.isolineColor === 'auto') {
      out = { ...instance, isolineColor: colour };
    } else if (
      (instance.presentation === 'arrow' ||
        instance.presentation === 'value' ||
        instance.presentation === 'particles') &&
      instance.arrowColor === 'auto'
    ) {
      out = { ...instance, arrowColor: colour };
    }
    if (
      instance.presentation === 'color' &&
      instance.visible !== false &&
      available.has(instance.layerId) &&
      !instance.hideOutOfRange
    ) {
      fieldBelow = true;
    }
    return out;
  });
}
