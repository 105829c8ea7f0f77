import { act, cleanup, render } from '@testing-library/react';
import type { Map as MapLibreMap } from 'maplibre-gl';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { FISHERS_ZONE, inTimeZone } from '../../testing/timeZone';
import type { SampleAnswer } from '../engine/oceanEngine';
import type { LayerInstance } from '../engine/types';
import { testLayerSpec } from '../testing/layerSpec';
import { OCEAN_EN } from '../texts/en';
import type { OceanCatalog } from '../types';
import { CursorReadout } from './CursorReadout';
import { useCursorSampleStore } from './cursorSampleStore';
import { type LngLat, SAMPLE_INTERVAL_MS } from './cursorSampler';

inTimeZone(FISHERS_ZONE);

const temperature = testLayerSpec('ocean-temp-depth', { unit: '°C', decimals: 1 });
const currents = testLayerSpec('ocean-currents', { unit: 'm/s', vector: true });
const catalog: OceanCatalog = { layers: [temperature, currents], palettes: [] };
const specs = new Map(catalog.layers.map((l) => [l.id, l]));
const stack: LayerInstance[] = [
  { uid: 'sst', layerId: temperature.id, presentation: 'isoline' },
  { uid: 'cur', layerId: currents.id, presentation: 'arrow' },
];

// A sample answer at `at`: temperature and current speed with the days they are for.
function answerAt(
  at: LngLat,
  {
    sst = 28,
    time = null as string | null,
    sstDay = null as string | null,
    curDay = null as string | null,
  } = {},
): SampleAnswer {
  const sstValue = { value: sst, unit: '°C', date: sstDay, depth: null };
  const curValue = { value: 0.5, unit: 'm/s', date: curDay, depth: null, speed: 0.5, direction: 90 };
  return {
    lat: at.lat,
    lon: at.lng,
    time,
    depth: null,
    values: { [temperature.id]: sstValue, [currents.id]: curValue },
    entries: { sst: sstValue, cur: curValue },
  };
}

// The chart's mouse events, and samples that answer only when the test says so.
function setup(day?: string) {
  const listeners = new Map<string, (event: unknown) => void>();
  const map = {
    on: (type: string, listener: (event: unknown) => void) => listeners.set(type, listener),
    off: (type: string) => listeners.delete(type),
  } as unknown as MapLibreMap;
  const pending: { at: LngLat; resolve(answer: SampleAnswer): void; reject(error: Error): void }[] = [];
  const engine = {
    sampleAt: (at: LngLat) =>
      new Promise<SampleAnswer>((resolve, reject) => pending.push({ at, resolve, reject })),
  };
  const view = render(
    <CursorReadout
      map={map}
      engine={engine}
      stack={stack}
      specs={specs}
      catalog={catalog}
      lang="en"
      s={OCEAN_EN}
      day={day}
      autoRanges={{}}
    />,
  );
  const text = (selector: string) =>
    [...view.container.querySelectorAll(selector)].map((node) => node.textContent);
  return {
    async move(at: LngLat) {
      await act(async () => {
        listeners.get('mousemove')?.({ lngLat: at });
        await vi.advanceTimersByTimeAsync(SAMPLE_INTERVAL_MS);
      });
      return pending[pending.length - 1];
    },
    async settle(finish: () => void) {
      await act(async () => finish());
    },
    values: () => text('.sv-cursor-value'),
    footer: () => view.container.querySelector('.sv-cursor-footer')?.textContent ?? null,
    day: () => {
      const node = view.container.querySelector<HTMLElement>('.sv-cursor-footer .sv-cursor-day');
      return node && { day: node.dataset.day, other: node.classList.contains('is-other-day') };
    },
    rowDays: () =>
      [...view.container.querySelectorAll<HTMLElement>('.sv-cursor-row')].map(
        (row) => row.querySelector<HTMLElement>('.sv-cursor-row-day')?.dataset.day ?? null,
      ),
  };
}

const HERE = { lng: 110, lat: 9 };
const THERE = { lng: 110.5, lat: 9.25 };
// Rows top first: currents, then temperature.
const HERE_VALUES = ['1.0 kn · 90°', '28.0 °C'];

// Only the sampler's wait and the clock are faked: React's scheduler keeps its real timers.
beforeEach(() => vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] }));
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  useCursorSampleStore.setState(useCursorSampleStore.getInitialState());
});

describe('cursor readout under a new position', () => {
  it('waits with "…" while the new place is asked, never showing the last place there', async () => {
    const readout = setup('2025-12-17');
    const first = await readout.move(HERE);
    await readout.settle(() => first.resolve(answerAt(HERE, { time: '2025-12-17' })));
    expect(readout.values()).toEqual(HERE_VALUES);

    // The link hangs: the answer for the new place does not come.
    const second = await readout.move(THERE);
    expect(second.at).toEqual(THERE);
    expect(readout.values()).toEqual(['…', '…']);
    expect(readout.footer()).toBeNull();

    await readout.settle(() => second.resolve(answerAt(THERE, { sst: 26, time: '2025-12-17' })));
    expect(readout.values()).toEqual(['1.0 kn · 90°', '26.0 °C']);
    expect(readout.footer()).toBe('Wed, Dec 17');

    // Back over the first place: its answer is gone, so it is asked again.
    await readout.move(HERE);
    expect(readout.values()).toEqual(['…', '…']);
  });

  it('keeps the last answer when the new place fails, and says where those values are', async () => {
    const readout = setup('2025-12-17');
    const first = await readout.move(HERE);
    await readout.settle(() => first.resolve(answerAt(HERE, { time: '2025-12-17' })));
    const second = await readout.move(THERE);
    await readout.settle(() => second.reject(new Error('engine gone')));
    expect(readout.values()).toEqual(HERE_VALUES);
    expect(readout.footer()).toBe('Values at 9°00.00′N 110°00.00′E · Wed, Dec 17');

    // The kept answer goes no further: the next place waits for its own.
    await readout.move({ lng: 111, lat: 9 });
    expect(readout.values()).toEqual(['…', '…']);
  });
});

describe('cursor readout footer', () => {
  // The map shows Thursday 18 December and the answer was asked for it.
  it.each([
    // Offline, the values come from the stored day nearest the one asked.
    {
      case: 'offline values of the day before',
      sstDay: '2025-12-17',
      curDay: '2025-12-17',
      day: '2025-12-17',
      other: true,
      rowDays: [null, null],
    },
    // A value of another day than the footer's names its own.
    {
      case: 'values of two days',
      sstDay: '2025-12-18',
      curDay: '2025-12-15',
      day: '2025-12-18',
      other: false,
      rowDays: ['2025-12-15', null],
    },
    // Without days on the values, the day asked.
    {
      case: 'values without a day',
      sstDay: null,
      curDay: null,
      day: '2025-12-18',
      other: false,
      rowDays: [null, null],
    },
  ])('names the day of the values shown: $case', async ({ sstDay, curDay, day, other, rowDays }) => {
    vi.setSystemTime(new Date('2025-12-18T03:00:00Z'));
    const readout = setup('2025-12-18');
    const sample = await readout.move(HERE);
    await readout.settle(() => sample.resolve(answerAt(HERE, { time: '2025-12-18', sstDay, curDay })));
    expect(readout.day()).toEqual({ day, other });
    expect(readout.rowDays()).toEqual(rowDays);
  });

  it('with no map date, marks values of the day before once the local midnight has passed', async () => {
    // 23:50 on Wednesday 17 December in Vietnam.
    vi.setSystemTime(new Date('2025-12-17T16:50:00Z'));
    const readout = setup();
    const sample = await readout.move(HERE);
    // Offline: no day asked, each value dated by its stored tile.
    await readout.settle(() =>
      sample.resolve(answerAt(HERE, { time: null, sstDay: '2025-12-17', curDay: '2025-12-17' })),
    );
    expect(readout.footer()).toBe('Wed, Dec 17');
    expect(readout.day()).toEqual({ day: '2025-12-17', other: false });

    // The cursor rests past midnight: the same values, now of the day before.
    await act(async () => {
      await vi.advanceTimersByTimeAsync(20 * 60_000);
    });
    expect(readout.footer()).toBe('Wed, Dec 17');
    expect(readout.day()).toEqual({ day: '2025-12-17', other: true });
  });
});
