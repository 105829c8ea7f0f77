// Any page part opens the add-layer dialog with this window event.
export const OCEAN_ADD_LAYER_EVENT = 'sv-ocean-add-layer';

export function openAddLayerDialog(): void {
  window.dispatchEvent(new Event(OCEAN_ADD_LAYER_EVENT));
}
