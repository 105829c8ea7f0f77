import { beforeEach, describe, expect, it } from 'vitest';

import { LANGUAGES } from '../../../i18n/locale';
import { testLayerSpec } from '../testing/layerSpec';
import type { OceanCatalog } from '../types';
import {
  applyOceanPreset,
  BUILT_IN_PRESETS,
  findOceanPreset,
  isPresetModified,
  missingLayerCount,
  presetName,
  seedOceanStack,
} from './presets';
import { onOceanFieldsShown, oceanRailGroup, toggleOceanLayer, visibleOceanLayer } from './railHooks';
import { useOceanRuntimeStore } from './runtimeStore';
import { reloadOceanStackStore, useOceanStackStore } from './stackStore';

const catalogOf = (tempDepths: number[]): OceanCatalog => ({
  palettes: [],
  layers: [
    testLayerSpec('ocean-temp-depth', {
      presentations: ['color', 'footprint', 'isoline', 'front'],
      depths: tempDepths,
      defaultRange: [20, 32],
    }),
    testLayerSpec('ocean-sla', { presentations: ['color', 'isoline'] }),
    testLayerSpec('ocean-currents', { presentations: ['color', 'footprint', 'arrow'], vector: true }),
    testLayerSpec('ocean-chlorophyll', { presentations: ['color', 'footprint', 'isoline', 'front'] }),
    testLayerSpec('ocean-depth', { presentations: ['color', 'isoline'] }),
  ],
});
const layered = catalogOf([0.5, 10, 60]);
const flat = catalogOf([0]);
const store = () => useOceanStackStore.getState();
const preset = (id: string) => findOceanPreset(id)!;

beforeEach(() => {
  localStorage.clear();
  reloadOceanStackStore();
  useOceanRuntimeStore.setState({ reference: null, errors: {} });
});

describe('built-in presets', () => {
  it('have a real name in every language', () => {
    expect(BUILT_IN_PRESETS).toHaveLength(9);
    for (const p of BUILT_IN_PRESETS) {
      const names = LANGUAGES.map((lang) => presetName(p, lang));
      expect(new Set(names.slice(0, 3)).size, p.id).toBe(3);
      expect(names.every((n) => n.trim().length > 0)).toBe(true);
    }
    expect(presetName(preset('tz-swt-60'), 'zh-TW')).toBe('中層 60 公尺（SWT）');
    expect(presetName({ id: 'tz-bio', name: 'Mine', builtIn: false, layers: [] }, 'en')).toBe('Mine');
  });

  it.each([
    ['tz-swt-60', layered, 0, 3],
    ['tz-swt-60', flat, 2, 1],
    ['tz-bio', layered, 1, 1],
    ['tz-tuna', layered, 0, 4],
  ])('%s skips the layers the catalog cannot show', (id, catalog, skipped, kept) => {
    expect(missingLayerCount(preset(id), catalog)).toBe(skipped);
    expect(applyOceanPreset(preset(id), catalog)).toBe(skipped);
    expect(store().stack).toHaveLength(kept);
    expect(store().lastPresetId).toBe(id);
  });

  it('fills each layer from the defaults overlaid with the preset, with fresh uids', () => {
    applyOceanPreset(preset('tz-tuna'), layered);
    const [temp, , currents, sla] = store().stack;
    expect(temp).toMatchObject({
      presentation: 'footprint',
      footprintColor: '#ffd21f',
      range: [28.5, 30.5],
      paletteId: 'p',
    });
    expect(currents.range).toEqual([0.2, 0.8]);
    expect(sla).toMatchObject({ isolineColor: '#7dd3fc', smoothing: 1, isolineLabels: true });
    expect(new Set(store().stack.map((i) => i.uid)).size).toBe(4);
  });

  it('marks a preset modified once the stack or its depth leaves it', () => {
    useOceanRuntimeStore.getState().setReference({ lng: 108, lat: 12, radiusKm: 10, restore: {} });
    store().setDepth(10);
    applyOceanPreset(preset('tz-default'), layered);
    expect(useOceanRuntimeStore.getState().reference).toBeNull();
    const modified = () => isPresetModified(preset('tz-default'), layered, store().stack, store().depth);
    // A preset without a depth leaves the shared depth alone and is still itself.
    expect(modified()).toBe(false);
    store().updateLayer(store().stack[0].uid, { opacity: 0.5 });
    expect(modified()).toBe(true);
    store().updateLayer(store().stack[0].uid, { opacity: 1 });
    expect(modified()).toBe(false);
    store().moveLayer(store().stack[0].uid, 1);
    expect(modified()).toBe(true);

    applyOceanPreset(preset('tz-swt-60'), layered);
    expect(modified()).toBe(true);
    const swt = () => isPresetModified(preset('tz-swt-60'), layered, store().stack, store().depth);
    expect(swt()).toBe(false);
    const own = { ...preset('tz-swt-60'), depth: 10 };
    applyOceanPreset(own, layered);
    store().setDepth(0.5);
    expect(isPresetModified(own, layered, store().stack, store().depth)).toBe(true);
  });

  it('seeds the default preset once', () => {
    seedOceanStack(layered);
    expect(store()).toMatchObject({ seeded: true, lastPresetId: 'tz-default' });
    store().setStack([]);
    seedOceanStack(layered);
    expect(store().stack).toEqual([]);
  });
});

describe('the rail hooks', () => {
  const temp = layered.layers[0];
  const sla = layered.layers[1];

  it('adds a surface instance instead of showing a hidden 60 m one', () => {
    store().setStack([
      { uid: 'sla', layerId: 'ocean-sla', presentation: 'color', visible: true },
      { uid: 'deep', layerId: 'ocean-temp-depth', presentation: 'color', visible: false, depth: 60 },
      { uid: 'lines', layerId: 'ocean-sla', presentation: 'isoline', visible: true },
    ]);
    toggleOceanLayer(temp, true);
    const stack = store().stack;
    expect(stack.map((i) => i.uid).slice(0, 2)).toEqual(['sla', 'deep']);
    expect(stack[2]).toMatchObject({
      layerId: 'ocean-temp-depth',
      presentation: 'color',
      depth: 0.5,
      visible: true,
    });
    expect(stack[1].visible).toBe(false);
    expect(visibleOceanLayer(stack, temp, undefined)?.uid).toBe(stack[2].uid);
  });

  it('shows the top-most hidden candidate with its error cleared, and hides all on off', () => {
    store().setStack([
      { uid: 'a', layerId: 'ocean-sla', presentation: 'color', visible: false },
      { uid: 'b', layerId: 'ocean-sla', presentation: 'color', visible: false, depth: 60 },
      { uid: 'pelora-habitat-x', layerId: 'ocean-sla', presentation: 'color', visible: false },
    ]);
    useOceanRuntimeStore.getState().setError('b', { reason: 'tiles', layerId: 'ocean-sla', status: 503 });
    toggleOceanLayer(sla, true);
    expect(store().stack.map((i) => i.visible)).toEqual([false, true, false]);
    expect(useOceanRuntimeStore.getState().errors).toEqual({});
    store().updateLayer('a', { visible: true });
    toggleOceanLayer(sla, false);
    expect(store().stack.map((i) => i.visible)).toEqual([false, false, false]);
  });

  it('announces newly shown colour layers and turns them off for the rail', () => {
    const shown: string[][] = [];
    const stop = onOceanFieldsShown((uids) => shown.push(uids));
    store().setStack([
      { uid: 'a', layerId: 'ocean-sla', presentation: 'color', visible: true },
      { uid: 'pelora-habitat-x', layerId: 'ocean-sla', presentation: 'footprint', visible: true },
    ]);
    store().addLayer({ uid: 'b', layerId: 'ocean-sla', presentation: 'isoline', visible: true });
    store().addLayer({ uid: 'c', layerId: 'ocean-sla', presentation: 'footprint', visible: true });
    expect(shown).toEqual([['a'], ['c']]);
    expect(oceanRailGroup.active()).toEqual(['a', 'c']);
    oceanRailGroup.turnOff(['a']);
    expect(oceanRailGroup.active()).toEqual(['c']);
    stop();
  });
});
