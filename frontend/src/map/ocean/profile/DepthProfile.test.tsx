import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import type { Language } from '../../../i18n/locale';
import type { ReadingTexts } from '../readingTexts';
import { useCursorSampleStore } from '../readout/cursorSampleStore';
import { testLayerSpec } from '../testing/layerSpec';
import { DepthProfile as DepthProfileChart } from './DepthProfile';
import { PROFILE_DELAY_MS } from './profileSource';

const spec = testLayerSpec('ocean-temp-depth', { unit: '°C', decimals: 1, depths: [0, 10, 30, 50, 100] });
const s = new Proxy({}, { get: (_, key) => String(key) }) as ReadingTexts;

// Only the profile's own wait is faked: React's scheduler keeps its real timers.
beforeEach(() => vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] }));
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  useCursorSampleStore.setState(useCursorSampleStore.getInitialState());
});

async function tickTexts(depths: number[], values: number[], lang: Language) {
  const fetch = vi.fn(async () => ({ depths, values }));
  const view = render(
    <DepthProfileChart
      stack={[{ uid: 't', layerId: spec.id, presentation: 'color' }]}
      specs={new Map([[spec.id, spec]])}
      lang={lang}
      s={s}
      day="2025-06-01"
      fetch={fetch}
    />,
  );
  await act(async () => {
    useCursorSampleStore
      .getState()
      .setSample(
        { lat: 9, lon: 110, time: null, depth: null, values: {}, entries: {} },
        { lng: 110, lat: 9 },
      );
  });
  await act(async () => {
    await vi.advanceTimersByTimeAsync(PROFILE_DELAY_MS + 1);
  });
  const texts = (cls: string) =>
    [...view.container.querySelectorAll(`.${cls}`)].map((node) => node.textContent);
  return { value: texts('sv-profile-value-tick'), depth: texts('sv-profile-depth-tick') };
}

describe('depth profile ticks', () => {
  it.each([
    // A warm column a few tenths apart: half-degree ticks keep their decimal.
    ['en', [0, 10, 30], [28.6, 28.2, 27.8], ['28.0', '28.5'], ['0', '10', '20', '30']],
    ['vi', [0, 10, 30], [28.6, 28.2, 27.8], ['28,0', '28,5'], ['0', '10', '20', '30']],
    ['en', [0, 10, 30], [28.1, 28, 27.9], ['27.8', '27.9', '28.0', '28.1', '28.2'], ['0', '10', '20', '30']],
    // Whole steps need no decimal.
    ['en', [0, 10, 30, 50], [29, 28, 24, 20], ['20', '25', '30'], ['0', '10', '20', '30', '40', '50']],
    // Small values below 10 on a tenth step, and a column under a metre deep.
    [
      'en',
      [0, 0.5, 1],
      [0.2, 0.35, 0.5],
      ['0.2', '0.3', '0.4', '0.5'],
      ['0.0', '0.2', '0.4', '0.6', '0.8', '1.0'],
    ],
  ] as const)(
    '%s: a column of %j, %j is ticked %j by value and %j by depth',
    async (lang, depths, values, valueTicks, depthTicks) => {
      const ticks = await tickTexts([...depths], [...values], lang);
      expect(ticks.value).toEqual(valueTicks);
      expect(ticks.depth).toEqual(depthTicks);
    },
  );
});
