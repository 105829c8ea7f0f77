import { describe, expect, it } from 'vitest';

import { CLOSED_PANELS, type PanelFlags } from './panels';
import { activeTab, clickTab, pressF1, TABS } from './tabs';

const open = (patch: Partial<PanelFlags>): PanelFlags => ({ ...CLOSED_PANELS, ...patch });

describe('the active tab', () => {
  it.each([
    [open({}), 'map'],
    [open({ waypointsOpen: true }), 'navigation'],
    [open({ aisDrawerOpen: true, waypointsOpen: true }), 'ais'],
    [open({ layerSettingsOpen: true, aisDrawerOpen: true }), 'settings'],
    [open({ customiseOpen: true }), 'settings'],
    [open({ guideOpen: true, customiseOpen: true }), 'guide'],
  ])('%j → %s', (panels, tab) => {
    expect(activeTab(panels)).toBe(tab);
  });
});

describe('tab clicks', () => {
  it('each tab opens its own panel and is then the active one', () => {
    for (const tab of TABS) expect(activeTab(clickTab(tab))).toBe(tab);
  });

  it('Maps closes the settings overlay and every other panel', () => {
    expect(clickTab('map')).toEqual(CLOSED_PANELS);
  });

  it('any tab closes the layer-settings dialog', () => {
    expect(clickTab('settings').layerSettingsOpen).toBe(false);
  });
});

describe('F1', () => {
  it('closes the AIS drawer and opens the guide; again closes the guide', () => {
    const first = pressF1(open({ aisDrawerOpen: true, layerSettingsOpen: true }));
    expect(first).toEqual(open({ guideOpen: true }));
    expect(pressF1(first)).toEqual(CLOSED_PANELS);
  });
});
