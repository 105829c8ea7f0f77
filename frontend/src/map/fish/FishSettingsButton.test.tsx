import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';

import { LocaleProvider } from '../../i18n/LocaleProvider';
import { FishSettingsButton } from './FishSettingsButton';
import { habitatOpacity, useHabitatOpacity } from './zoneLayers';

afterEach(() => {
  cleanup();
  useHabitatOpacity.setState({ opacity: {} });
  localStorage.clear();
});

function shown(tag: string, on: boolean) {
  localStorage.setItem('umi_locale', tag);
  return render(
    <LocaleProvider>
      <FishSettingsButton speciesId="muc" name={tag === 'vi-VN' ? 'Mực' : 'Squid'} on={on} />
    </LocaleProvider>,
  );
}

describe('the habitat settings of a fish entry', () => {
  it('opens under its button and redraws the zones with the opacity let go of', async () => {
    shown('en-US', true);
    const button = screen.getByRole('button', { name: 'Squid: Layer settings' });
    act(() => void fireEvent.click(button));
    const popover = screen.getByRole('dialog', { name: 'Squid: Layer settings' });
    expect(button.getAttribute('aria-expanded')).toBe('true');
    expect(within(popover).getByRole('heading').textContent).toBe('Squid · Habitat suitability');
    const opacity = within(popover).getByRole('slider', { name: 'Opacity' });
    expect(opacity.getAttribute('aria-valuetext')).toBe('80%');
    act(() => void fireEvent.keyDown(opacity, { key: 'ArrowLeft' }));
    expect(habitatOpacity('muc')).toBe(0.75);
    expect(within(popover).getByText('75%')).toBeTruthy();
    // A press outside closes it (the primitive listens from the tick after it opened).
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    act(() => void fireEvent.pointerDown(document.body));
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('is a hidden, disabled button while the species is off', () => {
    const { container } = shown('vi-VN', false);
    const button = container.querySelector('button')!;
    expect([button.hidden, button.disabled, button.title]).toEqual([
      true,
      true,
      'Bật loài này để thay đổi cài đặt',
    ]);
  });
});
