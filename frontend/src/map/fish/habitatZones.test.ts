import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import type { Map as MapLibreMap } from 'maplibre-gl';
import { createElement } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { LocaleProvider } from '../../i18n/LocaleProvider';
import { setUiLanguage } from '../../i18n/locale';

import { DayTimeline } from '../DayTimeline';
import { useMapStore } from '../mapStore';
import { pressSliderAt, sliderLine, SLIDER_LINE_PX } from '../../ui/testing/slider';
import { MapDouble } from '../testing/mapDouble';
import { FISHERS_ZONE, inTimeZone } from '../testing/timeZone';
import { switchFishOff } from './fishSwitch';
import { ASK_AGAIN_MS } from '../requests/askAgain';
import { HabitatLegend } from './HabitatLegend';
import { installHabitatZones } from './habitatZones';
import { setHabitatOpacity, useHabitatOpacity } from './zoneLayers';

const map = new MapDouble();
vi.mock('../currentMap', () => ({
  currentMap: () => map as unknown as MapLibreMap,
  subscribeCurrentMap: (listener: (map: MapLibreMap) => void) => {
    listener(map as unknown as MapLibreMap);
    return () => {};
  },
}));

// Habitat answers held until the test settles or fails them, newest last.
interface Pending {
  species: string;
  time?: string;
  today: string;
  settle(answer: unknown): void;
  fail(error: Error): void;
}
const pending: Pending[] = [];
const drawn: Array<[string, unknown]> = [];
const removed: string[] = [];
// What the chart shows of the species now: the last drawn, unless taken off since.
let onChart: unknown = null;
vi.mock('./zoneLayers', async (original) => {
  const real = await original<typeof import('./zoneLayers')>();
  return {
    ...real,
    habitatLayers: (species: string, time: string | undefined, today: string) =>
      new Promise((settle, fail) => pending.push({ species, time, today, settle, fail })),
    drawZoneLayers: (...args: Parameters<typeof real.drawZoneLayers>) => {
      drawn.push([args[1], args[2]]);
      onChart = args[2];
    },
    removeZoneLayers: (_: unknown, species: string) => {
      removed.push(species);
      onChart = null;
    },
  };
});

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));
inTimeZone(FISHERS_ZONE);
let uninstall: () => void;

beforeEach(() => {
  pending.length = 0;
  drawn.length = 0;
  removed.length = 0;
  onChart = null;
  useHabitatOpacity.setState({ opacity: {} });
  useMapStore.setState({ activeFishLayerIds: ['ca_thu'], timestamp: '2026-12-13T12:00:00Z' });
  uninstall = installHabitatZones();
});
afterEach(() => {
  cleanup();
  setUiLanguage('en-US', false);
  uninstall();
  vi.useRealTimers();
});

describe('habitat zones drawn again while an answer loads', () => {
  it('draws the newest date only, whichever answer comes last', async () => {
    useMapStore.setState({ timestamp: '2026-12-14T12:00:00Z' });
    useMapStore.setState({ timestamp: '2026-12-15T12:00:00Z' });
    expect(pending.map((p) => p.time)).toEqual(['2026-12-14', '2026-12-15']);
    pending[1].settle('zones of the 15th');
    await flush();
    pending[0].settle('zones of the 14th');
    await flush();
    expect(drawn).toEqual([['ca_thu', 'zones of the 15th']]);
  });

  // Habitat is daily: the weather engine's play writes a map date every hour, up to a
  // dozen a second.
  it('asks again only when the day in Vietnam changes, not at every hour played', () => {
    for (const hour of ['13', '14', '15', '16'])
      useMapStore.setState({ timestamp: `2026-12-13T${hour}:00:00.000Z` });
    expect(pending).toEqual([]);
    useMapStore.setState({ timestamp: '2026-12-13T17:00:00.000Z' });
    expect(pending.map((p) => p.time)).toEqual(['2026-12-14']);
  });

  it.each([
    ['switched off from the rail', () => switchFishOff('ca_thu')],
    ['taken off the active list', () => useMapStore.setState({ activeFishLayerIds: [] })],
  ])('draws nothing for a species %s meanwhile', async (_, switchOff) => {
    setHabitatOpacity('ca_thu', 0.4);
    useMapStore.setState({ timestamp: '2026-12-14T12:00:00Z' });
    expect(pending).toHaveLength(2);
    switchOff();
    for (const request of pending) request.settle('zones');
    await flush();
    expect(drawn).toEqual([]);
  });
});

// A chart left open overnight without a map date, at sea: the zones are the latest, and
// the new day's are asked for at midnight.
describe('habitat zones without a map date across midnight in Vietnam', () => {
  const offline = new Error('no route to the map-data host');
  const settleNewest = async (how: (request: Pending) => void) => {
    how(pending[pending.length - 1]);
    await vi.advanceTimersByTimeAsync(0);
  };
  const openOnTuesday = async () => {
    uninstall();
    vi.useFakeTimers({ toFake: ['Date', 'setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] });
    vi.setSystemTime(new Date('2026-12-15T23:59:30+07:00'));
    uninstall = installHabitatZones();
    useMapStore.setState({ timestamp: undefined });
    await settleNewest((request) => request.settle("Tuesday's zones"));
  };
  const midnight = () => vi.advanceTimersByTimeAsync(60_000);
  const asked = () => pending.map((request) => [request.time, request.today]);
  const legendDayMarks = () =>
    [...document.querySelectorAll('.pl-habitat-legend-day')].map((line) => line.textContent);
  // Tuesday's zones stay drawn under their day, in either language, until Wednesday's come.
  const tuesdaysMarkedUntilWednesdaysCome = async () => {
    expect(onChart).toBe("Tuesday's zones");
    expect(legendDayMarks()).toEqual(['Spanish mackerel: zones from Tue, Dec 15']);
    act(() => setUiLanguage('vi-VN', false));
    expect(legendDayMarks()).toEqual(['Cá thu: vùng của ngày Thứ 3, 15 thg 12']);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(ASK_AGAIN_MS);
      await settleNewest((request) => request.settle("Wednesday's zones"));
    });
  };

  it('asks for the new day’s at midnight, and they replace the old', async () => {
    await openOnTuesday();
    await midnight();
    expect(asked()).toEqual([
      [undefined, '2026-12-15'],
      [undefined, '2026-12-16'],
    ]);
    await settleNewest((request) => request.settle("Wednesday's zones"));
    expect(drawn).toEqual([
      ['ca_thu', "Tuesday's zones"],
      ['ca_thu', "Wednesday's zones"],
    ]);
  });

  it.each([
    ['the link comes back', async () => void window.dispatchEvent(new Event('online'))],
    ['a few minutes have passed', () => vi.advanceTimersByTimeAsync(ASK_AGAIN_MS)],
  ])('keeps the old when the new day’s cannot be had, and asks again once %s', async (_, wait) => {
    await openOnTuesday();
    await midnight();
    await settleNewest((request) => request.fail(offline));
    expect(removed).toEqual([]);
    expect(drawn).toEqual([['ca_thu', "Tuesday's zones"]]);
    await wait();
    expect(asked()).toHaveLength(3);
    expect(asked()[2]).toEqual([undefined, '2026-12-16']);
    // Still out of reach: still the old, asked for again later.
    await settleNewest((request) => request.fail(offline));
    expect(removed).toEqual([]);
    await vi.advanceTimersByTimeAsync(ASK_AGAIN_MS);
    await settleNewest((request) => request.settle("Wednesday's zones"));
    expect(drawn).toEqual([
      ['ca_thu', "Tuesday's zones"],
      ['ca_thu', "Wednesday's zones"],
    ]);
    // Nothing more is asked once they are there.
    await vi.advanceTimersByTimeAsync(3 * ASK_AGAIN_MS);
    expect(asked()).toHaveLength(4);
  });

  // A picked day's zones are that day's or none: another day's would pass for them.
  it('takes a picked day’s zones off when they cannot be had, and draws them once they can', async () => {
    await openOnTuesday();
    useMapStore.setState({ timestamp: '2026-12-17T05:00:00.000Z' });
    await settleNewest((request) => request.fail(offline));
    expect(removed).toEqual(['ca_thu']);
    window.dispatchEvent(new Event('online'));
    expect(asked()[2]).toEqual(['2026-12-17', '2026-12-15']);
    await settleNewest((request) => request.settle("Thursday's zones"));
    expect(drawn[drawn.length - 1]).toEqual(['ca_thu', "Thursday's zones"]);
  });

  // Today's cannot be had: every redraw draws the newest held, and the legend names its
  // day from midnight on, until today's arrive.
  it.each([
    ['the opacity changes', () => setHabitatOpacity('ca_thu', 0.4)],
    ['the style reloads', () => map.fire('style.load')],
    [
      'a day is picked and then unpicked',
      () => {
        useMapStore.setState({ timestamp: '2026-12-18T05:00:00.000Z' });
        useMapStore.setState({ timestamp: undefined });
      },
    ],
  ])('keeps the old drawn past midnight when %s, naming their day', async (_, redraw) => {
    await openOnTuesday();
    render(createElement(LocaleProvider, null, createElement(HabitatLegend)));
    const mark = legendDayMarks;
    expect(mark()).toEqual([]);
    await act(midnight);
    expect(mark()).toEqual(['Spanish mackerel: zones from Tue, Dec 15']);
    await act(() => settleNewest((request) => request.fail(offline)));
    await act(async () => {
      redraw();
      await settleNewest((request) => request.fail(offline));
    });
    await tuesdaysMarkedUntilWednesdaysCome();
    expect(onChart).toBe("Wednesday's zones");
    expect(mark()).toEqual([]);
  });

  // The day bar sets today's noon as the map date when it comes back to today: that is
  // still today, whose zones are held, whatever way the bar got there.
  describe('back on today on the day bar, offline', () => {
    const slider = () => screen.getByRole('slider', { name: 'Ocean data day' });
    const press = (key: string) => act(() => void fireEvent.keyDown(slider(), { key }));
    const mark = legendDayMarks;
    // The bar two days on, whose zones cannot be had: none are drawn for it.
    const openTwoDaysOn = async () => {
      render(createElement(LocaleProvider, null, createElement(DayTimeline), createElement(HabitatLegend)));
      press('ArrowRight');
      press('ArrowRight');
      await act(() => settleNewest((request) => request.fail(offline)));
      expect(onChart).toBeNull();
    };
    const playing = async (steps: number) => {
      act(() => void fireEvent.click(screen.getByRole('button', { name: 'Play' })));
      for (let step = 0; step < steps; step++) {
        await act(() => vi.advanceTimersByTimeAsync(1500));
        await act(() => settleNewest((request) => request.fail(offline)));
      }
      act(() => void fireEvent.click(screen.getByRole('button', { name: 'Pause' })));
    };

    it.each([
      [
        'the keys',
        () => {
          press('ArrowLeft');
          press('ArrowLeft');
        },
      ],
      ['a click on today', () => pressSliderAt(slider(), sliderLine(slider()), (3 / 10) * SLIDER_LINE_PX)],
      // +3 … +7, then −3 … 0.
      ['playing round to it', () => playing(9)],
    ])('draws today’s held zones again when back on today by %s', async (_, back) => {
      await openOnTuesday();
      await openTwoDaysOn();
      const before = asked().length;
      await back();
      expect(slider().getAttribute('aria-valuenow')).toBe('0');
      expect(useMapStore.getState().timestamp).toBe('2026-12-15T05:00:00.000Z');
      // Fails offline: a new request must not take the held zones away.
      await act(() => settleNewest((request) => request.fail(offline)));
      expect(onChart).toBe("Tuesday's zones");
      expect(mark()).toEqual([]);
      // Today's are held: nothing is asked for them.
      expect(
        asked()
          .slice(before)
          .filter(([time]) => time === '2026-12-15'),
      ).toEqual([]);
    });

    // Over midnight today's could not be had: back on today the newest held are drawn,
    // under their day, until today's come.
    it('draws the newest held under their day when today’s cannot be had, until they come', async () => {
      await openOnTuesday();
      await act(midnight);
      await act(() => settleNewest((request) => request.fail(offline)));
      await openTwoDaysOn();
      press('ArrowLeft');
      press('ArrowLeft');
      await act(() => settleNewest((request) => request.fail(offline)));
      await tuesdaysMarkedUntilWednesdaysCome();
      expect(asked().at(-1)).toEqual(['2026-12-16', '2026-12-16']);
      expect(onChart).toBe("Wednesday's zones");
      expect(mark()).toEqual([]);
    });
  });

  it('asks nothing at midnight for a picked day, nor for a species switched off', async () => {
    await openOnTuesday();
    useMapStore.setState({ timestamp: '2026-12-14T05:00:00.000Z' });
    await midnight();
    expect(asked()).toHaveLength(2);
    useMapStore.setState({ timestamp: undefined });
    await settleNewest((request) => request.fail(offline));
    switchFishOff('ca_thu');
    await vi.advanceTimersByTimeAsync(ASK_AGAIN_MS);
    expect(asked()).toHaveLength(3);
  });
});
