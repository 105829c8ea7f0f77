// The presets menu's notices are words in a language, read again after a switch.
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import type { Language } from '../../../i18n/locale';
import { notify } from '../../../ui/notify';
import { reloadOceanStackStore, useOceanStackStore } from '../stack/stackStore';
import { OCEAN_EN } from '../texts/en';
import { testLayerSpec } from '../testing/layerSpec';
import type { OceanCatalog } from '../types';
import { OceanContext, type OceanPanelContext } from './context';
import { PresetsMenu } from './PresetsMenu';

const catalog: OceanCatalog = {
  layers: ['ocean-temp-depth', 'ocean-sla'].map((id) => testLayerSpec(id)),
  palettes: [],
};
const context: OceanPanelContext = {
  catalog,
  specs: Object.fromEntries(catalog.layers.map((l) => [l.id, l])),
  engine: null,
  map: null,
  lang: 'en',
  s: OCEAN_EN,
  msg: notify,
  time: undefined,
  today: '2025-06-01',
  fetchViewStats: () => Promise.reject(new Error('none')),
};

beforeEach(() => {
  localStorage.clear();
  reloadOceanStackStore();
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function openMenu() {
  fireEvent.keyDown(screen.getByRole('button', { name: new RegExp(OCEAN_EN.presets) }), { key: 'Enter' });
}

// The words of the last success notice, read in `language`.
function lastNotice(success: { mock: { lastCall?: unknown[] } }, language: Language): string {
  const content = success.mock.lastCall![0];
  expect(typeof content).toBe('function');
  return (content as (l: Language) => string)(language);
}

describe('preset notices', () => {
  it('say applied and saved in the language they are read in', () => {
    const success = vi.spyOn(notify, 'success').mockImplementation(() => 0);
    render(
      <OceanContext.Provider value={context}>
        <PresetsMenu />
      </OceanContext.Provider>,
    );
    openMenu();
    fireEvent.click(screen.getByRole('menuitemradio', { name: /Default/ }));
    // A built-in preset's own name follows the language too.
    expect(lastNotice(success, 'en')).toMatch(/^Applied “Default”/);
    expect(lastNotice(success, 'vi')).toMatch(/^Đã áp dụng “Mặc định”/);

    openMenu();
    fireEvent.click(screen.getByRole('menuitem', { name: new RegExp(OCEAN_EN.savePreset) }));
    fireEvent.click(screen.getByRole('button', { name: OCEAN_EN.save }));
    const name = useOceanStackStore.getState().userPresets[0].name;
    expect(lastNotice(success, 'vi')).toBe(`Đã lưu bộ mẫu “${name}”`);
    expect(lastNotice(success, 'en')).toBe(`Saved preset “${name}”`);
  });
});
