// A chart left open for days, as on a boat, with no map date: the weather layers and the
// timeline's label show the hour now, in the fishers' zone, across midnight and after
// the machine slept.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { setUiLanguage } from '../../i18n/locale';
import { LocaleProvider } from '../../i18n/LocaleProvider';
import { TooltipProvider } from '../../ui/Tooltip';
import { useMapStore } from '../mapStore';
import { FISHERS_ZONE, inTimeZone } from '../testing/timeZone';
import { engineDouble, type EngineDouble } from '../testing/weatherEngineDouble';
import { controllerWindow } from './controllerWindow';
import { HOUR_FORMAT } from './EngineTimeline';
import { publishWeatherController } from './weatherContext';
import { WeatherKitViews } from './WeatherKitViews';

inTimeZone(FISHERS_ZONE);

const HOUR = 3_600_000;
// December 2026 on the fishers' clock.
const local = (day: number, hour: number, minute = 0) => new Date(2026, 11, day, hour, minute);
const hourIn = (tag: string, date: Date) => new Intl.DateTimeFormat(tag, HOUR_FORMAT).format(date);

let clock: EngineDouble;

// The chart opened at `opened` with an engine started then.
function openChart(opened: Date) {
  vi.useFakeTimers({ now: opened });
  clock = engineDouble({}, controllerWindow(Date.now()));
  publishWeatherController(clock);
  localStorage.setItem('umi_locale', 'en-US');
  render(
    <LocaleProvider>
      <TooltipProvider>
        <WeatherKitViews controller={clock} />
      </TooltipProvider>
    </LocaleProvider>,
  );
}

// The hour the label names and the hour the engine shows.
const shown = () => [
  screen.getByTestId('engine-timeline-label').textContent,
  clock.timeline.currentDate.toISOString(),
];
const engineWindow = () => ({ start: clock.timeline.startDate, end: clock.timeline.endDate });

beforeEach(() => useMapStore.setState({ timestamp: undefined }));
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  publishWeatherController(null);
  useMapStore.setState({ timestamp: undefined });
  localStorage.clear();
});

describe('the weather engine with no map date, in Vietnam', () => {
  it('goes on to each hour at its turn, across midnight, from Monday 05:00 to Tuesday 06:00', () => {
    openChart(local(14, 5));
    expect(shown()).toEqual(['Mon, Dec 14, 05:00', '2026-12-13T22:00:00.000Z']);
    act(() => void vi.advanceTimersByTime(HOUR - 1));
    expect(shown()).toEqual(['Mon, Dec 14, 05:00', '2026-12-13T22:00:00.000Z']);
    act(() => void vi.advanceTimersByTime(1));
    expect(shown()).toEqual(['Mon, Dec 14, 06:00', '2026-12-13T23:00:00.000Z']);
    act(() => void vi.advanceTimersByTime(local(15, 0).getTime() - Date.now()));
    expect(shown()).toEqual(['Tue, Dec 15, 00:00', '2026-12-14T17:00:00.000Z']);
    act(() => void vi.advanceTimersByTime(6 * HOUR));
    expect(shown()).toEqual(['Tue, Dec 15, 06:00', '2026-12-14T23:00:00.000Z']);
    // Still no map date: the ocean, closures and habitat stay on today.
    expect(useMapStore.getState().timestamp).toBeUndefined();
    // The window was started again as the hours went: three days back, a week ahead.
    expect(engineWindow()).toEqual(controllerWindow(local(15, 6).getTime()));
  });

  // The machine slept through the turn: the wall clock says 06:10, no timer has come due
  // and the engine still shows 05:00. Whatever draws the control again names 05:00 too.
  it.each([
    ['the scrubber is opened', 'en-US', () => fireEvent.click(screen.getByTestId('engine-timeline'))],
    ['the language changes', 'vi-VN', () => setUiLanguage('vi-VN', false)],
  ])('names the hour the engine shows when %s before the turn is read', (_, tag, redraw) => {
    openChart(local(14, 5, 50));
    vi.setSystemTime(local(14, 6, 10));
    act(() => void redraw());
    expect(shown()).toEqual([hourIn(tag, local(14, 5)), '2026-12-13T22:00:00.000Z']);
  });

  // Ten days asleep: the engine's window ended on Monday the 21st. Waking brings the
  // engine to the hour now on a window started again around now.
  it.each([
    ['the window is focused again', () => window.dispatchEvent(new Event('focus'))],
    ['the page is shown again', () => document.dispatchEvent(new Event('visibilitychange'))],
    ['its timer comes due, late', () => vi.advanceTimersByTime(60_000)],
  ])('goes to the hour now on a new window after ten days asleep, once %s', (_, wake) => {
    openChart(local(14, 5));
    vi.setSystemTime(local(24, 6, 20));
    act(() => void wake());
    expect(shown()).toEqual(['Thu, Dec 24, 06:00', '2026-12-23T23:00:00.000Z']);
    // Started at the wake (a minute on, where the timer woke it).
    expect(engineWindow()).toEqual(controllerWindow(Date.now()));
    act(() => void fireEvent.click(screen.getByTestId('engine-timeline')));
    const scrubber = screen.getByRole('slider', { name: 'Weather layers hour' });
    expect(['aria-valuenow', 'aria-valuemax'].map((name) => scrubber.getAttribute(name))).toEqual([
      '71',
      '239',
    ]);
  });
});

describe('the weather engine on a new window, with a map date', () => {
  // Picked on Monday, Wednesday the 23rd lay past the window's end; after the sleep the
  // new window reaches it, and the picked day stays the map date.
  it('goes to a map date the old window could not reach', () => {
    openChart(local(14, 5));
    const picked = local(23, 12).toISOString();
    act(() => useMapStore.getState().changeTimestamp(picked));
    expect(clock.timeline.currentDate).toEqual(controllerWindow(local(14, 5).getTime()).end);
    vi.setSystemTime(local(24, 6, 20));
    act(() => void window.dispatchEvent(new Event('focus')));
    expect(clock.timeline.currentDate.toISOString()).toBe(picked);
    expect(useMapStore.getState().timestamp).toBe(picked);
  });

  // A new window stops the engine's play: a playing engine keeps its window until it is
  // paused.
  it('keeps the window of a playing engine until its play is paused', () => {
    openChart(local(14, 5));
    act(() => void fireEvent.click(screen.getByTestId('engine-timeline')));
    act(() => void fireEvent.click(screen.getByRole('button', { name: 'Play' })));
    const played = engineWindow();
    vi.setSystemTime(local(15, 6));
    act(() => void window.dispatchEvent(new Event('focus')));
    expect(engineWindow()).toEqual(played);
    act(() => void fireEvent.click(screen.getByRole('button', { name: 'Pause' })));
    act(() => void vi.advanceTimersByTime(60_000));
    expect(engineWindow()).toEqual(controllerWindow(local(15, 6, 1).getTime()));
  });
});
