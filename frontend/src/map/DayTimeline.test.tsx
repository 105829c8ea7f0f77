import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';

import { LocaleProvider } from '../i18n/LocaleProvider';
import { DayTimeline } from './DayTimeline';
import { dayAt, noonToday } from './dayTimeline';
import { useMapStore } from './mapStore';

afterEach(() => {
  cleanup();
  useMapStore.setState({ timestamp: undefined });
  localStorage.clear();
});

describe('the day timeline', () => {
  it('moves the map date a day per key, names the day, and gives the date back when it goes', () => {
    localStorage.setItem('umi_locale', 'en-US');
    const { unmount } = render(
      <LocaleProvider>
        <DayTimeline />
      </LocaleProvider>,
    );
    const day = screen.getByRole('slider', { name: 'Ocean data day' });
    expect([day.getAttribute('aria-valuemin'), day.getAttribute('aria-valuemax')]).toEqual(['-3', '7']);
    act(() => void fireEvent.keyDown(day, { key: 'ArrowRight' }));
    const tomorrow = dayAt(noonToday(), 1);
    expect(useMapStore.getState().timestamp).toBe(tomorrow.toISOString());
    const name = new Intl.DateTimeFormat('en-US', {
      weekday: 'short',
      day: 'numeric',
      month: 'short',
    }).format(tomorrow);
    expect([day.getAttribute('aria-valuetext'), screen.getByTestId('day-label').textContent]).toEqual([
      name,
      name,
    ]);
    act(() => void fireEvent.keyDown(day, { key: 'End' }));
    expect(day.getAttribute('aria-valuenow')).toBe('7');
    unmount();
    expect(useMapStore.getState().timestamp).toBeUndefined();
  });
});
