import { beforeEach, describe, expect, it } from 'vitest';
import { parseStoredPresets, PRESETS_STORAGE_KEY } from './presetStorage';

const preset = (id: string, extra: Record<string, unknown> = {}) => ({
  id,
  name: `Preset ${id}`,
  savedAt: 5,
  ocean: { layers: [] },
  species: [],
  weather: [],
  ...extra,
});
const stored = (value: unknown) => JSON.stringify(value);

describe('reading stored workspace presets', () => {
  it.each<[string, string | null, number, boolean]>([
    ['nothing stored', null, 0, false],
    ['unparsable text', '{"version":1,', 0, false],
    ['version 2', stored({ version: 2, presets: [preset('a')], chosen: true }), 0, false],
    ['a list, not an object', stored([preset('a')]), 0, false],
    ['chosen only when true', stored({ version: 1, presets: [preset('a')], chosen: 'yes' }), 1, false],
  ])('%s', (_name, text, count, chosen) => {
    const state = parseStoredPresets(text);
    expect(state.presets).toHaveLength(count);
    expect(state.chosen).toBe(chosen);
  });

  it('keeps the last 30, the first of a repeated id, and drops blank names', () => {
    const presets = Array.from({ length: 31 }, (_, i) => preset(`p${i}`));
    expect(parseStoredPresets(stored({ version: 1, presets })).presets.map((p) => p.id)).toEqual(
      presets.slice(1).map((p) => p.id),
    );
    const twice = parseStoredPresets(
      stored({
        version: 1,
        presets: [
          preset('a', { name: 'first' }),
          preset('a', { name: 'second' }),
          preset('b', { name: '   ' }),
        ],
      }),
    );
    expect(twice.presets.map((p) => p.name)).toEqual(['first']);
  });

  it('cuts a 70-character name to 60 and checks ids, lists and the current reference', () => {
    const [p] = parseStoredPresets(
      stored({
        version: 1,
        presets: [
          preset('wsu-1', {
            name: 'ả'.repeat(70),
            savedAt: 'yesterday',
            species: ['muc', 'muc', 'bad id', 7],
            weather: Array.from({ length: 14 }, (_, i) => `w${i}`),
          }),
        ],
        current: { kind: 'ocean', id: 'tz-default' },
      }),
    ).presets;
    expect([...p.name]).toHaveLength(60);
    expect(p.savedAt).toBe(0);
    expect(p.species).toEqual(['muc']);
    expect(p.weather).toHaveLength(12);
    expect(
      parseStoredPresets(stored({ version: 1, presets: [], current: { kind: 'other', id: 'x' } })).current,
    ).toBe(undefined);
  });

  it('reads each stored layer on its own', () => {
    const layers = [
      {
        uid: 'u1',
        layerId: 'ocean-sst',
        presentation: 'color',
        opacity: 3,
        range: [1, 'x'],
        depth: null,
        visible: 0,
      },
      { layerId: 'ocean-sst', presentation: 'heatmap' },
      { layerId: 'bad id', presentation: 'color' },
      {
        layerId: 'ocean-currents',
        presentation: 'arrow',
        opacity: -1,
        visible: false,
        density: 4,
        range: [0, 2],
      },
    ];
    const [p] = parseStoredPresets(
      stored({ version: 1, presets: [preset('a', { ocean: { layers, depth: 60 } })] }),
    ).presets;
    expect(p.ocean).toEqual({
      depth: 60,
      layers: [
        { layerId: 'ocean-sst', presentation: 'color', opacity: 1, visible: true },
        {
          layerId: 'ocean-currents',
          presentation: 'arrow',
          opacity: 0,
          visible: false,
          density: 4,
          range: [0, 2],
        },
      ],
    });
  });

  it('keeps a layout only when every member is valid', () => {
    const ui = {
      left: 'icons',
      right: 'open',
      rightTab: 'ai',
      density: 'compact',
      speciesBar: true,
      timeBar: false,
      tray: true,
    };
    const read = (value: unknown) =>
      parseStoredPresets(stored({ version: 1, presets: [preset('a', { ui: value })] })).presets[0].ui;
    expect(read(ui)).toEqual({ ...ui, pinned: false });
    expect(read({ ...ui, left: 'wide' })).toBeUndefined();
    expect(read({ ...ui, tray: 'on' })).toBeUndefined();
  });
});

describe('the preset store', () => {
  beforeEach(() => window.localStorage.clear());

  it('stores a saved preset, makes it current, and forgets current when it is deleted', async () => {
    const { addPreset, deletePreset, useWorkspacePresets } = await import('./presetStore');
    const saved = addPreset({ name: '  Đêm mực  ', ocean: { layers: [] }, species: ['muc'], weather: [] });
    expect(saved.id).toMatch(/^wsu-[0-9a-z]+$/);
    expect(saved.name).toBe('Đêm mực');
    expect(useWorkspacePresets.getState()).toMatchObject({
      current: { kind: 'workspace', id: saved.id },
      chosen: true,
    });
    const written = parseStoredPresets(window.localStorage.getItem(PRESETS_STORAGE_KEY));
    expect(written.presets.map((p) => p.name)).toEqual(['Đêm mực']);
    deletePreset(saved.id);
    expect(useWorkspacePresets.getState().current).toBeUndefined();
    expect(parseStoredPresets(window.localStorage.getItem(PRESETS_STORAGE_KEY)).presets).toEqual([]);
  });
});
