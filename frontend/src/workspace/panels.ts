// The page-wide open flags of the panels that the navigation tabs switch between. The
// map workspace, the AIS tab and the guide own what these panels show; the frame owns
// which one is open.
import { create } from 'zustand';

export interface PanelFlags {
  aisDrawerOpen: boolean;
  waypointsOpen: boolean;
  layerSettingsOpen: boolean;
  customiseOpen: boolean;
  guideOpen: boolean;
}

// The map workspace's save-preset dialog, asked for with or without the screen layout.
export interface SavePresetRequest {
  includeLayout: boolean;
}

export const CLOSED_PANELS: Readonly<PanelFlags> = Object.freeze({
  aisDrawerOpen: false,
  waypointsOpen: false,
  layerSettingsOpen: false,
  customiseOpen: false,
  guideOpen: false,
});

export const usePanels = create<PanelFlags & { savePreset: SavePresetRequest | null }>(() => ({
  ...CLOSED_PANELS,
  savePreset: null,
}));

export function setPanels(patch: Partial<PanelFlags & { savePreset: SavePresetRequest | null }>): void {
  usePanels.setState(patch);
}
