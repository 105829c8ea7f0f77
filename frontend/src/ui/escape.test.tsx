// Escape inside the kit's dialog and sheet: an open list, menu, picker or popover takes
// the key for itself and closes alone; the next Escape closes the dialog or sheet.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState, type ReactNode } from 'react';
import { afterEach, describe, expect, it } from 'vitest';

import { ConfirmPopover } from './ConfirmPopover';
import { ContextMenu, ContextMenuItem } from './ContextMenu';
import { DateTimePicker } from './DateTimePicker';
import { Dialog } from './Dialog';
import { DropdownMenu, MenuItem, MenuSub } from './DropdownMenu';
import { Popover } from './Popover';
import { Select } from './Select';
import { Sheet } from './Sheet';
import { TagInput } from './TagInput';
import { TooltipProvider } from './Tooltip';

afterEach(cleanup);

// The primitives move the focus a moment after opening or closing.
const settle = () => act(() => new Promise((done) => setTimeout(done, 0)));
const escape = async () => {
  fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Escape' });
  await settle();
};

function Species() {
  const [tags, setTags] = useState<string[]>([]);
  return (
    <TagInput
      aria-label="Species"
      tags={tags}
      onChange={setTags}
      suggestions={['Cá thu', 'Mực']}
      removeLabel={(tag) => `Remove ${tag}`}
    />
  );
}

function Unit() {
  const [value, setValue] = useState<'kn' | 'ms'>('kn');
  return (
    <Select
      aria-label="Unit"
      value={value}
      onValueChange={setValue}
      options={[
        { value: 'kn', label: 'Knots' },
        { value: 'ms', label: 'Metres a second' },
      ]}
    />
  );
}

function When() {
  const [value, setValue] = useState('2026-03-02T08:05');
  return <DateTimePicker aria-label="When" value={value} onChange={setValue} />;
}

const opener = (name: string) => <button type="button">{name}</button>;

interface Case {
  control: string;
  node: ReactNode;
  open: () => Promise<void> | void;
  shown: () => HTMLElement | null;
}

const CASES: Case[] = [
  {
    control: 'select',
    node: <Unit />,
    open: () => fireEvent.keyDown(screen.getByRole('combobox', { name: 'Unit' }), { key: 'Enter' }),
    shown: () => screen.queryByRole('listbox'),
  },
  {
    control: 'tag input suggestions',
    node: <Species />,
    open: () => {
      const field = screen.getByRole('combobox', { name: 'Species' });
      act(() => field.focus());
      fireEvent.keyDown(field, { key: 'ArrowDown' });
    },
    shown: () => screen.queryByRole('listbox'),
  },
  {
    control: 'date-time picker',
    node: <When />,
    open: () => fireEvent.click(screen.getByRole('button', { name: 'When' })),
    shown: () => screen.queryByRole('grid'),
  },
  {
    control: 'popover',
    node: (
      <Popover label="Legend" trigger={opener('Legend')}>
        <button type="button">inside</button>
      </Popover>
    ),
    open: () => fireEvent.click(screen.getByRole('button', { name: 'Legend' })),
    shown: () => screen.queryByRole('dialog', { name: 'Legend' }),
  },
  {
    control: 'dropdown menu',
    node: (
      <DropdownMenu label="Presets" trigger={opener('Presets')}>
        <MenuItem>Apply</MenuItem>
      </DropdownMenu>
    ),
    open: () => fireEvent.keyDown(screen.getByRole('button', { name: 'Presets' }), { key: 'Enter' }),
    shown: () => screen.queryByRole('menu', { name: 'Presets' }),
  },
  {
    control: 'dropdown sub-menu',
    node: (
      <DropdownMenu label="Presets" trigger={opener('Presets')}>
        <MenuSub label="Delete">
          <MenuItem>Mine</MenuItem>
        </MenuSub>
      </DropdownMenu>
    ),
    open: async () => {
      fireEvent.keyDown(screen.getByRole('button', { name: 'Presets' }), { key: 'Enter' });
      await settle();
      fireEvent.keyDown(screen.getByRole('menuitem', { name: 'Delete' }), { key: 'ArrowRight' });
      await settle();
      expect(document.activeElement?.textContent).toBe('Mine');
    },
    shown: () => screen.queryByRole('menu', { name: 'Presets' }),
  },
  {
    control: 'context menu',
    node: (
      <ContextMenu label="Row" items={<ContextMenuItem>Remove</ContextMenuItem>}>
        <div>row</div>
      </ContextMenu>
    ),
    open: () => fireEvent.contextMenu(screen.getByText('row'), { clientX: 20, clientY: 20 }),
    shown: () => screen.queryByRole('menu', { name: 'Row' }),
  },
  {
    control: 'confirmation popover',
    node: (
      <ConfirmPopover title="Delete the spot?" danger onConfirm={() => {}}>
        {opener('Delete')}
      </ConfirmPopover>
    ),
    open: () => fireEvent.click(screen.getByRole('button', { name: 'Delete' })),
    shown: () => screen.queryByRole('alertdialog', { name: 'Delete the spot?' }),
  },
];

function InDialog({ children }: { children: ReactNode }) {
  const [open, setOpen] = useState(true);
  return (
    <TooltipProvider>
      <Dialog open={open} onOpenChange={setOpen} title="New fishing ground">
        <input aria-label="Name" defaultValue="Hòn Tre" />
        {children}
      </Dialog>
    </TooltipProvider>
  );
}

function InSheet({ children }: { children: ReactNode }) {
  const [open, setOpen] = useState(true);
  return (
    <TooltipProvider>
      <Sheet open={open} side="right" title="New fishing ground" onClose={() => setOpen(false)} closeOnEscape>
        <input aria-label="Name" defaultValue="Hòn Tre" />
        {children}
      </Sheet>
    </TooltipProvider>
  );
}

const HOSTS = [
  {
    host: 'dialog',
    Host: InDialog,
    around: () => screen.queryByRole('dialog', { name: 'New fishing ground' }),
  },
  {
    host: 'sheet',
    Host: InSheet,
    around: () => screen.queryByRole('complementary', { name: 'New fishing ground' }),
  },
];

describe('Escape inside the kit’s dialog and sheet', () => {
  it.each(HOSTS.flatMap((host) => CASES.map((control) => ({ ...host, ...control }))))(
    'an open $control in a $host closes alone; the next Escape closes the $host',
    async ({ Host, around, node, open, shown }) => {
      render(<Host>{node}</Host>);
      await settle();
      await open();
      await settle();
      expect(shown()).not.toBeNull();

      await escape();
      expect(shown()).toBeNull();
      expect(around()).not.toBeNull();
      expect((screen.getByLabelText('Name') as HTMLInputElement).value).toBe('Hòn Tre');

      await escape();
      expect(around()).toBeNull();
    },
  );

  it('an arrow key opens the suggestions again after Escape closed them, and typing does too', async () => {
    render(
      <InDialog>
        <Species />
      </InDialog>,
    );
    await settle();
    const field = screen.getByRole('combobox', { name: 'Species' });
    act(() => field.focus());
    expect(field.getAttribute('aria-expanded')).toBe('true');
    await escape();
    expect(field.getAttribute('aria-expanded')).toBe('false');
    fireEvent.keyDown(field, { key: 'ArrowDown' });
    expect(field.getAttribute('aria-expanded')).toBe('true');
    await escape();
    fireEvent.change(field, { target: { value: 'M' } });
    expect(screen.getByRole('option', { name: 'Mực' })).toBeTruthy();
  });
});
