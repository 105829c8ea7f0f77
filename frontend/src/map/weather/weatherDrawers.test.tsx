import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { LocaleProvider } from '../../i18n/LocaleProvider';
import { TooltipProvider } from '../../ui/Tooltip';
import { openRailDrawer, type RailDrawer, useRailDrawer } from '../rail/railDrawers';
import { WeatherDrawers } from './WeatherDrawers';

// The drawers' bodies have tests of their own.
vi.mock('./WeatherLayerTree', () => ({ WeatherLayerTree: () => <button type="button">tree</button> }));
vi.mock('./WeatherPointBody', () => ({ WeatherPointBody: () => <p>sections</p> }));

afterEach(() => {
  cleanup();
  useRailDrawer.setState({ drawer: null });
  localStorage.clear();
});

describe('the weather drawers', () => {
  it.each<[string, RailDrawer, string, RegExp]>([
    ['en-US', { kind: 'weather-layers' }, 'Marine Layers', /Customise/],
    [
      'vi-VN',
      { kind: 'weather-point', lat: 10.5, lon: 108.25 },
      'Thời tiết tại điểm',
      /10° 30\.000' N · 108° 15\.000' E/,
    ],
  ])(
    'in %s open as the kit sheet %j: named, focused, closed by Escape and by its button',
    (tag, drawer, title, head) => {
      localStorage.setItem('umi_locale', tag);
      const outside = document.body.appendChild(document.createElement('button'));
      outside.focus();
      render(
        <LocaleProvider>
          <TooltipProvider>
            <WeatherDrawers />
          </TooltipProvider>
        </LocaleProvider>,
      );
      act(() => openRailDrawer(drawer));
      const sheet = screen.getByRole('complementary', { name: title });
      expect(sheet.getAttribute('data-svd-sheet')).toBe('left');
      expect(sheet.contains(document.activeElement)).toBe(true);
      expect(sheet.querySelector('header')!.textContent).toMatch(head);
      act(() => void fireEvent.keyDown(sheet, { key: 'Escape' }));
      expect(useRailDrawer.getState().drawer).toBeNull();
      expect(screen.queryByRole('complementary')).toBeNull();

      act(() => openRailDrawer(drawer));
      const close = tag === 'vi-VN' ? 'Đóng' : 'Close';
      act(() => void fireEvent.click(screen.getByRole('button', { name: close })));
      expect(useRailDrawer.getState().drawer).toBeNull();
      outside.remove();
    },
  );
});
