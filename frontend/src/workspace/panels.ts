// The page-wide open flags of the panels that the navigation tabs switch between. The
// map workspace, the AIS tab and the guide own what these panels show; the frame owns
// which one is open.
import { create } from 'zustand';

import { useLayerRailStore } from '../map/rail/railStore';

export interface PanelFlags {
  aisDrawerOpen: boolean;
  waypointsOpen: boolean;
  layerSettingsOpen: boolean;
  customiseOpen: boolean;
  guideOpen: boolean;
}

export const CLOSED_PANELS: Readonly<PanelFlags> = Object.freeze({
  aisDrawerOpen: false,
  waypointsOpen: false,
  layerSettingsOpen: false,
  customiseOpen: false,
  guideOpen: false,
});

export const usePanels = create<PanelFlags>(() => ({
  ...CLOSED_PANELS,
}));

export function setPanels(patch: Partial<PanelFlags>): void {
  usePanels.setState(patch);
}

// The rail's settings dialog is the Settings tab's layer page: its open flag and the
// panel flag follow each other.
export function followRailSettings(): () => void {
  const stopPanels = usePanels.subscribe((panels, previous) => {
    if (panels.layerSettingsOpen === previous.layerSettingsOpen) return;
    const rail = useLayerRailStore.getState();
    if (panels.layerSettingsOpen !== rail.settingsOpen) {
      if (panels.layerSettingsOpen) rail.openSettings();
      else rail.closeSettings();
    }
  });
  const stopRail = useLayerRailStore.subscribe((rail, previous) => {
    if (
      rail.settingsOpen !== previous.settingsOpen &&
      rail.settingsOpen !== usePanels.getState().layerSettingsOpen
    ) {
      setPanels({ layerSettingsOpen: rail.settingsOpen });
    }
  });
  return () => {
    stopPanels();
    stopRail();
  };
}
