import { describe, expect, it, vi } from 'vitest';

import type { LayerInstance } from '../engine/types';
import type { OceanReference } from '../stack/runtimeStore';
import { testLayerSpec } from '../testing/layerSpec';
import { AutoFilter, widenedRange, type AutoFilterTexts, type Notices } from './autoFilterRun';

const TEXTS: AutoFilterTexts = {
  autoFilterNoLayers: 'no layers',
  autoFilterRunning: 'running',
  autoFilterNoData: 'no data',
  autoFilterApplied: 'applied {km} km',
  autoFilterUndoHint: 'undo hint',
  autoFilterFailed: 'failed: {message}',
  autoFilterUndone: 'undone',
};

const VI_TEXTS: AutoFilterTexts = {
  autoFilterNoLayers: 'không có lớp',
  autoFilterRunning: 'đang lọc',
  autoFilterNoData: 'không có số liệu',
  autoFilterApplied: 'đã lọc {km} km',
  autoFilterUndoHint: 'gợi ý hoàn tác',
  autoFilterFailed: 'lỗi: {message}',
  autoFilterUndone: 'đã hoàn tác',
};

type NoticeOptions = Parameters<Notices['open']>[0];

const specs = new Map([
  ['ocean-temp-depth', testLayerSpec('ocean-temp-depth', { unit: '°C', decimals: 1, scaleBounds: [-2, 40] })],
  ['ocean-chlorophyll', testLayerSpec('ocean-chlorophyll', { transfer: 'log10', scaleBounds: [0.01, 100] })],
]);

function setup(answers: Record<string, [number, number]>[]) {
  let stack: LayerInstance[] = [
    { uid: 't', layerId: 'ocean-temp-depth', presentation: 'color', rangeMode: 'auto', range: [20, 30] },
    { uid: 'c', layerId: 'ocean-chlorophyll', presentation: 'footprint', range: [0.1, 1] },
    { uid: 'a', layerId: 'ocean-temp-depth', presentation: 'arrow' },
  ];
  let reference: OceanReference | null = null;
  // What each notice says, read in English as it opens; `raw` keeps the words to read again.
  const raw: NoticeOptions[] = [];
  const notices = {
    open: vi.fn(),
    destroy: vi.fn(),
  };
  const words = {
    open: (options: NoticeOptions) => {
      raw.push(options);
      const { content, description, ...rest } = options;
      notices.open({
        ...rest,
        content: content('en'),
        ...(description ? { description: description('en') } : {}),
      });
    },
    destroy: notices.destroy,
  };
  const engine = {
    autoFilter: vi.fn(async () => answers.shift() ?? {}),
    showReference: vi.fn(),
  };
  const filter = new AutoFilter({
    engine,
    stack: () => stack,
    specs: () => specs,
    updateLayers: (patches) => {
      stack = stack.map((i) => (patches[i.uid] ? { ...i, ...patches[i.uid] } : i));
    },
    reference: () => reference,
    setReference: (r) => {
      reference = r;
    },
    notices: words,
    texts: (language) => (language === 'en' ? TEXTS : VI_TEXTS),
  });
  return { filter, engine, notices, raw, stack: () => stack, reference: () => reference };
}

describe('auto-filter', () => {
  it('narrows colour and footprint layers, twice in a row, and undo brings back the scales from before the first', async () => {
    const run = setup([
      { t: [26, 28], c: [0.2, 0.5] },
      { t: [27, 27.5], c: [0.3, 0.31] },
    ]);
    const before = run.stack().map((i) => ({ ...i }));
    await run.filter.run({ lng: 108, lat: 12 }, 10);
    expect(run.stack()[0]).toMatchObject({ rangeMode: 'manual', range: [26, 28], hideOutOfRange: true });
    expect(run.stack()[1]).toMatchObject({ rangeMode: 'manual', range: [0.2, 0.5] });
    expect(run.stack()[1].hideOutOfRange).toBeUndefined();
    expect(run.engine.showReference).toHaveBeenLastCalledWith({ lng: 108, lat: 12 }, 10);
    expect(run.notices.open).toHaveBeenLastCalledWith(
      expect.objectContaining({ type: 'success', content: 'applied 10 km', duration: 8 }),
    );
    expect(run.notices.open.mock.lastCall![0].description).toContain('SST: 26.0–28.0 °C');

    await run.filter.run({ lng: 109, lat: 13 }, 25);
    // A chlorophyll range narrower than 0.02 on the logarithm is widened around its middle.
    const narrowed = run.stack()[1].range!;
    expect(Math.log10(narrowed[1]) - Math.log10(narrowed[0])).toBeCloseTo(0.02, 9);
    expect(run.filter.canUndo()).toBe(true);

    run.filter.undo();
    expect(run.stack()).toEqual(before);
    expect(run.reference()).toBeNull();
    expect(run.engine.showReference).toHaveBeenLastCalledWith(null);
    expect(run.notices.open).toHaveBeenLastCalledWith({ type: 'success', content: 'undone' });
  });

  it('words every notice in the language it is read in, so one on screen follows a switch', async () => {
    const run = setup([{ t: [26, 28] }]);
    await run.filter.run({ lng: 108, lat: 12 }, 10);
    const [running, applied] = run.raw;
    expect(running.content('vi')).toBe('đang lọc');
    expect(applied.content('vi')).toBe('đã lọc 10 km');
    expect(applied.description!('vi')).toBe('SST: 26.0–28.0 °C\ngợi ý hoàn tác');
    run.filter.undo();
    expect(run.raw.at(-1)!.content('vi')).toBe('đã hoàn tác');

    const failing = setup([]);
    failing.engine.autoFilter.mockRejectedValueOnce(new Error('503 Service Unavailable'));
    await failing.filter.run({ lng: 1, lat: 1 }, 5);
    // The server's words stay as they came inside the page's own.
    expect(failing.raw.at(-1)!.content('vi')).toBe('lỗi: 503 Service Unavailable');
  });

  it('keeps the saved scales when only the circle is cleared', async () => {
    const run = setup([{ t: [26, 28] }]);
    await run.filter.run({ lng: 108, lat: 12 }, 5);
    run.filter.clear();
    expect(run.reference()).toMatchObject({ lng: null, lat: null });
    expect(run.filter.canUndo()).toBe(true);
    run.filter.undo();
    expect(run.stack()[0]).toMatchObject({ rangeMode: 'auto', range: [20, 30] });
  });

  it('warns without candidates or without data, and reports a failure with its message', async () => {
    const none = setup([]);
    none.stack().forEach((i) => (i.visible = false));
    await none.filter.run({ lng: 1, lat: 1 }, 5);
    expect(none.engine.autoFilter).not.toHaveBeenCalled();
    expect(none.notices.open).toHaveBeenCalledWith({ type: 'warning', content: 'no layers' });

    const empty = setup([{}]);
    await empty.filter.run({ lng: 1, lat: 1 }, 5);
    expect(empty.notices.open).toHaveBeenLastCalledWith({ type: 'warning', content: 'no data', duration: 4 });
    expect(empty.reference()).toBeNull();

    const failing = setup([]);
    failing.engine.autoFilter.mockRejectedValueOnce(new Error('503 Service Unavailable'));
    await failing.filter.run({ lng: 1, lat: 1 }, 5);
    expect(failing.notices.open).toHaveBeenLastCalledWith({
      type: 'error',
      content: 'failed: 503 Service Unavailable',
      duration: 6,
    });
  });

  it('lets a newer run or an undo void an older answer', async () => {
    const run = setup([]);
    let release!: (r: Record<string, [number, number]>) => void;
    run.engine.autoFilter.mockImplementationOnce(() => new Promise((resolve) => (release = resolve)));
    const pending = run.filter.run({ lng: 1, lat: 1 }, 5);
    run.filter.undo();
    release({ t: [1, 2] });
    await pending;
    expect(run.stack()[0].range).toEqual([20, 30]);
  });

  it('widens a too narrow linear range to twice the last decimal, inside the scale', () => {
    const [lo, hi] = widenedRange(specs.get('ocean-temp-depth')!, [25, 25.1]);
    expect(lo).toBeCloseTo(24.95, 9);
    expect(hi).toBeCloseTo(25.15, 9);
    expect(widenedRange(specs.get('ocean-temp-depth')!, [39.99, 40])[1]).toBe(40);
  });
});
