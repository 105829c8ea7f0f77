import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { LocaleProvider } from '../i18n/LocaleProvider';
import { pressSliderAt, sliderLine } from '../ui/testing/slider';
import { resetUi, setUi } from '../workspace/workspaceUi';
import { DayTimeline } from './DayTimeline';
import { dayAt, noonToday } from './dayTimeline';
import { useMapStore } from './mapStore';
import { FISHERS_ZONE, inTimeZone } from './testing/timeZone';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  useMapStore.setState({ timestamp: undefined });
  resetUi();
  localStorage.clear();
});

const dayName = (date: Date) =>
  new Intl.DateTimeFormat('en-US', { weekday: 'short', day: 'numeric', month: 'short' }).format(date);

function renderBar() {
  localStorage.setItem('umi_locale', 'en-US');
  return render(
    <LocaleProvider>
      <DayTimeline />
    </LocaleProvider>,
  );
}

const slider = () => screen.getByRole('slider', { name: 'Ocean data day' });
const shown = () => ({
  offset: slider().getAttribute('aria-valuenow'),
  label: screen.getByTestId('day-label').textContent,
  valueText: slider().getAttribute('aria-valuetext'),
});
const press = (key: string) => act(() => void fireEvent.keyDown(slider(), { key }));

describe('the day timeline', () => {
  it('moves the map date a day per key, names the day, and gives the date back when it goes', () => {
    const { unmount } = renderBar();
    const day = slider();
    expect([day.getAttribute('aria-valuemin'), day.getAttribute('aria-valuemax')]).toEqual(['-3', '7']);
    press('ArrowRight');
    const tomorrow = dayAt(noonToday(), 1);
    expect(useMapStore.getState().timestamp).toBe(tomorrow.toISOString());
    const name = dayName(tomorrow);
    expect([day.getAttribute('aria-valuetext'), screen.getByTestId('day-label').textContent]).toEqual([
      name,
      name,
    ]);
    press('End');
    expect(day.getAttribute('aria-valuenow')).toBe('7');
    // A day beyond the bar's end is shown at that end, under its own name.
    const farAhead = dayAt(noonToday(), 10);
    act(() => useMapStore.setState({ timestamp: farAhead.toISOString() }));
    expect(shown()).toEqual({ offset: '7', label: dayName(farAhead), valueText: dayName(farAhead) });
    unmount();
    expect(useMapStore.getState().timestamp).toBeUndefined();
  });
});

// A chart left open overnight: the bar's today turns at local midnight, with no input.
describe('the day timeline across local midnight in Vietnam', () => {
  inTimeZone(FISHERS_ZONE);
  const local = (day: number, hour: number, minute = 0) => new Date(2026, 11, day, hour, minute);

  beforeEach(() => {
    // 23:59 on Monday 14 December.
    vi.useFakeTimers({ now: new Date('2026-12-14T16:59:00.000Z') });
  });

  it('names the new day at midnight when no day was picked, and counts from it', () => {
    renderBar();
    expect(shown()).toEqual({ offset: '0', label: 'Mon, Dec 14', valueText: 'Mon, Dec 14' });
    act(() => void vi.advanceTimersByTime(61_000));
    expect(shown()).toEqual({ offset: '0', label: 'Tue, Dec 15', valueText: 'Tue, Dec 15' });
    expect(useMapStore.getState().timestamp).toBeUndefined();
    press('ArrowRight');
    expect(useMapStore.getState().timestamp).toBe(local(16, 12).toISOString());
  });

  // Only the day's place on the bar moves; −3 becomes −4, beyond the bar's end.
  it.each([
    ['ArrowRight', 'Tue, Dec 15', '1', '0'],
    ['End', 'Mon, Dec 21', '7', '6'],
    ['Home', 'Fri, Dec 11', '-3', '-3'],
  ])('keeps the day picked with %s as the map date', (key, label, before, after) => {
    renderBar();
    press(key);
    const picked = useMapStore.getState().timestamp;
    expect(shown()).toEqual({ offset: before, label, valueText: label });
    act(() => void vi.advanceTimersByTime(61_000));
    expect(useMapStore.getState().timestamp).toBe(picked);
    expect(shown()).toEqual({ offset: after, label, valueText: label });
  });

  // Asleep over midnight the timers' clock stood still: the wall clock says 06:00, and no
  // timer has come due.
  it.each([
    ['the window is focused again', () => window.dispatchEvent(new Event('focus'))],
    ['the page is shown again', () => document.dispatchEvent(new Event('visibilitychange'))],
    ['a minute has passed', () => vi.advanceTimersByTime(60_000)],
  ])('names the new day after a night asleep once %s', (_, wake) => {
    vi.setSystemTime(local(14, 20));
    renderBar();
    vi.setSystemTime(local(15, 6));
    expect(shown().label).toBe('Mon, Dec 14');
    act(() => void wake());
    expect(shown().label).toBe('Tue, Dec 15');
  });

  // Friday 11 December, picked on the bar's first day, is a day before it once Tuesday
  // has come: the slider stands at its end, and every way of moving it still counts.
  describe('with the first day picked a midnight ago', () => {
    const pickFirstDayAndSleep = () => {
      renderBar();
      press('Home');
      act(() => void vi.advanceTimersByTime(61_000));
      expect(shown()).toEqual({ offset: '-3', label: 'Fri, Dec 11', valueText: 'Fri, Dec 11' });
    };
    const line = () => sliderLine(slider());
    const pressAt = (target: HTMLElement, clientX: number) => pressSliderAt(slider(), target, clientX);

    it.each([
      ['Home', () => press('Home'), 'Sat, Dec 12', 12],
      ['ArrowLeft', () => press('ArrowLeft'), 'Sat, Dec 12', 12],
      ['ArrowRight, one day on', () => press('ArrowRight'), 'Sat, Dec 12', 12],
      ['a click on the thumb at the left end', () => pressAt(slider(), 0), 'Sat, Dec 12', 12],
      ['a click on the line at the left end', () => pressAt(line(), 2), 'Sat, Dec 12', 12],
      ['End', () => press('End'), 'Tue, Dec 22', 22],
    ])('picks the day %s leads to', (_, move, label, day) => {
      pickFirstDayAndSleep();
      move();
      expect(useMapStore.getState().timestamp).toBe(local(day, 12).toISOString());
      expect(shown().label).toBe(label);
    });

    it('plays on a day a step from the day shown', () => {
      pickFirstDayAndSleep();
      act(() => void fireEvent.click(screen.getByRole('button', { name: 'Play' })));
      act(() => void vi.advanceTimersByTime(1500));
      expect(useMapStore.getState().timestamp).toBe(local(12, 12).toISOString());
      act(() => void vi.advanceTimersByTime(1500));
      expect(useMapStore.getState().timestamp).toBe(local(13, 12).toISOString());
      expect(shown().offset).toBe('-2');
    });
  });

  // Played on through midnight, the bar keeps stepping day by day from the map date.
  it('plays on across midnight a day a step', () => {
    vi.setSystemTime(new Date('2026-12-14T16:59:58.000Z'));
    renderBar();
    act(() => void fireEvent.click(screen.getByRole('button', { name: 'Play' })));
    act(() => void vi.advanceTimersByTime(1500));
    expect(useMapStore.getState().timestamp).toBe(local(15, 12).toISOString());
    expect(shown().offset).toBe('1');
    act(() => void vi.advanceTimersByTime(1500));
    expect(useMapStore.getState().timestamp).toBe(local(16, 12).toISOString());
    expect(shown()).toEqual({ offset: '1', label: 'Wed, Dec 16', valueText: 'Wed, Dec 16' });
  });
});

// "Time bar and colour scale" off hides the bar, which stays mounted: its play stops
// with it, and showing it again does not start it.
it('stops playing when the time bar is hidden, and stays stopped when it is shown again', () => {
  vi.useFakeTimers();
  renderBar();
  act(() => void fireEvent.click(screen.getByRole('button', { name: 'Play' })));
  act(() => void vi.advanceTimersByTime(1500));
  const played = useMapStore.getState().timestamp;
  expect(played).toBe(dayAt(noonToday(), 1).toISOString());

  act(() => setUi({ timeBar: false }));
  act(() => void vi.advanceTimersByTime(6000));
  expect(useMapStore.getState().timestamp).toBe(played);
  act(() => setUi({ timeBar: true }));
  act(() => void vi.advanceTimersByTime(6000));
  expect(useMapStore.getState().timestamp).toBe(played);
  expect(screen.getByRole('button', { name: 'Play' })).toBeTruthy();
  // The button starts it again.
  act(() => void fireEvent.click(screen.getByRole('button', { name: 'Play' })));
  act(() => void vi.advanceTimersByTime(1500));
  expect(useMapStore.getState().timestamp).toBe(dayAt(noonToday(), 2).toISOString());
});
