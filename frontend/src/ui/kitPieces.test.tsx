// The confirmation popover, the dropdown menu's radio items and sub-menus, and the named icons.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState, type ComponentType } from 'react';
import { afterEach, describe, expect, it } from 'vitest';

import { LocaleProvider } from '../i18n/LocaleProvider';
import { LOCALE_STORAGE_KEY } from '../i18n/locale';
import { ConfirmPopover } from './ConfirmPopover';
import { DropdownMenu, MenuItem, MenuRadioGroup, MenuSub } from './DropdownMenu';
import { DeleteIcon, LoadingIcon, SyncIcon, type IconProps } from './icons';

afterEach(() => {
  cleanup();
  localStorage.clear();
});

const settle = () => act(() => new Promise((done) => setTimeout(done, 0)));

describe('confirmation popover', () => {
  function Row({ danger, acted }: { danger: boolean; acted: string[] }) {
    return (
      // The row acts on a press of its own; a press inside the question must not reach it.
      <div
        onClick={() => acted.push('row')}
        onKeyDown={(event) => event.key === 'Enter' && acted.push('row')}
      >
        <ConfirmPopover
          title="Delete “Hòn Tre”?"
          description="The spot leaves the book."
          danger={danger}
          onConfirm={() => acted.push('confirmed')}
        >
          <button type="button">Delete</button>
        </ConfirmPopover>
      </div>
    );
  }
  const ask = async () => {
    const trigger = screen.getByRole('button', { name: 'Delete' });
    act(() => trigger.focus());
    fireEvent.click(trigger);
    await settle();
    return screen.getByRole('alertdialog', { name: 'Delete “Hòn Tre”?' });
  };

  it.each([
    { danger: true, focus: 'Hủy' },
    { danger: false, focus: 'Đồng ý' },
  ])(
    'asks beside its button in the UI language, the focus on $focus (danger $danger)',
    async ({ danger, focus }) => {
      localStorage.setItem(LOCALE_STORAGE_KEY, 'vi-VN');
      const acted: string[] = [];
      render(
        <LocaleProvider>
          <Row danger={danger} acted={acted} />
        </LocaleProvider>,
      );
      const question = await ask();
      expect(document.getElementById(question.getAttribute('aria-describedby')!)?.textContent).toBe(
        'The spot leaves the book.',
      );
      expect(document.activeElement?.textContent).toBe(focus);
      expect(question.querySelector('.tw-bg-red-700') !== null).toBe(danger);
      expect(acted).toEqual(['row']);
    },
  );

  it.each([
    {
      way: 'Escape',
      answer: () => fireEvent.keyDown(document.activeElement!, { key: 'Escape' }),
      acted: [],
      focusBack: true,
    },
    {
      way: 'Cancel',
      answer: () => fireEvent.click(screen.getByRole('button', { name: 'Hủy' })),
      acted: [],
      focusBack: true,
    },
    // The focus goes where the user pressed.
    {
      way: 'a press outside',
      answer: () => fireEvent.pointerDown(document.body),
      acted: [],
      focusBack: false,
    },
    {
      way: 'confirm',
      answer: () => fireEvent.click(screen.getByRole('button', { name: 'Đồng ý' })),
      acted: ['confirmed'],
      focusBack: true,
    },
  ])(
    'closed by $way, it acts $acted; the focus back on its button: $focusBack',
    async ({ answer, acted, focusBack }) => {
      const seen: string[] = [];
      render(<Row danger acted={seen} />);
      await ask();
      answer();
      await settle();
      expect(screen.queryByRole('alertdialog')).toBeNull();
      expect(seen).toEqual(['row', ...acted]);
      expect(document.activeElement === screen.getByRole('button', { name: 'Delete' })).toBe(focusBack);
    },
  );

  it('keeps Tab inside the question, going round from its last button to its first and back', async () => {
    const seen: string[] = [];
    render(<Row danger={false} acted={seen} />);
    const question = await ask();
    const [cancel, confirm] = ['Hủy', 'Đồng ý'].map((name) => screen.getByRole('button', { name }));
    expect(document.activeElement).toBe(confirm);
    fireEvent.keyDown(confirm, { key: 'Tab' });
    expect(document.activeElement).toBe(cancel);
    fireEvent.keyDown(cancel, { key: 'Tab', shiftKey: true });
    expect(document.activeElement).toBe(confirm);
    await settle();
    expect(question.isConnected).toBe(true);
    expect(seen).toEqual(['row']);
  });
});

describe('dropdown menu', () => {
  function Presets({ applied, removed }: { applied: string[]; removed: string[] }) {
    const [current, setCurrent] = useState('default');
    return (
      <DropdownMenu label="Presets" trigger={<button type="button">Presets</button>}>
        <MenuRadioGroup
          value={current}
          onValueChange={(value) => {
            applied.push(value);
            setCurrent(value);
          }}
          options={[
            { value: 'default', label: 'Default' },
            { value: 'front', label: 'Thermal front' },
            { value: 'off', label: 'Not yet', disabled: true },
          ]}
        />
        <MenuSub label="Delete">
          <MenuItem danger onSelect={() => removed.push('Mine')}>
            Mine
          </MenuItem>
        </MenuSub>
      </DropdownMenu>
    );
  }
  const openMenu = async () => {
    fireEvent.keyDown(screen.getByRole('button', { name: 'Presets' }), { key: 'Enter' });
    await settle();
    return screen.getByRole('menu', { name: 'Presets' });
  };
  const press = async (key: string) => {
    fireEvent.keyDown(document.activeElement!, { key });
    await settle();
  };

  it('marks the current choice, applies a choice again when chosen again and skips a disabled one', async () => {
    const applied: string[] = [];
    render(<Presets applied={applied} removed={[]} />);
    await openMenu();
    const radios = screen.getAllByRole('menuitemradio');
    expect(radios.map((radio) => radio.getAttribute('aria-checked'))).toEqual(['true', 'false', 'false']);
    expect(radios[2].getAttribute('aria-disabled')).toBe('true');
    const choose = async (name: string) => {
      fireEvent.click(screen.getByRole('menuitemradio', { name }));
      await settle();
    };
    await choose('Thermal front');
    expect(screen.queryByRole('menu')).toBeNull();
    await openMenu();
    expect(screen.getByRole('menuitemradio', { name: 'Thermal front' }).getAttribute('aria-checked')).toBe(
      'true',
    );
    await choose('Thermal front');
    await openMenu();
    await choose('Not yet');
    expect(applied).toEqual(['front', 'front']);
  });

  it('opens a sub-menu with → and leaves it with ←, and chooses in it with Enter', async () => {
    const removed: string[] = [];
    render(<Presets applied={[]} removed={removed} />);
    await openMenu();
    act(() => screen.getByRole('menuitem', { name: 'Delete' }).focus());
    await press('ArrowRight');
    expect(screen.getAllByRole('menu')).toHaveLength(2);
    expect(document.activeElement?.textContent).toBe('Mine');
    await press('ArrowLeft');
    expect(screen.getAllByRole('menu')).toHaveLength(1);
    expect(document.activeElement).toBe(screen.getByRole('menuitem', { name: 'Delete' }));
    await press('ArrowRight');
    await press('Enter');
    expect(removed).toEqual(['Mine']);
    expect(screen.queryByRole('menu')).toBeNull();
  });
});

describe('named icons', () => {
  it.each<{
    Icon: ComponentType<IconProps>;
    props: IconProps;
    name: string;
    spins: boolean;
    said: string | null;
  }>([
    { Icon: DeleteIcon, props: {}, name: 'delete', spins: false, said: null },
    { Icon: SyncIcon, props: { spin: true }, name: 'sync', spins: true, said: null },
    { Icon: LoadingIcon, props: {}, name: 'loading', spins: true, said: null },
    { Icon: LoadingIcon, props: { label: 'Đang tải…' }, name: 'loading', spins: true, said: 'Đang tải…' },
  ])('$name with $props: one em, spins $spins, says $said', ({ Icon, props, name, spins, said }) => {
    render(
      <button type="button" aria-label="Xóa">
        <Icon {...props} />
      </button>,
    );
    const svg = document.querySelector(`svg[data-icon="${name}"]`)!;
    expect([svg.getAttribute('width'), svg.getAttribute('height')]).toEqual(['1em', '1em']);
    expect(svg.classList.contains('tw-animate-spin')).toBe(spins);
    expect(svg.getAttribute('aria-hidden')).toBe(said === null ? 'true' : null);
    expect(svg.getAttribute('aria-label')).toBe(said);
    // The button is named by its own translated label only.
    expect(screen.getByRole('button').textContent).toBe('');
    if (said) expect(screen.getByRole('img', { name: said })).toBe(svg);
  });

  it('turns by the given degrees', () => {
    render(<SyncIcon rotate={90} />);
    expect(document.querySelector('svg')!.getAttribute('style')).toContain('rotate: 90deg');
  });
});
