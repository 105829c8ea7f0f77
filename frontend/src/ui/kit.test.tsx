import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { LocaleProvider } from '../i18n/LocaleProvider';
import { LANGUAGES, LOCALE_STORAGE_KEY, LOCALE_TAG_OF, pickText } from '../i18n/locale';
import { Checkbox } from './Checkbox';
import { Collapse } from './Collapse';
import { ContextMenu, ContextMenuItem, ContextMenuLabel, ContextMenuSeparator } from './ContextMenu';
import { DateTimePicker } from './DateTimePicker';
import { Field } from './Field';
import { KIT_TEXTS } from './kitTexts';
import { NumberInput } from './NumberInput';
import { PasswordInput } from './PasswordInput';
import { Progress } from './Progress';
import { Select } from './Select';
import { Sheet } from './Sheet';
import { RangeSlider, Slider } from './Slider';
import { Tab, TabList, TabPanel, Tabs } from './Tabs';
import { TagInput } from './TagInput';
import { TooltipProvider } from './Tooltip';
import { chooseOption } from './testing/choose';

afterEach(() => {
  cleanup();
  localStorage.clear();
});

function inLanguage(tag: string, node: React.ReactNode) {
  localStorage.setItem(LOCALE_STORAGE_KEY, tag);
  return render(<LocaleProvider>{node}</LocaleProvider>);
}

describe('the kit dictionary', () => {
  it('has every word in all five languages, none left in English elsewhere', () => {
    for (const [key, texts] of Object.entries(KIT_TEXTS)) {
      for (const language of LANGUAGES) {
        const word = (texts as Record<string, string>)[language];
        expect(word?.trim(), `${key} in ${language}`).toBeTruthy();
        if (language !== 'en') expect(word, `${key} in ${language}`).not.toBe(texts.en);
      }
    }
  });

  it.each(LANGUAGES)('names the password toggle, the steppers and the sheet’s close in %s', (language) => {
    inLanguage(
      LOCALE_TAG_OF[language],
      <>
        <PasswordInput aria-label="p" defaultValue="x" />
        <NumberInput aria-label="n" value="1" onChange={() => {}} />
        <TooltipProvider>
          <Sheet open side="left" title="s" onClose={() => {}} />
        </TooltipProvider>
      </>,
    );
    screen.getByRole('button', { name: pickText(KIT_TEXTS.close, language) });
    const toggle = screen.getByRole('button', { name: pickText(KIT_TEXTS.showPassword, language) });
    fireEvent.click(toggle);
    expect(toggle.getAttribute('aria-label')).toBe(pickText(KIT_TEXTS.hidePassword, language));
    screen.getByRole('button', { name: pickText(KIT_TEXTS.increase, language) });
    screen.getByRole('button', { name: pickText(KIT_TEXTS.decrease, language) });
  });
});

describe('field', () => {
  it('labels its control and describes it with the hint, then with the error', () => {
    const { rerender } = render(
      <Field label="Name" hint="As on the licence">
        {(control) => <input {...control} />}
      </Field>,
    );
    const input = screen.getByLabelText('Name');
    expect(document.getElementById(input.getAttribute('aria-describedby')!)?.textContent).toBe(
      'As on the licence',
    );
    expect(input.getAttribute('aria-invalid')).toBeNull();
    rerender(
      <Field label="Name" hint="As on the licence" error="Required">
        {(control) => <input {...control} />}
      </Field>,
    );
    expect(document.getElementById(input.getAttribute('aria-describedby')!)?.textContent).toBe('Required');
    expect(input.getAttribute('aria-invalid')).toBe('true');
  });
});

describe('password input', () => {
  it('shows and hides the text, and is locked with the field', () => {
    const { rerender } = render(<PasswordInput aria-label="Password" defaultValue="secret" />);
    const input = screen.getByLabelText('Password') as HTMLInputElement;
    const toggle = screen.getByRole('button');
    expect(input.type).toBe('password');
    fireEvent.click(toggle);
    expect(input.type).toBe('text');
    expect(toggle.getAttribute('aria-pressed')).toBe('true');
    fireEvent.click(toggle);
    expect(input.type).toBe('password');
    rerender(<PasswordInput aria-label="Password" defaultValue="secret" disabled />);
    expect((screen.getByRole('button') as HTMLButtonElement).disabled).toBe(true);
  });
});

function Numbers({
  start,
  ...limits
}: {
  start: string;
  min?: number;
  max?: number;
  step?: number;
  disabled?: boolean;
}) {
  const [value, setValue] = useState(start);
  return <NumberInput aria-label="Depth" value={value} onChange={setValue} {...limits} />;
}

describe('number input', () => {
  it.each([
    { start: '5', key: 'ArrowUp', limits: {}, after: '6' },
    { start: '5', key: 'ArrowDown', limits: {}, after: '4' },
    { start: '0.1', key: 'ArrowUp', limits: { step: 0.2 }, after: '0.3' },
    { start: '', key: 'ArrowUp', limits: { min: 2 }, after: '2' },
    { start: '10', key: 'ArrowUp', limits: { max: 10 }, after: '10' },
    { start: '3', key: 'ArrowDown', limits: { min: 0, step: 5 }, after: '0' },
    { start: 'abc', key: 'ArrowDown', limits: {}, after: '0' },
    { start: '5', key: 'ArrowUp', limits: { disabled: true }, after: '5' },
  ])('$start with $key and $limits reads $after', ({ start, key, limits, after }) => {
    render(<Numbers start={start} {...limits} />);
    const input = screen.getByRole('spinbutton', { name: 'Depth' }) as HTMLInputElement;
    fireEvent.keyDown(input, { key });
    expect(input.value).toBe(after);
  });

  it('steps with its buttons, which stop at the limits', () => {
    render(<Numbers start="9" max={10} />);
    const input = screen.getByRole('spinbutton') as HTMLInputElement;
    const [up] = screen.getAllByRole('button');
    fireEvent.click(up);
    expect(input.value).toBe('10');
    expect(input.getAttribute('aria-valuenow')).toBe('10');
    expect((up as HTMLButtonElement).disabled).toBe(true);
  });
});

describe('check box', () => {
  it('toggles by its words, by Space on the box, and not while disabled', () => {
    function Box({ disabled }: { disabled?: boolean }) {
      const [checked, setChecked] = useState(false);
      return (
        <Checkbox checked={checked} onCheckedChange={setChecked} disabled={disabled}>
          Show names
        </Checkbox>
      );
    }
    const { unmount } = render(<Box />);
    const box = screen.getByRole('checkbox', { name: 'Show names' });
    fireEvent.click(screen.getByText('Show names'));
    expect(box.getAttribute('aria-checked')).toBe('true');
    fireEvent.click(box);
    expect(box.getAttribute('aria-checked')).toBe('false');
    unmount();
    render(<Box disabled />);
    fireEvent.click(screen.getByRole('checkbox'));
    expect(screen.getByRole('checkbox').getAttribute('aria-checked')).toBe('false');
  });
});

describe('sliders', () => {
  it.each([
    { key: 'ArrowRight', after: 6 },
    { key: 'ArrowLeft', after: 4 },
    { key: 'End', after: 10 },
    { key: 'Home', after: 0 },
  ])('$key moves a slider to $after and commits it', ({ key, after }) => {
    const seen: number[] = [];
    const committed: number[] = [];
    function One() {
      const [value, setValue] = useState(5);
      return (
        <Slider
          aria-label="Opacity"
          min={0}
          max={10}
          value={value}
          onValueChange={(next) => {
            seen.push(next);
            setValue(next);
          }}
          onValueCommit={(next) => committed.push(next)}
        />
      );
    }
    render(<One />);
    const thumb = screen.getByRole('slider', { name: 'Opacity' });
    fireEvent.keyDown(thumb, { key });
    expect(thumb.getAttribute('aria-valuenow')).toBe(String(after));
    expect(seen).toEqual([after]);
    expect(committed).toEqual([after]);
  });

  // A value left beyond an end (a day that has moved off a timeline) stands at that end;
  // the keys move from the value itself, so the end's own value can be picked.
  it.each([
    { value: -5, key: 'Home', shown: -3, after: -3 },
    { value: -5, key: 'ArrowRight', shown: -3, after: -3 },
    { value: -5, key: 'ArrowLeft', shown: -3, after: -3 },
    { value: 10, key: 'End', shown: 7, after: 7 },
    { value: 10, key: 'ArrowLeft', shown: 7, after: 7 },
  ])('moves a value of $value with $key to $after', ({ value, key, shown, after }) => {
    const seen: number[] = [];
    render(
      <Slider aria-label="Day" min={-3} max={7} value={value} onValueChange={(next) => seen.push(next)} />,
    );
    const thumb = screen.getByRole('slider', { name: 'Day' });
    expect(thumb.getAttribute('aria-valuenow')).toBe(String(shown));
    fireEvent.keyDown(thumb, { key });
    expect(seen).toEqual([after]);
  });

  it('keeps a range slider’s thumbs apart and names both', () => {
    function Two() {
      const [value, setValue] = useState<[number, number]>([4, 5]);
      return (
        <RangeSlider
          labels={['Low', 'High']}
          min={0}
          max={10}
          value={value}
          onValueChange={setValue}
          minStepsBetween={1}
        />
      );
    }
    render(<Two />);
    const low = screen.getByRole('slider', { name: 'Low' });
    fireEvent.keyDown(low, { key: 'ArrowRight' });
    expect(low.getAttribute('aria-valuenow')).toBe('4');
    const high = screen.getByRole('slider', { name: 'High' });
    // The primitive moves the thumb that has the focus.
    act(() => high.focus());
    fireEvent.keyDown(high, { key: 'ArrowRight' });
    expect(high.getAttribute('aria-valuenow')).toBe('6');
  });

  it('draws a dot at every step where the thumb stands on it', () => {
    const { container } = render(
      <Slider aria-label="Day" min={-3} max={7} value={0} onValueChange={() => {}} dots />,
    );
    const dots = [...container.querySelectorAll<HTMLElement>('[data-dot]')];
    expect(dots.map((dot) => Number(dot.dataset.dot))).toEqual([-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7]);
    // The primitive keeps the thumb inside the line: half a thumb in at the ends.
    expect([dots[0].style.left, dots[5].style.left, dots[10].style.left]).toEqual([
      'calc(0% + 8px)',
      'calc(50% + 0px)',
      'calc(100% - 8px)',
    ]);
  });

  it('does not move while disabled', () => {
    render(<Slider aria-label="Day" min={0} max={3} value={1} onValueChange={() => {}} disabled />);
    const thumb = screen.getByRole('slider');
    fireEvent.keyDown(thumb, { key: 'ArrowRight' });
    expect(thumb.getAttribute('aria-valuenow')).toBe('1');
  });
});

describe('select', () => {
  it('opens from the keyboard and chooses an entry', () => {
    function Choice() {
      const [value, setValue] = useState<'kn' | 'ms'>('kn');
      return (
        <Select
          aria-label="Speed unit"
          value={value}
          onValueChange={setValue}
          options={[
            { value: 'kn', label: 'Knots' },
            { value: 'ms', label: 'Metres a second' },
          ]}
        />
      );
    }
    render(<Choice />);
    const trigger = screen.getByRole('combobox', { name: 'Speed unit' });
    expect(trigger.textContent).toContain('Knots');
    chooseOption(trigger, 'Metres a second');
    expect(trigger.textContent).toContain('Metres a second');
  });

  it('shows the placeholder while nothing is chosen and opens not while disabled', () => {
    render(
      <Select
        aria-label="Country"
        value=""
        placeholder="Choose"
        onValueChange={() => {}}
        options={[{ value: 'vn', label: 'Viet Nam' }]}
        disabled
      />,
    );
    const trigger = screen.getByRole('combobox');
    expect(trigger.textContent).toContain('Choose');
    fireEvent.keyDown(trigger, { key: 'Enter' });
    expect(screen.queryByRole('option')).toBeNull();
  });
});

describe('context menu', () => {
  function Row({ chosen }: { chosen: string[] }) {
    return (
      <ContextMenu
        label="Layer"
        items={
          <>
            <ContextMenuLabel>Show as</ContextMenuLabel>
            <ContextMenuItem disabled onSelect={() => chosen.push('colour')}>
              Colour
            </ContextMenuItem>
            <ContextMenuItem onSelect={() => chosen.push('lines')}>Lines</ContextMenuItem>
            <ContextMenuSeparator />
            <ContextMenuItem danger onSelect={() => chosen.push('remove')}>
              Remove
            </ContextMenuItem>
          </>
        }
      >
        <div>row</div>
      </ContextMenu>
    );
  }
  const open = () => fireEvent.contextMenu(screen.getByText('row'), { clientX: 40, clientY: 30 });

  it('opens on a right click with its label, separator and disabled entry', () => {
    render(<Row chosen={[]} />);
    expect(screen.queryByRole('menu')).toBeNull();
    open();
    const menu = screen.getByRole('menu', { name: 'Layer' });
    expect(menu.textContent).toBe('Show asColourLinesRemove');
    expect(menu.querySelectorAll('[role=separator]')).toHaveLength(1);
    expect(screen.getByRole('menuitem', { name: 'Colour' }).getAttribute('aria-disabled')).toBe('true');
  });

  it.each([
    { keys: ['ArrowDown', 'Enter'], chosen: ['lines'] },
    { keys: ['ArrowDown', 'ArrowDown', 'Enter'], chosen: ['remove'] },
    { keys: ['ArrowUp', 'Enter'], chosen: ['remove'] },
    { keys: ['Escape'], chosen: [] },
  ])('$keys choose $chosen, past the disabled entry, and close the menu', async ({ keys, chosen }) => {
    const seen: string[] = [];
    render(<Row chosen={seen} />);
    open();
    for (const key of keys) {
      fireEvent.keyDown(document.activeElement!, { key });
      // The primitive moves the focus a moment later.
      await act(() => new Promise((done) => setTimeout(done, 0)));
    }
    expect(seen).toEqual(chosen);
    expect(screen.queryByRole('menu')).toBeNull();
  });

  it('ignores a press on a disabled entry', () => {
    const seen: string[] = [];
    render(<Row chosen={seen} />);
    open();
    fireEvent.click(screen.getByRole('menuitem', { name: 'Colour' }));
    expect(seen).toEqual([]);
    fireEvent.click(screen.getByRole('menuitem', { name: 'Lines' }));
    expect(seen).toEqual(['lines']);
  });
});

describe('tabs', () => {
  function Sections({ onChange }: { onChange?: (value: string) => void }) {
    const [value, setValue] = useState('chat');
    return (
      <Tabs
        value={value}
        onValueChange={(next) => {
          onChange?.(next);
          setValue(next);
        }}
      >
        <TabList aria-label="Panel">
          <Tab value="chat">Chat</Tab>
          <Tab value="spots">Spots</Tab>
          <Tab value="off" disabled>
            Off
          </Tab>
        </TabList>
        <TabPanel value="chat">chat body</TabPanel>
        <TabPanel value="spots">spots body</TabPanel>
      </Tabs>
    );
  }

  it('chooses by click and by arrow keys, skips a disabled tab and links each tab to its panel', async () => {
    const chosen: string[] = [];
    render(<Sections onChange={(value) => chosen.push(value)} />);
    const chat = screen.getByRole('tab', { name: 'Chat' });
    const spots = screen.getByRole('tab', { name: 'Spots' });
    expect(chat.getAttribute('aria-selected')).toBe('true');
    fireEvent.click(spots);
    expect(spots.getAttribute('aria-selected')).toBe('true');
    expect(screen.getByRole('tabpanel').textContent).toBe('spots body');
    expect(spots.getAttribute('aria-controls')).toBe(screen.getByRole('tabpanel').id);
    act(() => spots.focus());
    fireEvent.keyDown(spots, { key: 'ArrowRight' });
    // The primitive moves the focus a moment later, past the disabled tab, round to the first.
    await waitFor(() => expect(document.activeElement).toBe(chat));
    expect(chosen).toEqual(['spots', 'chat']);
  });
});

describe('collapse, progress', () => {
  it('folds its body under the heading', () => {
    render(<Collapse title="Paste NMEA">body</Collapse>);
    const head = screen.getByRole('button', { name: 'Paste NMEA' });
    expect(head.getAttribute('aria-expanded')).toBe('false');
    expect(screen.queryByText('body')).toBeNull();
    fireEvent.click(head);
    expect(head.getAttribute('aria-expanded')).toBe('true');
    screen.getByText('body');
  });

  it.each([
    { keepMounted: false, kept: '' },
    { keepMounted: true, kept: '10.0.0.30' },
  ])('kept mounted $keepMounted, keeps "$kept" typed in its body through a fold', ({ keepMounted, kept }) => {
    render(
      <Collapse title="Add a source" keepMounted={keepMounted}>
        <input aria-label="Host" />
      </Collapse>,
    );
    const head = screen.getByRole('button', { name: 'Add a source' });
    fireEvent.click(head);
    fireEvent.change(screen.getByLabelText('Host'), { target: { value: '10.0.0.30' } });
    fireEvent.click(head);
    expect(screen.queryByRole('textbox', { name: 'Host' })).toBeNull();
    fireEvent.click(head);
    expect((screen.getByLabelText('Host') as HTMLInputElement).value).toBe(kept);
  });

  it.each([
    { value: 40, max: 100, now: '40', width: '40%' },
    { value: 150, max: 100, now: '100', width: '100%' },
    { value: null, max: 100, now: null, width: '' },
  ])('progress $value of $max', ({ value, max, now, width }) => {
    render(<Progress aria-label="Download" value={value} max={max} />);
    const bar = screen.getByRole('progressbar', { name: 'Download' });
    expect(bar.getAttribute('aria-valuenow')).toBe(now);
    expect((bar.firstElementChild as HTMLElement).style.width).toBe(width);
  });
});

describe('tag input', () => {
  function Tags({ separators, suggestions }: { separators?: string[]; suggestions?: string[] }) {
    const [tags, setTags] = useState<string[]>(['Cá thu']);
    return (
      <>
        <TagInput
          id="tags"
          aria-describedby="x"
          tags={tags}
          onChange={setTags}
          separators={separators}
          suggestions={suggestions}
          removeLabel={(tag) => `Remove ${tag}`}
        />
        <output data-testid="tags">{tags.join('|')}</output>
      </>
    );
  }
  const shown = () => screen.getByTestId('tags').textContent;

  it.each([
    { separators: undefined, typed: 'Mực', key: 'Enter', after: 'Cá thu|Mực' },
    { separators: undefined, typed: 'cá THU', key: 'Enter', after: 'Cá thu' },
    { separators: [';'], typed: 'Mực', key: ';', after: 'Cá thu|Mực' },
    { separators: [';'], typed: 'Mực', key: 'Enter', after: 'Cá thu' },
    { separators: undefined, typed: '', key: 'Backspace', after: '' },
  ])('$typed then $key with separators $separators gives $after', ({ separators, typed, key, after }) => {
    render(<Tags separators={separators} />);
    const input = screen.getByRole('combobox');
    fireEvent.change(input, { target: { value: typed } });
    fireEvent.keyDown(input, { key });
    expect(shown()).toBe(after);
  });

  it('cuts pasted text at the separators, removes a tag by its button and picks a suggestion by keyboard', () => {
    render(<Tags suggestions={['Cá ngừ', 'Cá thu', 'Mực']} />);
    const input = screen.getByRole('combobox');
    fireEvent.change(input, { target: { value: 'Tôm, Cua,Gh' } });
    expect(shown()).toBe('Cá thu|Tôm|Cua');
    expect((input as HTMLInputElement).value).toBe('Gh');
    fireEvent.click(screen.getByRole('button', { name: 'Remove Tôm' }));
    expect(shown()).toBe('Cá thu|Cua');
    fireEvent.change(input, { target: { value: '' } });
    fireEvent.focus(input);
    const list = screen.getByRole('listbox');
    expect([...list.querySelectorAll('[role=option]')].map((o) => o.textContent)).toEqual(['Cá ngừ', 'Mực']);
    fireEvent.keyDown(input, { key: 'ArrowDown' });
    fireEvent.keyDown(input, { key: 'ArrowDown' });
    expect(input.getAttribute('aria-activedescendant')).toBe(screen.getByRole('option', { name: 'Mực' }).id);
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(shown()).toBe('Cá thu|Cua|Mực');
  });
});

describe('tag input suggestions', () => {
  afterEach(() => vi.restoreAllMocks());
  const names = Array.from({ length: 11 }, (_, i) => `Loài ${i + 1}`);
  const box = (x: number, y: number, width: number, height: number) =>
    ({
      x,
      y,
      left: x,
      top: y,
      width,
      height,
      right: x + width,
      bottom: y + height,
      toJSON: () => ({}),
    }) as DOMRect;
  // jsdom lays nothing out: the field's box and the list's rows are given here.
  function layOut(list: HTMLElement) {
    let scrolled = 0;
    Object.defineProperty(list, 'clientHeight', { value: 100 });
    Object.defineProperty(list, 'scrollTop', { get: () => scrolled, set: (v: number) => (scrolled = v) });
    [...list.children].forEach((row, i) => {
      Object.defineProperty(row, 'offsetTop', { value: 4 + 28 * i });
      Object.defineProperty(row, 'offsetHeight', { value: 28 });
    });
  }

  it('float over a scrolling body under the field and keep the highlighted one in sight', () => {
    render(
      <div style={{ overflow: 'auto', height: 60 }}>
        <TagInput tags={[]} onChange={() => {}} suggestions={names} removeLabel={(tag) => tag} />
      </div>,
    );
    const input = screen.getByRole('combobox');
    vi.spyOn(input, 'getBoundingClientRect').mockReturnValue(box(20, 100, 200, 30));
    fireEvent.focus(input);
    const list = screen.getByRole('listbox');
    expect([list.style.position, list.style.left, list.style.top, list.style.width]).toEqual([
      'fixed',
      '20px',
      '134px',
      '200px',
    ]);
    layOut(list);
    for (let i = 0; i < 6; i++) fireEvent.keyDown(input, { key: 'ArrowDown' });
    expect(input.getAttribute('aria-activedescendant')).toBe(
      screen.getByRole('option', { name: 'Loài 6' }).id,
    );
    expect(list.scrollTop).toBe(4 + 28 * 6 - 100);
    for (let i = 0; i < 5; i++) fireEvent.keyDown(input, { key: 'ArrowUp' });
    expect(list.scrollTop).toBe(4);
  });

  it('open above the field where the room below is short', () => {
    render(<TagInput tags={[]} onChange={() => {}} suggestions={names} removeLabel={(tag) => tag} />);
    const input = screen.getByRole('combobox');
    vi.spyOn(HTMLElement.prototype, 'scrollHeight', 'get').mockReturnValue(300);
    const bottom = window.innerHeight - 40;
    vi.spyOn(input, 'getBoundingClientRect').mockReturnValue(box(0, bottom - 30, 200, 30));
    fireEvent.focus(input);
    const list = screen.getByRole('listbox');
    expect(list.style.maxHeight).toBe('192px');
    expect(parseFloat(list.style.top)).toBeLessThan(bottom - 30);
  });
});

describe('sheet', () => {
  function Docked({ closeOnEscape, keepMounted }: { closeOnEscape?: boolean; keepMounted?: boolean }) {
    const [open, setOpen] = useState(false);
    return (
      <TooltipProvider>
        <button onClick={() => setOpen(!open)}>AIS tab</button>
        <Sheet
          open={open}
          side="right"
          title="AIS"
          intro="12 points"
          extra={<button>Refresh</button>}
          onClose={() => setOpen(false)}
          closeOnEscape={closeOnEscape}
          keepMounted={keepMounted}
          data-testid="sheet"
        >
          <input aria-label="Port" onKeyDown={(event) => event.key === 'Escape' && event.preventDefault()} />
          <input aria-label="Host" />
        </Sheet>
      </TooltipProvider>
    );
  }
  const tab = () => screen.getByRole('button', { name: 'AIS tab' });
  const openFromTab = () => {
    act(() => tab().focus());
    fireEvent.click(tab());
    return screen.getByRole('complementary', { name: 'AIS' });
  };

  it.each([
    { keepMounted: false, closed: 'gone' },
    { keepMounted: true, closed: 'hidden' },
  ])('is measured while open and, kept mounted $keepMounted, is $closed once closed', ({ keepMounted }) => {
    inLanguage('en-US', <Docked keepMounted={keepMounted} />);
    expect(screen.queryByRole('complementary')).toBeNull();
    const sheet = openFromTab();
    expect(sheet.getAttribute('data-svd-sheet')).toBe('right');
    expect(sheet.className).toMatch(/\bsv-sheet\b.*\bis-right\b/);
    expect(sheet.style.width).toBe('360px');
    expect(sheet.textContent).toContain('12 points');
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    const left = screen.queryByTestId('sheet');
    expect(left === null).toBe(!keepMounted);
    if (left) {
      expect(left.hidden).toBe(true);
      expect(left.hasAttribute('data-svd-sheet')).toBe(false);
    }
  });

  it('takes the focus on opening and hands it back to the tab when closed from inside', () => {
    inLanguage('en-US', <Docked />);
    const sheet = openFromTab();
    expect(document.activeElement).toBe(sheet);
    act(() => screen.getByLabelText('Host').focus());
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect(document.activeElement).toBe(tab());
  });

  it.each([
    { closeOnEscape: true, field: 'Host', closes: true },
    { closeOnEscape: true, field: 'Port', closes: false },
    { closeOnEscape: false, field: 'Host', closes: false },
  ])(
    'with closeOnEscape $closeOnEscape, Escape in $field closes it: $closes',
    ({ closeOnEscape, field, closes }) => {
      render(<Docked closeOnEscape={closeOnEscape} />);
      openFromTab();
      fireEvent.keyDown(screen.getByLabelText(field), { key: 'Escape' });
      expect(screen.queryByRole('complementary') === null).toBe(closes);
    },
  );
});

describe('date-time picker', () => {
  function When({ start }: { start: string }) {
    const [value, setValue] = useState(start);
    return (
      <>
        <DateTimePicker aria-label="From" value={value} onChange={setValue} />
        <output data-testid="when">{value}</output>
      </>
    );
  }
  const when = () => screen.getByTestId('when').textContent;

  it('moves the day with the arrow keys, pages months and keeps the time', () => {
    inLanguage('en-US', <When start="2026-01-31T06:30" />);
    fireEvent.click(screen.getByRole('button', { name: 'From' }));
    const grid = screen.getByRole('grid');
    expect(grid.getAttribute('aria-label')).toBe('January 2026');
    fireEvent.keyDown(grid, { key: 'ArrowRight' });
    expect(screen.getByRole('grid').getAttribute('aria-label')).toBe('February 2026');
    fireEvent.click(screen.getByRole('button', { name: 'Next month' }));
    expect(screen.getByRole('grid').getAttribute('aria-label')).toBe('March 2026');
    fireEvent.click(screen.getAllByRole('button', { name: '15' })[0]);
    expect(when()).toBe('2026-03-15T06:30');
    fireEvent.change(screen.getByRole('spinbutton', { name: 'Hour' }), { target: { value: '23' } });
    expect(when()).toBe('2026-03-15T23:30');
    fireEvent.change(screen.getByRole('spinbutton', { name: 'Minute' }), { target: { value: '60' } });
    expect(when()).toBe('2026-03-15T23:30');
    fireEvent.click(screen.getByRole('button', { name: 'Clear' }));
    expect(when()).toBe('');
  });

  it('speaks the calendar in the UI language', () => {
    inLanguage('vi-VN', <When start="2026-03-02T08:05" />);
    fireEvent.click(screen.getByRole('button', { name: 'From' }));
    screen.getByRole('button', { name: 'Tháng trước' });
    screen.getByRole('button', { name: 'Bây giờ' });
    fireEvent.click(screen.getByRole('button', { name: 'Bây giờ' }));
    expect(when()).toMatch(/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}$/);
  });
});
