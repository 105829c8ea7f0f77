// The kit's search field and clear button, the segmented control as a radio group, the
// menu opened at a point, and notices that follow the UI language.
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useState, type ReactNode } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { LocaleProvider } from '../i18n/LocaleProvider';
import { LANGUAGES, LOCALE_STORAGE_KEY, LOCALE_TAG_OF, pickText, setUiLanguage } from '../i18n/locale';
import { MenuItem } from './DropdownMenu';
import { Input, SearchInput } from './Input';
import { KIT_TEXTS } from './kitTexts';
import { notify } from './notify';
import { PointMenu } from './PointMenu';
import { Segmented } from './Segmented';
import { Toaster } from './Toaster';

afterEach(() => {
  cleanup();
  localStorage.clear();
});

function inLanguage(tag: string, node: ReactNode) {
  localStorage.setItem(LOCALE_STORAGE_KEY, tag);
  return render(<LocaleProvider>{node}</LocaleProvider>);
}

function Search({ start = 'cá thu', ...rest }: { start?: string; disabled?: boolean; readOnly?: boolean }) {
  const [value, setValue] = useState(start);
  return <SearchInput label="Search spots" value={value} onValueChange={setValue} {...rest} />;
}

describe('search field', () => {
  it.each(LANGUAGES)('names its clear button in %s', (language) => {
    inLanguage(LOCALE_TAG_OF[language], <Search />);
    screen.getByRole('button', { name: pickText(KIT_TEXTS.clear, language) });
  });

  it('clears from the button, keeps the focus in the field, and shows no button while empty', () => {
    render(<Search />);
    const field = screen.getByRole('searchbox', { name: 'Search spots' }) as HTMLInputElement;
    expect(field.placeholder).toBe('Search spots');
    fireEvent.click(screen.getByRole('button', { name: 'Xóa' }));
    expect(field.value).toBe('');
    expect(document.activeElement).toBe(field);
    expect(screen.queryByRole('button')).toBeNull();
    fireEvent.change(field, { target: { value: 'mực' } });
    expect(field.value).toBe('mực');
    screen.getByRole('button', { name: 'Xóa' });
  });

  it('empties a filled field on Escape before a dialog around it hears the key; an empty one passes it on', () => {
    // Dialogs and sheets listen on the document while the key event is captured.
    const dialog = vi.fn();
    document.addEventListener('keydown', dialog, true);
    try {
      render(<Search />);
      const field = screen.getByRole('searchbox') as HTMLInputElement;
      fireEvent.keyDown(field, { key: 'Escape' });
      expect(field.value).toBe('');
      expect(dialog).not.toHaveBeenCalled();
      fireEvent.keyDown(field, { key: 'Escape' });
      expect(dialog).toHaveBeenCalledTimes(1);
    } finally {
      document.removeEventListener('keydown', dialog, true);
    }
  });

  it.each([
    ['disabled', { disabled: true }],
    ['read-only', { readOnly: true }],
  ])('offers no clear button when %s, and Escape keeps the text', (_name, locked) => {
    render(<Search {...locked} />);
    const field = screen.getByRole('searchbox') as HTMLInputElement;
    expect(screen.queryByRole('button')).toBeNull();
    fireEvent.keyDown(field, { key: 'Escape' });
    expect(field.value).toBe('cá thu');
  });

  it('keeps a plain input bare: no wrapper, no button', () => {
    const { container } = render(<Input aria-label="Name" defaultValue="x" />);
    expect(container.firstElementChild?.tagName).toBe('INPUT');
  });
});

function Modes({ onChange }: { onChange?: (value: string) => void }) {
  const [value, setValue] = useState<'single' | 'multi' | 'both'>('single');
  return (
    <Segmented
      aria-label="Layer mode"
      value={value}
      options={[
        { value: 'single', label: 'Single' },
        { value: 'multi', label: 'Multi' },
        { value: 'both', label: 'Both', icon: <svg aria-hidden /> },
      ]}
      onChange={(next) => {
        setValue(next);
        onChange?.(next);
      }}
    />
  );
}

describe('segmented control', () => {
  it('is a named radio group with one checked choice; an icon choice is named by its label', () => {
    render(<Modes />);
    const group = screen.getByRole('radiogroup', { name: 'Layer mode' });
    const radios = screen.getAllByRole('radio');
    expect(radios.map((radio) => radio.getAttribute('aria-checked'))).toEqual(['true', 'false', 'false']);
    expect(screen.getByRole('radio', { name: 'Both' }).textContent).toBe('');
    expect(group.contains(radios[0])).toBe(true);
  });

  it.each([
    ['ArrowRight', 'Single', 'Multi'],
    ['ArrowDown', 'Single', 'Multi'],
    ['ArrowLeft', 'Single', 'Both'],
    ['ArrowUp', 'Multi', 'Single'],
    ['End', 'Single', 'Both'],
    ['Home', 'Both', 'Single'],
    // The group moves the focus to the ends on these too.
    ['PageDown', 'Single', 'Both'],
    ['PageUp', 'Both', 'Single'],
  ])('%s from %s chooses %s', (key, from, to) => {
    const chosen = vi.fn();
    render(<Modes onChange={chosen} />);
    fireEvent.click(screen.getByRole('radio', { name: from }));
    chosen.mockClear();
    fireEvent.keyDown(screen.getByRole('radio', { name: from }), { key });
    expect(screen.getByRole('radio', { name: to }).getAttribute('aria-checked')).toBe('true');
    expect(chosen).toHaveBeenCalledWith(to.toLowerCase());
  });

  it('keeps the choice when the chosen one is pressed again', () => {
    render(<Modes />);
    fireEvent.click(screen.getByRole('radio', { name: 'Single' }));
    expect(screen.getByRole('radio', { name: 'Single' }).getAttribute('aria-checked')).toBe('true');
  });
});

function Menu({ onPick }: { onPick: (what: string) => void }) {
  const [at, setAt] = useState<{ x: number; y: number } | null>(null);
  return (
    <>
      <button type="button" onClick={() => setAt({ x: 40, y: 50 })}>
        chart
      </button>
      <PointMenu at={at} onClose={() => setAt(null)} label="At this point">
        <MenuItem onSelect={() => onPick('5 km')}>5 km</MenuItem>
        <MenuItem onSelect={() => onPick('ask')}>Ask</MenuItem>
      </PointMenu>
    </>
  );
}

describe('menu at a point', () => {
  it('takes the focus, moves with the arrows, chooses with Enter and gives the focus back', async () => {
    const picked = vi.fn();
    render(<Menu onPick={picked} />);
    const chart = screen.getByRole('button', { name: 'chart' });
    chart.focus();
    fireEvent.click(chart);
    const menu = await screen.findByRole('menu', { name: 'At this point' });
    expect(menu.contains(document.activeElement)).toBe(true);
    fireEvent.keyDown(menu, { key: 'ArrowDown' });
    // The menu moves the focus between entries a moment later.
    await waitFor(() => expect(document.activeElement?.textContent).toBe('5 km'));
    fireEvent.keyDown(document.activeElement!, { key: 'ArrowDown' });
    await waitFor(() => expect(document.activeElement?.textContent).toBe('Ask'));
    fireEvent.keyDown(document.activeElement!, { key: 'Enter' });
    expect(picked).toHaveBeenCalledWith('ask');
    expect(screen.queryByRole('menu')).toBeNull();
    await waitFor(() => expect(document.activeElement).toBe(chart));
  });

  it('closes on Escape without choosing', async () => {
    const picked = vi.fn();
    render(<Menu onPick={picked} />);
    fireEvent.click(screen.getByRole('button', { name: 'chart' }));
    const menu = await screen.findByRole('menu');
    fireEvent.keyDown(menu, { key: 'Escape' });
    expect(screen.queryByRole('menu')).toBeNull();
    expect(picked).not.toHaveBeenCalled();
  });
});

describe('notices', () => {
  it('read the page’s own words again after a language switch; outside text stays as it came', async () => {
    inLanguage('vi-VN', <Toaster />);
    act(() => {
      notify.open({
        key: 'words',
        type: 'success',
        content: (language) => pickText(KIT_TEXTS.noData, language),
        duration: 0,
      });
      notify.open({ key: 'outside', type: 'error', content: 'HTTP 502 Bad Gateway', duration: 0 });
    });
    await screen.findByText('Chưa có dữ liệu');
    act(() => setUiLanguage('th-TH', false));
    await screen.findByText('ไม่มีข้อมูล');
    expect(screen.queryByText('Chưa có dữ liệu')).toBeNull();
    screen.getByText('HTTP 502 Bad Gateway');
    act(() => notify.destroy());
  });
});
