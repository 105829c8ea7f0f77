import { describe, expect, it } from 'vitest';
import { speciesPresetOf, workspacePresetSpec } from './builtInPresets';
import { presetText, runningSpeciesName } from './presetTexts';

describe('built-in workspace presets', () => {
  it.each([
    ['ca_ngu_dai_duong', 'ws-tuna'],
    ['ca_ngu_vay_vang', 'ws-tuna'],
    ['ca_chich', 'ws-small-pelagic'],
    ['ca_noi_nho', 'ws-small-pelagic'],
    ['muc', 'ws-squid'],
    ['ca_thu', undefined],
    ['ca_bac_ma', undefined],
  ])('the species preset of %s is %s', (species, preset) => {
    expect(speciesPresetOf(species)?.id).toBe(preset);
  });

  it('the weather preset shows wave isolines and current arrows, and a spec is a copy', () => {
    const spec = workspacePresetSpec('ws-weather');
    expect(spec?.oceanLayers).toEqual([
      { layerId: 'ocean-wave-height', presentation: 'isoline' },
      { layerId: 'ocean-currents', presentation: 'arrow' },
    ]);
    (spec?.weather as string[]).push('hail');
    expect(workspacePresetSpec('ws-weather')?.weather).toEqual(['wind-gusts', 'radar']);
    expect(workspacePresetSpec('ws-none')).toBeNull();
  });
});

describe('preset words', () => {
  it.each<[string, 'vi' | 'en' | 'th', string]>([
    ['Cá Ngừ đại dương', 'vi', 'cá ngừ đại dương'],
    ['Bigeye tuna', 'en', 'bigeye tuna'],
    ['Spanish mackerel', 'en', 'Spanish mackerel'],
    ['Indo-Pacific mackerel', 'en', 'Indo-Pacific mackerel'],
    ['ปลาทู', 'th', 'ปลาทู'],
  ])('%s in a %s sentence reads %s', (name, language, running) => {
    expect(runningSpeciesName(name, language)).toBe(running);
  });

  it('English counts have a singular', () => {
    expect(presetText('unavailableSkipped', 'en', { n: 1 })).toBe('1 item could not be turned on now.');
    expect(presetText('unavailableSkipped', 'en', { n: 3 })).toBe('3 items could not be turned on now.');
    expect(presetText('unavailableSkipped', 'vi', { n: 3 })).toBe('3 mục chưa bật được lúc này.');
  });
});
