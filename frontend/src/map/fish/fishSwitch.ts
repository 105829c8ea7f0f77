// Switching a species on and off: the active list of the map store, the layer-mode rule
// (family "fish") and the species' zone layers.
import { lastActivation, noteActivation, registerLayerFamily } from '../rail/layerFamilies';
import { useLayerRailStore } from '../rail/railStore';
import { useMapStore } from '../mapStore';

export const FISH_FAMILY = 'fish';

export interface ZoneLayerHooks {
  draw(speciesId: string): Promise<void>;
  remove(speciesId: string): void;
}

let zones: ZoneLayerHooks = { draw: async () => {}, remove: () => {} };

export function setZoneLayerHooks(hooks: ZoneLayerHooks): void {
  zones = hooks;
}

const isOn = (id: string): boolean => useMapStore.getState().activeFishLayerIds.includes(id);

export async function switchFishOn(id: string): Promise<void> {
  if (isOn(id)) return;
  const stamp = noteActivation(FISH_FAMILY, [id]);
  await zones.draw(id);
  // Another layer was turned on while the zones loaded: in single mode that one wins.
  const overtaken = lastActivation() !== stamp && useLayerRailStore.getState().layerMode === 'single';
  if (overtaken && !isOn(id)) {
    zones.remove(id);
    return;
  }
  if (!isOn(id)) useMapStore.getState().addFishActiveLayer(id);
}

export function switchFishOff(id: string): void {
  zones.remove(id);
  useMapStore.getState().removeFishActiveLayer(id);
}

let installed: (() => void) | null = null;

// The fish family, and species hidden on the rail going off the map; once per page.
export function installFishFamily(): () => void {
  if (installed) return installed;
  const removeFamily = registerLayerFamily({
    id: FISH_FAMILY,
    active: () => [...useMapStore.getState().activeFishLayerIds],
    turnOff: (ids) => ids.forEach(switchFishOff),
  });
  const stopHidden = useLayerRailStore.subscribe((state, previous) => {
    if (state.hiddenFish === previous.hiddenFish) return;
    for (const id of state.hiddenFish) if (isOn(id)) switchFishOff(id);
  });
  installed = () => {
    removeFamily();
    stopHidden();
    installed = null;
  };
  return installed;
}
