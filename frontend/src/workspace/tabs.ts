// The navigation tabs: which one shows as active follows from the open panels, and a
// tab click or F1 decides which panels are open.
import type { PanelFlags } from './panels';

export const TABS = ['map', 'ais', 'navigation', 'guide', 'settings'] as const;
export type Tab = (typeof TABS)[number];

export function activeTab(panels: PanelFlags): Tab {
  if (panels.guideOpen) return 'guide';
  if (panels.customiseOpen || panels.layerSettingsOpen) return 'settings';
  if (panels.aisDrawerOpen) return 'ais';
  if (panels.waypointsOpen) return 'navigation';
  return 'map';
}

// The panels after a click on `tab`: each tab opens its own panel and closes the
// others, so the map tab closes them all.
export function clickTab(tab: Tab): PanelFlags {
  return {
    aisDrawerOpen: tab === 'ais',
    waypointsOpen: tab === 'navigation',
    layerSettingsOpen: false,
    customiseOpen: tab === 'settings',
    guideOpen: tab === 'guide',
  };
}

// F1 closes every other panel and opens or closes the guide.
export function pressF1(panels: PanelFlags): PanelFlags {
  return {
    aisDrawerOpen: false,
    waypointsOpen: false,
    layerSettingsOpen: false,
    customiseOpen: false,
    guideOpen: !panels.guideOpen,
  };
}
