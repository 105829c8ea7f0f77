// The layer-mode rule. Each kind of data layer (weather, fish, ocean) registers a family
// that can list its layers that are on and turn some off; in single mode, turning a
// data layer on turns every other family's data layers off.
import { useLayerRailStore } from './railStore';

export interface LayerFamily {
  id: string;
  // Families of one scope share their layer ids (the weather rail and the weather drawer).
  scope?: string;
  active(): string[];
  turnOff(ids: string[]): void;
}

const families: LayerFamily[] = [];
let counter = 0;
const stamps = new Map<string, number>();

const keyOf = (family: Pick<LayerFamily, 'id' | 'scope'>, id: string): string =>
  `${family.scope ?? family.id}\u0000${id}`;

export function registerLayerFamily(family: LayerFamily): () => void {
  families.push(family);
  return () => {
    const index = families.indexOf(family);
    if (index >= 0) families.splice(index, 1);
  };
}

function activeOf(family: LayerFamily): string[] {
  try {
    return family.active();
  } catch (error) {
    console.warn(`[layers] ${family.id}: cannot list active layers`, error);
    return [];
  }
}

function turnOff(family: LayerFamily, ids: string[]): void {
  if (!ids.length) return;
  try {
    family.turnOff(ids);
  } catch (error) {
    console.warn(`[layers] ${family.id}: cannot turn layers off`, error);
  }
}

// Every family's layers whose keys are not in `keep` go off.
function keepOnly(keep: ReadonlySet<string>): void {
  for (const family of [...families]) {
    turnOff(
      family,
      activeOf(family).filter((id) => !keep.has(keyOf(family, id))),
    );
  }
}

// Notes that `ids` of a family were just turned on; returns the activation counter.
export function noteActivation(familyId: string, ids: readonly string[] = []): number {
  if (!ids.length) return counter;
  counter += 1;
  const family = families.find((f) => f.id === familyId) ?? { id: familyId };
  const keys = new Set(ids.map((id) => keyOf(family, id)));
  for (const key of keys) stamps.set(key, counter);
  if (useLayerRailStore.getState().layerMode === 'single') keepOnly(keys);
  return counter;
}

export function lastActivation(): number {
  return counter;
}

// Switching to single mode keeps one data layer: the most recently turned on, or, when
// none was ever noted, the last layer of the first family that has layers on.
export function keepOneDataLayer(): void {
  const on = families.flatMap((family) =>
    activeOf(family).map((id) => ({ family, id, key: keyOf(family, id) })),
  );
  if (new Set(on.map((layer) => layer.key)).size < 2) return;
  const newest = Math.max(0, ...on.map((layer) => stamps.get(layer.key) ?? 0));
  let keep: Set<string>;
  if (newest > 0) {
    keep = new Set(on.filter((layer) => stamps.get(layer.key) === newest).map((layer) => layer.key));
  } else {
    const first = on[0].family;
    keep = new Set([on.filter((layer) => layer.family === first).at(-1)!.key]);
  }
  keepOnly(keep);
}

useLayerRailStore.subscribe((state, previous) => {
  if (previous.layerMode === 'multi' && state.layerMode === 'single') keepOneDataLayer();
});

// For tests: no families, no activations.
export function resetLayerFamiliesForTests(): void {
  families.length = 0;
  counter = 0;
  stamps.clear();
}
