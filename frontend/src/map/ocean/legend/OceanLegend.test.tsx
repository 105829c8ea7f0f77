import { act, fireEvent, render } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import type { LayerInstance } from '../engine/types';
import type { ReadingTexts } from '../readingTexts';
import { testLayerSpec } from '../testing/layerSpec';
import type { OceanCatalog } from '../types';
import { OceanLegend } from './OceanLegend';

const spec = testLayerSpec('ocean-temp-depth', { unit: '°C', decimals: 1, scaleBounds: [-2, 40] });
const catalog: OceanCatalog = {
  layers: [spec],
  palettes: [
    {
      id: 'p',
      name: 'P',
      stops: [
        { t: 0, color: '#0000ff' },
        { t: 1, color: '#ff0000' },
      ],
    },
  ],
};
const s = new Proxy({}, { get: (_, key) => String(key) }) as ReadingTexts;

function legend(instance: LayerInstance, onPatch = vi.fn(), layer = spec) {
  const view = render(
    <OceanLegend
      instance={instance}
      spec={layer}
      catalog={catalog}
      lang="en"
      s={s}
      autoRange={[26, 30]}
      onPatch={onPatch}
    />,
  );
  return { ...view, onPatch };
}

describe('ocean legend', () => {
  it('switches an automatic scale to manual with its current range as soon as a handle is pressed', () => {
    const { container, onPatch, getByText } = legend({
      uid: 't',
      layerId: spec.id,
      presentation: 'color',
      rangeMode: 'auto',
    });
    expect(getByText('A').getAttribute('title')).toBe('legendAutoTip');
    fireEvent.pointerDown(container.querySelector('.sv-legend-handle-low')!, { button: 0, pointerId: 1 });
    expect(onPatch).toHaveBeenCalledWith({ rangeMode: 'manual', range: [26, 30] });
  });

  it('goes back to automatic from "M" and steps a handle with the arrow keys', () => {
    const { container, onPatch, getByText } = legend({
      uid: 't',
      layerId: spec.id,
      presentation: 'color',
      rangeMode: 'manual',
      range: [22, 26],
    });
    fireEvent.click(getByText('M'));
    expect(onPatch).toHaveBeenLastCalledWith({ rangeMode: 'auto' });
    fireEvent.keyDown(container.querySelector('.sv-legend-handle-high')!, { key: 'ArrowRight' });
    const [lo, hi] = onPatch.mock.lastCall![0].range;
    expect(lo).toBe(22);
    expect(hi).toBeGreaterThan(26);
  });

  it('takes a typed limit, in the display unit, clamped to the scale', () => {
    const { container, onPatch } = legend({
      uid: 't',
      layerId: spec.id,
      presentation: 'color',
      rangeMode: 'manual',
      range: [22, 26],
    });
    fireEvent.doubleClick(container.querySelector('.sv-legend-limit-high')!);
    const input = container.querySelector('input')!;
    expect(input.value).toBe('26.0');
    act(() => {
      fireEvent.change(input, { target: { value: '55' } });
      fireEvent.keyDown(input, { key: 'Enter' });
    });
    expect(onPatch).toHaveBeenLastCalledWith({ rangeMode: 'manual', range: [22, 40] });
  });

  const manual = (layer: typeof spec, range: [number, number]): LayerInstance => ({
    uid: 't',
    layerId: layer.id,
    presentation: 'color',
    rangeMode: 'manual',
    range,
  });
  const typeLimit = (container: HTMLElement, end: 'low' | 'high', text?: string) => {
    fireEvent.doubleClick(container.querySelector(`.sv-legend-limit-${end}`)!);
    const input = container.querySelector('input')!;
    const written = input.value;
    act(() => {
      if (text !== undefined) fireEvent.change(input, { target: { value: text } });
      fireEvent.keyDown(input, { key: 'Enter' });
    });
    return written;
  };

  it('reads back the exponents it writes for small limits', () => {
    const chlorophyll = testLayerSpec('ocean-chlorophyll', { decimals: 2, scaleBounds: [0.0001, 100] });
    const { container, onPatch } = legend(manual(chlorophyll, [0.005, 2]), vi.fn(), chlorophyll);
    expect(typeLimit(container, 'low')).toBe('5.00e-3');
    expect(onPatch).toHaveBeenLastCalledWith({ rangeMode: 'manual', range: [0.005, 2] });
    typeLimit(container, 'low', '6,5e-3');
    expect(onPatch).toHaveBeenLastCalledWith({ rangeMode: 'manual', range: [0.0065, 2] });
  });

  it('asks what a depth limit such as 1.500 means, and takes either writing it offers', () => {
    const depth = testLayerSpec('ocean-depth', { unit: 'm', decimals: 0, scaleBounds: [0, 6000] });
    const { container, onPatch, getByRole } = legend(manual(depth, [0, 4000]), vi.fn(), depth);
    typeLimit(container, 'high', '1.500');
    expect(onPatch).not.toHaveBeenCalled();
    const input = container.querySelector('input')!;
    expect(input.getAttribute('aria-describedby')).toBe(getByRole('alert').id);
    act(() => {
      fireEvent.change(input, { target: { value: '1500' } });
      fireEvent.keyDown(input, { key: 'Enter' });
    });
    expect(onPatch).toHaveBeenLastCalledWith({ rangeMode: 'manual', range: [0, 1500] });
    expect(container.querySelector('[role=alert]')).toBeNull();
    typeLimit(container, 'high', '18.288');
    expect(onPatch).toHaveBeenLastCalledWith({ rangeMode: 'manual', range: [0, 18.288] });
  });
});
