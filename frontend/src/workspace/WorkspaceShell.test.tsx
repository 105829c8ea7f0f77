import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { InitialStateProvider } from '../app/InitialState';
import { LocaleProvider } from '../i18n/LocaleProvider';
import { installFakeBridge } from '../native/testing/fakeBridge';
import { notify } from '../ui/notify';
import { noticesSaid } from '../ui/testing/notices';
import { TooltipProvider } from '../ui/Tooltip';
import { WorkspaceShell } from './WorkspaceShell';
import { setUiLanguage } from '../i18n/locale';
import { CLOSED_PANELS, setPanels, usePanels } from './panels';
import { resetUi } from './workspaceUi';

// The guide's chunk as the page loads it: missing for now, or a dialog that says it is open.
const guide = vi.hoisted(() => ({ missing: false }));
vi.mock('../guide/GuideDialog', () => {
  if (guide.missing) throw new TypeError('Importing a module script failed.');
  return { GuideDialog: () => <div role="dialog" aria-label="guide" /> };
});

beforeEach(() => {
  window.localStorage.clear();
  window.localStorage.setItem('umi_locale', 'vi-VN');
  resetUi();
  setPanels({ ...CLOSED_PANELS });
});
afterEach(() => cleanup());

// The shell as the session gate shows it to a signed-in user.
function Shell() {
  return (
    <TooltipProvider>
      <LocaleProvider>
        <InitialStateProvider>
          <WorkspaceShell />
        </InitialStateProvider>
      </LocaleProvider>
    </TooltipProvider>
  );
}

function tabNames(): string[] {
  const nav = screen.getByRole('navigation');
  return within(nav)
    .getAllByRole('button')
    .map((button) => button.textContent ?? '');
}

describe('the workspace shell', () => {
  it('shows the tabs in the UI language and follows a switch without reloading', () => {
    render(<Shell />);
    expect(tabNames()).toEqual(['Bản đồ', 'AIS', 'Điều hướng', 'Hướng dẫn', 'Cấu hình']);
    act(() => setUiLanguage('th-TH', false));
    expect(tabNames()).toEqual(['แผนที่', 'AIS', 'การนำทาง', 'คู่มือ', 'ตั้งค่า']);
    act(() => setUiLanguage('en-US', false));
    expect(tabNames()).toEqual(['Maps', 'AIS', 'Navigation', 'Guide', 'Settings']);
    expect(
      screen.getByText('Hover over the sea to see the position and values of the layers that are on'),
    ).toBeTruthy();
  });

  it('switches tabs, marks the active one and closes the settings overlay from Maps', () => {
    render(<Shell />);
    fireEvent.click(screen.getByText('Điều hướng'));
    expect(screen.getByText('Điều hướng').closest('button')!.getAttribute('aria-current')).toBe('page');
    expect(screen.getByTestId('waypoints-zone')).toBeTruthy();
    fireEvent.click(screen.getByText('AIS'));
    expect(screen.queryByTestId('waypoints-zone')).toBeNull();
    expect(screen.getByTestId('ais-zone')).toBeTruthy();
    fireEvent.click(screen.getByText('Cấu hình'));
    expect(screen.getByTestId('customise-overlay')).toBeTruthy();
    fireEvent.click(screen.getByText('Bản đồ'));
    expect(screen.queryByTestId('customise-overlay')).toBeNull();
    expect(screen.getByText('Bản đồ').closest('button')!.getAttribute('aria-current')).toBe('page');
  });

  it.each([
    { tab: 'Điều hướng', sheet: 'waypoints-zone', side: 'left' },
    { tab: 'AIS', sheet: 'ais-zone', side: 'right' },
  ])(
    'docks the $tab sheet by its title, and Escape inside closes it back to Maps',
    ({ tab, sheet, side }) => {
      render(<Shell />);
      fireEvent.click(screen.getByText(tab));
      const docked = screen.getByTestId(sheet);
      expect(docked.getAttribute('data-svd-sheet')).toBe(side);
      const name = docked.querySelector('h2')!.textContent!;
      expect(screen.getByRole('complementary', { name })).toBe(docked);
      fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
      expect(screen.queryByRole('complementary', { name })).toBeNull();
      expect(screen.getByText('Bản đồ').closest('button')!.getAttribute('aria-current')).toBe('page');
    },
  );

  it('moves the overlay to the window edge when the left bar is hidden, and Defaults keeps it open', () => {
    render(<Shell />);
    fireEvent.click(screen.getByText('Cấu hình'));
    const overlay = () => screen.getByTestId('customise-overlay');
    fireEvent.click(within(overlay()).getByText('Ẩn'));
    expect(document.documentElement.getAttribute('data-ws-left')).toBe('hidden');
    expect(overlay().style.left).toBe('12px');
    fireEvent.click(within(overlay()).getByText('Mặc định'));
    expect(document.documentElement.getAttribute('data-ws-left')).toBe('full');
    expect(overlay()).toBeTruthy();
  });

  it('hands zone-source links in the map area to the native side', async () => {
    const { invoke, remove } = installFakeBridge({});
    try {
      const { container } = render(<Shell />);
      const link = document.createElement('a');
      link.href = 'https://fisheries.regulation-vn.example/rule';
      link.setAttribute('data-fishing-zone-source', '');
      link.textContent = 'source';
      container.querySelector('.sv-map-area')!.appendChild(link);
      const click = new MouseEvent('click', { bubbles: true, cancelable: true });
      link.dispatchEvent(click);
      expect(click.defaultPrevented).toBe(true);
      expect(invoke).toHaveBeenCalledWith('open_fishing_zone_source', {
        url: 'https://fisheries.regulation-vn.example/rule',
      });
    } finally {
      remove();
    }
  });

  it('a guide whose code did not load closes and says so, the workspace stays, and asked for again the guide opens', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const notice = vi.spyOn(notify, 'open');
    const dismiss = vi.spyOn(notify, 'destroy');
    render(<Shell />);
    guide.missing = true;
    fireEvent.click(screen.getByText('Hướng dẫn'));
    await act(() => new Promise((resolve) => setTimeout(resolve)));
    expect(usePanels.getState().guideOpen).toBe(false);
    expect(screen.queryByRole('dialog', { name: 'guide' })).toBeNull();
    expect(warn).toHaveBeenCalledTimes(1);
    expect(tabNames()).toContain('Hướng dẫn');
    expect(notice.mock.calls.map(([options]) => options.type)).toEqual(['error']);
    expect(noticesSaid(notice, 'vi')).toEqual([
      'Không mở được Hướng dẫn. Bấm F1 hoặc thẻ Hướng dẫn để thử lại.',
    ]);
    expect(noticesSaid(notice, 'en')).toEqual([
      'The guide could not be opened. Press F1 or the Guide tab to try again.',
    ]);

    // F1 asks again, as the tab does.
    guide.missing = false;
    fireEvent.keyDown(window, { key: 'F1' });
    expect(await screen.findByRole('dialog', { name: 'guide' })).toBeTruthy();
    expect(dismiss).toHaveBeenCalledWith(notice.mock.calls[0]![0].key);
    vi.restoreAllMocks();
  });
});
