import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { newInstance, resolveAutoColours, switchPresentation } from './instances';
import { OCEAN_STORAGE_KEY, readStoredState } from './stackStorage';
import { emptyRuntime, noTellings, useOceanRuntimeStore } from './runtimeStore';
import {
  reloadOceanStackStore,
  switchLayerPresentation,
  useOceanStackStore,
  WRITE_DELAY_MS,
} from './stackStore';
import { testLayerSpec } from '../testing/layerSpec';

const entry = (uid: string, extra: Record<string, unknown> = {}) => ({
  uid,
  layerId: 'ocean-temp-depth',
  presentation: 'color',
  ...extra,
});
const wrapped = (state: unknown, version = 1) => JSON.stringify({ version, state });

describe('reading the stored stack', () => {
  it.each([
    ['nothing stored', null, []],
    ['unreadable text', '{"version":1,', []],
    ['a newer version', wrapped({ stack: [entry('a')] }, 2), []],
    ['the current form', wrapped({ stack: [entry('a')] }), ['a']],
    ['the older form without a wrapper', JSON.stringify({ stack: [entry('a')], seeded: true }), ['a']],
    [
      'an unknown presentation',
      wrapped({ stack: [entry('a', { presentation: 'heatmap' }), entry('b')] }),
      ['b'],
    ],
    [
      'entries without uid or layer',
      wrapped({
        stack: [
          { layerId: 'x', presentation: 'color' },
          { uid: 'c', presentation: 'color' },
        ],
      }),
      [],
    ],
    [
      'a repeated uid keeps the first',
      wrapped({ stack: [entry('a', { opacity: 0.2 }), entry('a', { opacity: 0.9 })] }),
      ['a'],
    ],
  ])('%s', (_name, text, uids) => {
    const state = readStoredState(text);
    expect(state.stack.map((i) => i.uid)).toEqual(uids);
  });

  it('cleans members one by one and keeps the valid ones', () => {
    const state = readStoredState(
      wrapped({
        stack: [
          entry('a', {
            opacity: 3,
            visible: 'no',
            steps: 'x',
            range: [1, null],
            rangeMode: 'sometimes',
            paletteId: 'p'.repeat(64),
            contrast: 'equalize',
            centerOn: 'mean',
            depth: 60,
            zoomValues: false,
            discrete: 1,
          }),
          entry('b', { opacity: -1, visible: false, range: [26.1, 30.4], isolineColor: 'auto' }),
        ],
        panelOpen: 'yes',
        depth: '60',
        expandedUid: 7,
        lastPresetId: 'tz-bio',
      }),
    );
    expect(state.stack[0]).toEqual({
      uid: 'a',
      layerId: 'ocean-temp-depth',
      presentation: 'color',
      visible: true,
      opacity: 1,
      contrast: 'equalize',
      depth: 60,
      zoomValues: false,
    });
    expect(state.stack[1]).toMatchObject({
      opacity: 0,
      visible: false,
      range: [26.1, 30.4],
      isolineColor: 'auto',
    });
    expect(state).toMatchObject({
      panelOpen: true,
      expandedUid: null,
      lastPresetId: 'tz-bio',
      seeded: false,
    });
    expect(state.depth).toBeUndefined();
  });

  it('reads user presets as the user saved them, without uids and never built in', () => {
    const presets = Array.from({ length: 31 }, (_, n) => ({
      id: `user-${n}`,
      name: `Trip ${n}`,
      builtIn: true,
      layers: [entry('x'), { layerId: 'ocean-sla', presentation: 'heatmap' }],
    }));
    presets.push({ ...presets[0], name: 'Duplicate' });
    presets.push({ id: 'no-layers', name: 'Broken' } as never);
    const state = readStoredState(wrapped({ userPresets: presets }));
    // No limit on the number of the user's own presets: none is dropped at load.
    expect(state.userPresets).toHaveLength(31);
    expect(state.userPresets[0]).toEqual({
      id: 'user-0',
      name: 'Trip 0',
      builtIn: false,
      layers: [{ layerId: 'ocean-temp-depth', presentation: 'color', visible: true, opacity: 1 }],
    });
  });
});

describe('the stack store', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    localStorage.clear();
    reloadOceanStackStore();
  });
  afterEach(() => vi.useRealTimers());

  const store = () => useOceanStackStore.getState();
  const uids = () => store().stack.map((i) => i.uid);

  it('writes 200 ms after the last change and at once on page hide', () => {
    store().addLayer(entry('a') as never);
    vi.advanceTimersByTime(WRITE_DELAY_MS - 1);
    store().addLayer(entry('b') as never);
    vi.advanceTimersByTime(WRITE_DELAY_MS - 1);
    expect(localStorage.getItem(OCEAN_STORAGE_KEY)).toBeNull();
    window.dispatchEvent(new Event('pagehide'));
    const saved = JSON.parse(localStorage.getItem(OCEAN_STORAGE_KEY)!);
    expect(saved.version).toBe(1);
    expect(saved.state.stack.map((i: { uid: string }) => i.uid)).toEqual(['a', 'b']);
    reloadOceanStackStore();
    expect(uids()).toEqual(['a', 'b']);
    expect(store().expandedUid).toBe('b');
  });

  it('moves, removes and collapses the way the panel expects', () => {
    for (const uid of ['a', 'b', 'c']) store().addLayer(entry(uid) as never);
    store().moveLayer('c', 1);
    expect(uids()).toEqual(['a', 'b', 'c']);
    store().moveLayer('a', 1);
    expect(uids()).toEqual(['b', 'a', 'c']);
    store().removeLayer('c');
    expect(store().expandedUid).toBeNull();
    store().setExpanded('a');
    store().setStack([entry('z') as never], 'tz-bio', 20);
    expect(store()).toMatchObject({ expandedUid: null, lastPresetId: 'tz-bio', depth: 20 });
    store().setStack([]);
    expect(store()).toMatchObject({ lastPresetId: 'tz-bio', depth: 20 });
  });

  it('saves, renames and deletes user presets', () => {
    store().addLayer(entry('a', { visible: true, opacity: 1 }) as never);
    store().setDepth(60);
    const preset = store().saveUserPreset('  Night trip  ');
    expect(preset).toMatchObject({ name: 'Night trip', builtIn: false, depth: 60 });
    expect(preset.layers[0]).not.toHaveProperty('uid');
    expect(store().lastPresetId).toBe(preset.id);
    store().renameUserPreset(preset.id, '   ');
    expect(store().userPresets[0].name).toBe('Night trip');
    store().deleteUserPreset(preset.id);
    expect(store()).toMatchObject({ userPresets: [], lastPresetId: undefined });
  });

  it('switches a layer with its automatic range carried over and its old results dropped', () => {
    const spec = testLayerSpec('ocean-temp-depth', { presentations: ['color', 'footprint'] });
    const layer = newInstance(spec, 'color', []);
    store().setStack([layer]);
    const stats = { count: 1, min: 26.1, max: 30.4, p2: 26.1, p50: 28, p98: 30.4 };
    useOceanRuntimeStore.getState().setAuto(layer.uid, [26.1, 30.4], stats);
    switchLayerPresentation(layer.uid, spec, 'footprint');
    expect(store().stack[0]).toMatchObject({
      uid: layer.uid,
      presentation: 'footprint',
      range: [26.1, 30.4],
    });
    expect(useOceanRuntimeStore.getState().autoRanges).toEqual({});
    expect(useOceanRuntimeStore.getState().stats).toEqual({});
  });
});

describe('instances', () => {
  const temp = testLayerSpec('ocean-temp-depth', {
    presentations: ['color', 'footprint', 'isoline', 'front'],
  });

  it('gives each new footprint the first colour not yet taken', () => {
    const first = newInstance(temp, 'footprint', []);
    const second = newInstance(temp, 'footprint', [first]);
    expect([first.footprintColor, second.footprintColor]).toEqual(['#ff8c1a', '#22d3ee']);
    expect(first.uid).not.toBe(second.uid);
    expect(first).toMatchObject({ rangeMode: 'manual', range: temp.defaultRange });
  });

  it.each([
    [
      'colour in auto mode with an automatic range',
      { presentation: 'color', rangeMode: 'auto', range: [20, 25] },
      [26.1, 30.4],
      [26.1, 30.4],
    ],
    [
      'colour in manual mode',
      { presentation: 'color', rangeMode: 'manual', range: [20, 25] },
      [26.1, 30.4],
      [20, 25],
    ],
    ['isoline keeps its stored range', { presentation: 'isoline', range: [1, 2] }, [26.1, 30.4], [1, 2]],
  ])('carries the range over when switching %s to footprint', (_name, from, auto, expected) => {
    const old = { uid: 'u1', layerId: temp.id, visible: false, paletteId: 'thermal', ...from } as never;
    const next = switchPresentation(old, temp, 'footprint', [old], auto as [number, number]);
    expect(next).toMatchObject({
      uid: 'u1',
      presentation: 'footprint',
      visible: false,
      paletteId: 'thermal',
      range: expected,
    });
  });

  it('draws lines dark only over a visible colour field of an available layer below them', () => {
    const line = (uid: string) => ({
      uid,
      layerId: 'ocean-sla',
      presentation: 'isoline',
      isolineColor: 'auto',
    });
    const stack = [
      line('under'),
      { uid: 'hidden', layerId: 'x', presentation: 'color', visible: false },
      line('overHidden'),
      { uid: 'field', layerId: 'x', presentation: 'color' },
      line('over'),
      { uid: 'p', layerId: 'ocean-currents', presentation: 'particles', arrowColor: '#ff0000' },
    ];
    const colours = resolveAutoColours(stack, ['x']).map((i) => i.isolineColor ?? i.arrowColor);
    expect(colours).toEqual(['#ffffff', undefined, '#ffffff', undefined, '#0b0b0b', '#ff0000']);
    expect(resolveAutoColours(stack, [])[4].isolineColor).toBe('#ffffff');
  });
});

describe('the runtime store', () => {
  const runtime = () => useOceanRuntimeStore.getState();
  const stats = { count: 1, min: 1, max: 2, p2: 1, p50: 1.5, p98: 2 };

  it('keeps per-uid results until the uid is cleared or pruned', () => {
    runtime().setAuto('a', [1, 2], stats);
    runtime().setFront('a', { threshold: 0.6, max: 1 }, stats);
    runtime().setError('a', { reason: 'no-data', layerId: 'ocean-sla' });
    runtime().setAuto('b', [3, 4], stats);
    runtime().setLoading('b', true);
    const before = runtime().loading;
    runtime().setLoading('b', true);
    expect(runtime().loading).toBe(before);
    runtime().clearUid('a');
    expect([runtime().autoRanges, runtime().fronts, runtime().errors]).toEqual([{ b: [3, 4] }, {}, {}]);
    runtime().setError('b', { reason: 'other', detail: 'failed' });
    runtime().prune(['c']);
    expect([runtime().autoRanges, runtime().stats, runtime().loading, runtime().errors]).toEqual([
      {},
      {},
      {},
      {},
    ]);
  });

  // An engine that goes takes what it told with it, but not what the panel set since:
  // its own statistics of the view for a manual scale.
  it('withdraws what an engine told, value by value', () => {
    useOceanRuntimeStore.setState(emptyRuntime());
    const told = noTellings();
    const range: [number, number] = [1, 2];
    const failure = { reason: 'link' } as const;
    runtime().setAuto('a', range, stats);
    told.autoRanges.set('a', range);
    told.stats.set('a', stats);
    runtime().setError('a', failure);
    told.errors.set('a', failure);
    runtime().setServed('a', '2025-06-01');
    told.served.set('a', '2025-06-01');
    runtime().setLoading('a', true);
    told.loading.set('a', true);
    const manualAuto: [number, number] = [3, 4];
    runtime().setAuto('m', manualAuto, stats);
    told.autoRanges.set('m', manualAuto);
    told.stats.set('m', stats);
    // The panel's statistics of the view replace the engine's for 'm'.
    const view = { ...stats, max: 9 };
    runtime().setStats('m', view);
    runtime().withdraw(told);
    const { autoRanges, stats: shown, errors, served, loading } = runtime();
    expect([autoRanges, shown, errors, served, loading]).toEqual([{}, { m: view }, {}, {}, {}]);
  });
});
