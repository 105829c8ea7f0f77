// The settings of a stack row and the add-layer dialog, inside a panel context.
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { notify } from '../../../ui/notify';
import { AddLayerDialog } from '../addLayer/AddLayerDialog';
import { openAddLayerDialog } from '../addLayer/addLayerEvent';
import type { LayerInstance } from '../engine/types';
import { OceanContext, type OceanPanelContext } from '../panel/context';
import { useOceanRuntimeStore } from '../stack/runtimeStore';
import { reloadOceanStackStore, useOceanStackStore } from '../stack/stackStore';
import { OCEAN_EN } from '../texts/en';
import { testLayerSpec } from '../testing/layerSpec';
import type { OceanCatalog, OceanLayerSpec } from '../types';
import { chooseOption } from '../../../ui/testing/choose';
import { LayerSettings } from './LayerSettings';
import { RowSummary } from './RowSummary';
import { relativePatch } from './settingsRules';

const s = OCEAN_EN;
const temperature = testLayerSpec('ocean-temp-depth', {
  label: { en: 'Sea temperature' },
  unit: '°C',
  decimals: 1,
  scaleBounds: [-2, 36],
  defaultRange: [20, 32],
  defaultPalette: 'thermal',
  presentations: ['color', 'footprint', 'isoline', 'front'],
});
const chlorophyll = testLayerSpec('ocean-chlorophyll', {
  group: 'biology',
  presentations: ['color', 'isoline'],
});
const catalog: OceanCatalog = {
  layers: [temperature, chlorophyll],
  palettes: ['thermal', 'tz-diverging', 'viridis'].map((id) => ({
    id,
    name: id,
    stops: [
      { t: 0, color: '#000000' },
      { t: 1, color: '#ffffff' },
    ],
  })),
};
const context: OceanPanelContext = {
  catalog,
  specs: Object.fromEntries(catalog.layers.map((l) => [l.id, l])),
  engine: null,
  map: null,
  lang: 'en',
  s,
  msg: notify,
  time: undefined,
  today: '2025-06-01',
  fetchViewStats: () => Promise.reject(new Error('none')),
};
const inPanel = (children: ReactNode) =>
  render(<OceanContext.Provider value={context}>{children}</OceanContext.Provider>);

const colour = (extra: Partial<LayerInstance> = {}): LayerInstance => ({
  uid: 'u',
  layerId: 'ocean-temp-depth',
  presentation: 'color',
  visible: true,
  opacity: 1,
  paletteId: 'thermal',
  rangeMode: 'manual',
  range: [24, 30],
  discrete: true,
  steps: 12,
  ...extra,
});
const stored = () => useOceanStackStore.getState().stack[0];

function showSettings(instance: LayerInstance, spec = temperature) {
  useOceanStackStore.getState().setStack([instance]);
  const view = inPanel(<Settings spec={spec} />);
  return view;
}
function Settings({ spec }: { spec: OceanLayerSpec }) {
  const instance = useOceanStackStore((st) => st.stack[0]);
  return <LayerSettings instance={instance} spec={spec} />;
}

beforeEach(() => {
  localStorage.clear();
  reloadOceanStackStore();
  useOceanRuntimeStore.setState({ autoRanges: {}, stats: {} });
});
afterEach(cleanup);

describe('presentation', () => {
  it('is a radio group of named pictures; the arrows choose the next the layer offers', () => {
    showSettings(colour());
    const group = screen.getByRole('radiogroup', { name: s.presentationLabel });
    const names = within(group)
      .getAllByRole('radio')
      .map((radio) => radio.getAttribute('aria-label'));
    expect(names).toEqual([s.presColor, s.presFootprint, s.presIsoline, s.presFront]);
    fireEvent.keyDown(within(group).getByRole('radio', { name: s.presColor }), { key: 'ArrowRight' });
    expect(stored().presentation).toBe('footprint');
    expect(within(group).getByRole('radio', { name: s.presFootprint }).getAttribute('aria-checked')).toBe(
      'true',
    );
  });
});

describe('relative to surroundings', () => {
  it.each([
    ['on from the default palette', colour(), true, { centerOn: 'median', paletteId: 'tz-diverging' }],
    [
      'off from the diverging palette',
      colour({ paletteId: 'tz-diverging', centerOn: 'median' }),
      false,
      { centerOn: undefined, paletteId: 'thermal' },
    ],
    [
      'off after the user picked a palette',
      colour({ paletteId: 'viridis', centerOn: 'median' }),
      false,
      { centerOn: undefined },
    ],
  ])('%s', (_name, instance, on, patch) => {
    expect(relativePatch(instance, temperature, on)).toEqual(patch);
  });

  it('swaps the palette with the switch and restores it', () => {
    showSettings(colour({ rangeMode: 'auto' }));
    const toggle = screen.getByRole('switch', { name: s.relative });
    fireEvent.click(toggle);
    expect(stored()).toMatchObject({ centerOn: 'median', paletteId: 'tz-diverging' });
    fireEvent.click(toggle);
    expect(stored().paletteId).toBe('thermal');
    expect(stored().centerOn).toBeUndefined();
  });
});

describe('the range editor', () => {
  const field = (name: string) => screen.getByRole('textbox', { name }) as HTMLInputElement;
  const type = (name: string, text: string) => {
    fireEvent.change(field(name), { target: { value: text } });
    fireEvent.keyDown(field(name), { key: 'Enter' });
  };

  it('reads a comma as the decimal mark and leaves the range alone for a non-number', () => {
    showSettings(colour());
    type(s.min, '27,5');
    expect(stored().range).toEqual([27.5, 30]);
    type(s.min, 'abc');
    expect(stored().range).toEqual([27.5, 30]);
    expect(field(s.min).value).toBe('27.5');
  });

  // The fields read back what they were written in, and ask about a text such as "1.500"
  // where 1.5 m and 1500 m both lie on the layer's scale.
  it('takes a small limit as written, in exponents too, and asks what 1.500 m of depth means', () => {
    const small = testLayerSpec('ocean-chlorophyll', { decimals: 2, scaleBounds: [0.0001, 100] });
    showSettings(colour({ layerId: small.id, range: [0.005, 2] }), small);
    expect(field(s.min).value).toBe('5.00e-3');
    type(s.max, '3');
    expect(stored().range).toEqual([0.005, 3]);
    type(s.min, '6,5e-3');
    expect(stored().range).toEqual([0.0065, 3]);
    cleanup();

    const depth = testLayerSpec('ocean-depth', { unit: 'm', decimals: 0, scaleBounds: [0, 6000] });
    showSettings(colour({ layerId: depth.id, range: [0, 4000] }), depth);
    type(s.max, '1.500');
    expect(stored().range).toEqual([0, 4000]);
    expect(field(s.max).getAttribute('aria-describedby')).toBe(screen.getByRole('alert').id);
    type(s.max, '1,5000');
    expect(stored().range).toEqual([0, 1.5]);
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('switches an automatic scale to manual on an edit and widens an empty range', () => {
    showSettings(colour({ rangeMode: 'auto' }));
    type(s.max, '24');
    expect(stored().rangeMode).toBe('manual');
    expect(stored().range![0]).toBe(24);
    expect(stored().range![1]).toBeGreaterThan(24);
  });

  it.each([
    ['40', 24],
    ['2', 6],
    ['13,6', 14],
    ['x', 12],
  ])('takes %s steps as %d', (text, steps) => {
    showSettings(colour());
    const input = screen.getByRole('textbox', { name: s.steps });
    fireEvent.change(input, { target: { value: text } });
    fireEvent.blur(input);
    expect(stored().steps).toBe(steps);
  });
});

describe('the sliders and the depth select', () => {
  // The primitive moves the thumb that has the focus.
  const press = (name: string, key: string) => {
    const thumb = screen.getByRole('slider', { name });
    act(() => thumb.focus());
    fireEvent.keyDown(thumb, { key });
  };

  it.each([
    // The end that did not move keeps its value off the slider's steps.
    ['the low end', s.min, 'ArrowRight', [24.1, 30.07]],
    ['the high end', s.max, 'ArrowLeft', [24, 30]],
  ])('moves %s of the range editor by a step and leaves the other end', (_, name, key, range) => {
    showSettings(colour({ range: [24, 30.07] }));
    press(name, key);
    expect(stored()).toMatchObject({ range, rangeMode: 'manual' });
  });

  it('moves one end of the compact bar, switching an automatic scale to manual', () => {
    useOceanStackStore.getState().setStack([colour({ rangeMode: 'auto', range: undefined })]);
    useOceanRuntimeStore.setState({ autoRanges: { u: [24, 30.07] } });
    function Summary() {
      const instance = useOceanStackStore((st) => st.stack[0]);
      return <RowSummary instance={instance} spec={temperature} presentation={s.presColor} />;
    }
    inPanel(<Summary />);
    press(s.min, 'PageUp');
    expect(stored().rangeMode).toBe('manual');
    expect(stored().range![0]).toBeGreaterThan(24);
    expect(stored().range![1]).toBe(30.07);
  });

  it.each<[string, string, string, [number, number], [number, number]]>([
    ['widens a narrow range at its high end', s.max, 'ArrowRight', [27, 27.1], [27, 27.2]],
    ['widens a narrow range at its low end', s.min, 'ArrowLeft', [27, 27.1], [26.9, 27.1]],
    ['moves the high end of a wider range by one shown unit', s.max, 'ArrowLeft', [22, 30], [22, 29.9]],
    ['never moves the low end onto the high one', s.min, 'ArrowRight', [27, 27.1], [27, 27.1]],
    ['never moves the low end past a high end on its step', s.min, 'ArrowRight', [27, 27.01], [27, 27.01]],
    ['never moves the high end onto the low one', s.max, 'ArrowLeft', [27, 27.1], [27, 27.1]],
  ])('compact bar: %s with the arrow keys', (_, name, key, from, to) => {
    useOceanStackStore.getState().setStack([colour({ range: from })]);
    // The data on screen spreads the bar over 20…32 °C, so 0.1 °C is seven of its steps.
    useOceanRuntimeStore.setState({
      stats: {
        u: { count: 10, min: 19, max: 33, p2: 20, p50: 27, p98: 32, histogram: { edges: [], counts: [] } },
      },
    });
    function Summary() {
      const instance = useOceanStackStore((st) => st.stack[0]);
      return <RowSummary instance={instance} spec={temperature} presentation={s.presColor} />;
    }
    inPanel(<Summary />);
    press(name, key);
    expect(stored().range).toEqual(to);
  });

  it.each([
    ['End', 1],
    ['Home', 0.05],
    ['ArrowLeft', 0.95],
  ])('sets the opacity with %s to %d', (key, opacity) => {
    showSettings(colour());
    press(s.opacity, key);
    expect(stored().opacity).toBe(opacity);
  });

  it('gives the layer its own depth and lets it follow the shared one again', () => {
    showSettings(colour(), { ...temperature, depths: [0.5, 60] });
    const select = screen.getByRole('combobox', { name: s.layerDepth });
    expect(select.textContent).toBe(`${s.depthFollowShared} · 0.5 m`);
    chooseOption(select, '60.0 m');
    expect(stored().depth).toBe(60);
    expect(screen.getByText(s.depthOwnHint)).toBeTruthy();
    chooseOption(select, new RegExp(s.depthFollowShared));
    expect(stored().depth).toBeUndefined();
  });
});

describe('the add-layer dialog', () => {
  it('marks a layer added only for the presentation chosen in step 1 and adds on top', () => {
    vi.spyOn(notify, 'success').mockImplementation(() => 0);
    useOceanStackStore.getState().setStack([colour({ presentation: 'isoline' })]);
    inPanel(<AddLayerDialog />);
    act(openAddLayerDialog);
    const dialog = screen.getByRole('dialog', { name: s.addLayer });
    fireEvent.click(within(dialog).getByRole('button', { name: new RegExp(s.presColor) }));
    const card = dialog.querySelector('[data-layer="ocean-temp-depth"]') as HTMLElement;
    expect(within(card).queryByText(s.alreadyInStack)).toBeNull();
    fireEvent.click(within(dialog).getByRole('button', { name: s.back }));
    fireEvent.click(within(dialog).getByRole('button', { name: new RegExp(s.presIsoline) }));
    expect(
      within(dialog.querySelector('[data-layer="ocean-temp-depth"]') as HTMLElement).getByText(
        s.alreadyInStack,
      ),
    ).toBeTruthy();
    fireEvent.click(dialog.querySelector('[data-layer="ocean-chlorophyll"]') as HTMLElement);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(useOceanStackStore.getState().stack.at(-1)).toMatchObject({
      layerId: 'ocean-chlorophyll',
      presentation: 'isoline',
    });
    expect(useOceanStackStore.getState().expandedUid).toBe(useOceanStackStore.getState().stack.at(-1)!.uid);
  });

  it('disables the ready-made mid-water card without temperature levels', () => {
    inPanel(<AddLayerDialog />);
    act(openAddLayerDialog);
    const ready = screen.getByRole('button', { name: /SWT 60 m/ }) as HTMLButtonElement;
    expect(ready.disabled).toBe(true);
    expect(ready.textContent).toContain(s.depthUnavailable);
  });
});
