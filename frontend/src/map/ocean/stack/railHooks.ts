// How the layer rail switches ocean layers: the Ocean group the rail owns, and the
// per-layer toggle of its buttons.
import { nearestDepth } from '../layerDepth';
import type { OceanLayerSpec } from '../types';
import {
  isFieldPresentation,
  isHabitatInstance,
  isMultiDepth,
  type LayerInstance,
  newInstance,
} from './instances';
import { useOceanRuntimeStore } from './runtimeStore';
import { useOceanStackStore } from './stackStore';

// Only sea temperature has levels close enough to the surface to count as it.
const SURFACE_TOLERANCE_M = 1;

function surfaceTolerance(spec: OceanLayerSpec): number | undefined {
  return spec.id === 'ocean-temp-depth' && isMultiDepth(spec) ? SURFACE_TOLERANCE_M : undefined;
}

function candidates(
  stack: readonly LayerInstance[],
  spec: OceanLayerSpec,
  depth: number | undefined,
): LayerInstance[] {
  const tolerance = surfaceTolerance(spec);
  return stack.filter((instance) => {
    if (instance.presentation !== 'color' || instance.layerId !== spec.id || isHabitatInstance(instance))
      return false;
    if (tolerance === undefined) return true;
    const level = nearestDepth(spec, instance.depth ?? depth);
    return level !== undefined && Math.abs(level - spec.depths[0]) <= tolerance;
  });
}

// The rail button's state: the top-most visible candidate.
export function visibleOceanLayer(
  stack: readonly LayerInstance[],
  spec: OceanLayerSpec,
  depth: number | undefined,
): LayerInstance | undefined {
  return candidates(stack, spec, depth)
    .filter((i) => i.visible !== false)
    .at(-1);
}

export function toggleOceanLayer(spec: OceanLayerSpec, on: boolean): void {
  const store = useOceanStackStore.getState();
  const found = candidates(store.stack, spec, store.depth);
  if (!on) {
    store.updateLayers(Object.fromEntries(found.map((i) => [i.uid, { visible: false }])));
    return;
  }
  if (found.some((i) => i.visible !== false)) return;
  const top = found.at(-1);
  if (top) {
    useOceanRuntimeStore.getState().setError(top.uid, null);
    store.updateLayer(top.uid, { visible: true });
    return;
  }
  const instance = newInstance(spec, 'color', store.stack);
  if (surfaceTolerance(spec) !== undefined) instance.depth = spec.depths[0];
  let above = -1;
  store.stack.forEach((i, index) => {
    if (isFieldPresentation(i.presentation)) above = index;
  });
  const stack = [...store.stack];
  stack.splice(above + 1, 0, instance);
  store.setStack(stack);
}

const shownFields = (stack: readonly LayerInstance[]): string[] =>
  stack
    .filter((i) => isFieldPresentation(i.presentation) && i.visible !== false && !isHabitatInstance(i))
    .map((i) => i.uid);

export const OCEAN_RAIL_OWNER = 'ocean';

export const oceanRailGroup = {
  ownerId: OCEAN_RAIL_OWNER,
  active: (): string[] => shownFields(useOceanStackStore.getState().stack),
  turnOff: (uids: readonly string[]): void =>
    useOceanStackStore
      .getState()
      .updateLayers(Object.fromEntries(uids.map((uid) => [uid, { visible: false }]))),
};

// Tells the rail which uids became shown colour or footprint layers, so it can keep
// its single-layer mode.
export function onOceanFieldsShown(listener: (uids: string[]) => void): () => void {
  return useOceanStackStore.subscribe((state, previous) => {
    if (state.stack === previous.stack) return;
    const before = new Set(shownFields(previous.stack));
    const shown = shownFields(state.stack).filter((uid) => !before.has(uid));
    if (shown.length) listener(shown);
  });
}
