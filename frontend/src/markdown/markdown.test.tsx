import { cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { parseBlocks } from './blocks';
import { toCsv } from './csv';
import { parseInline } from './inline';
import { Markdown } from './Markdown';

afterEach(() => {
  cleanup();
  delete (window as { __PELORA_INTERNALS__?: unknown }).__PELORA_INTERNALS__;
});

function view(text: string) {
  return render(<Markdown text={text} />).container.querySelector('.sv-md') as HTMLElement;
}

describe('outside markup stays text', () => {
  const cases: [string, string][] = [
    ['raw HTML', '<b onmouseover="alert(1)">hi</b>'],
    ['a script', '<script>alert(1)</script>'],
    ['an image tag', '<img src=x onerror=alert(1)>'],
    ['an iframe in a table', '| a |\n|---|\n| <iframe src="https://x.example"></iframe> |'],
    ['markup in a code block', '```html\n<script>alert(1)</script>\n```'],
    ['markup in bold', '**<svg onload=alert(1)>**'],
  ];
  it.each(cases)('%s', (_name, source) => {
    const root = view(source);
    expect(root.querySelector('script, img, iframe, svg:not(.lucide), b')).toBeNull();
    expect(root.textContent).toContain(source.includes('```') ? '<script>alert(1)</script>' : '<');
  });
});

describe('links', () => {
  const refused: [string, string][] = [
    ['javascript', '[press](javascript:alert(1))'],
    ['javascript without parentheses', '[press](javascript:alert`1`)'],
    ['data', '[press](data:text/html;base64,PHNjcmlwdD4=)'],
    ['plain http', '[press](http://www.solvane.example/)'],
    ['file', '[press](file:///etc/passwd)'],
    ['relative', '[press](/user/login)'],
    ['user name in the address', '[press](https://user@www.solvane.example/)'],
    ['an image, even over https', '![chart](https://www.solvane.example/track.png)'],
  ];
  it.each(refused)('%s is shown as text, not as a link', (_name, source) => {
    const root = view(source);
    expect(root.querySelector('a')).toBeNull();
    expect(root.textContent).toBe(source);
  });

  it('an https link opens through open_external and never navigates the page', async () => {
    const invoke = vi.fn().mockResolvedValue(null);
    Object.defineProperty(window, '__PELORA_INTERNALS__', { value: { invoke }, configurable: true });
    const root = view('See [the site](https://www.solvane.example/help) now');
    const link = root.querySelector('a') as HTMLAnchorElement;
    expect(link.textContent).toBe('the site');
    const event = new MouseEvent('click', { bubbles: true, cancelable: true });
    link.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(true);
    expect(invoke).toHaveBeenCalledWith('open_external', { url: 'https://www.solvane.example/help' });
  });
});

describe('blocks', () => {
  it('reads headings, lists, quotes, rules and paragraphs', () => {
    const blocks = parseBlocks(
      '# Title\r\nfirst line\nsecond line\n\n- a\n* b\n• c\n1. one\n2) two\n> q1\n>q2\n---\n##### not a heading\n## Sub',
    );
    expect(blocks).toEqual([
      { kind: 'heading', level: 1, text: 'Title' },
      { kind: 'paragraph', lines: ['first line', 'second line'] },
      { kind: 'list', ordered: false, start: 1, items: ['a', 'b', 'c'] },
      { kind: 'list', ordered: true, start: 1, items: ['one', 'two'] },
      { kind: 'quote', lines: ['q1', 'q2'] },
      { kind: 'rule' },
      { kind: 'paragraph', lines: ['##### not a heading'] },
      { kind: 'heading', level: 2, text: 'Sub' },
    ]);
  });

  it('keeps a list across blank lines, and counts an ordered list from its first number', () => {
    const lists = (source: string) =>
      parseBlocks(source).map((block) =>
        block.kind === 'list'
          ? `${block.ordered ? 'ol' : 'ul'}@${block.start}:${block.items.join(',')}`
          : block.kind,
      );
    const cases: [string, string[]][] = [
      ['1. a\n\n2. b\n\n\n3) c', ['ol@1:a,b,c']],
      ['- a\n\n- b', ['ul@1:a,b']],
      ['1. a\n\nbetween\n\n2. b', ['ol@1:a', 'paragraph', 'ol@2:b']],
      ['1. a\n   more about a\n2. b', ['ol@1:a', 'paragraph', 'ol@2:b']],
      ['3. c\n4. d', ['ol@3:c,d']],
      ['1. a\n\n- x\n\n2. b', ['ol@1:a', 'ul@1:x', 'ol@2:b']],
      ['1. a\n## Next\n1. b', ['ol@1:a', 'heading', 'ol@1:b']],
      ['1234567890. a number, not an item', ['paragraph']],
    ];
    for (const [source, expected] of cases) expect(lists(source), source).toEqual(expected);
  });

  it('numbers list items as written when blank lines or text come between them', () => {
    const numbers = (root: HTMLElement) =>
      [...root.querySelectorAll('ol')].map((list) => `${list.start}:${list.children.length}`);
    expect(numbers(view('1. **First**\n\n2. **Second**\n\n3. **Third**'))).toEqual(['1:3']);
    expect(numbers(view('1. First\n\nWhy it matters.\n\n2. Second'))).toEqual(['1:1', '2:1']);
  });

  it('reads a table with alignment, and needs two dashes per separator cell', () => {
    expect(parseBlocks('| A | B | C | D |\n|:--|--:|:--:|---|\n| 1 | 2 | 3 | 4 |\n|5|6\n\nafter')).toEqual([
      {
        kind: 'table',
        header: ['A', 'B', 'C', 'D'],
        align: ['left', 'right', 'center', null],
        rows: [
          ['1', '2', '3', '4'],
          ['5', '6'],
        ],
      },
      { kind: 'paragraph', lines: ['after'] },
    ]);
    expect(parseBlocks('a | b\n- | -\n1 | 2').map((block) => block.kind)).toEqual([
      'paragraph',
      'list',
      'paragraph',
    ]);
  });

  it('keeps a code block to the closing fence, and an unclosed one to the end', () => {
    expect(parseBlocks('```ts\nconst a = 1;\n\n# no\n```\nafter')).toEqual([
      { kind: 'code', language: 'ts', text: 'const a = 1;\n\n# no' },
      { kind: 'paragraph', lines: ['after'] },
    ]);
    expect(parseBlocks('```\nrest')).toEqual([{ kind: 'code', language: 'text', text: 'rest' }]);
  });
});

describe('inline marks', () => {
  it.each([
    [
      '**bold** and `code`',
      [
        { kind: 'bold', text: 'bold' },
        { kind: 'text', text: ' and ' },
        { kind: 'code', text: 'code' },
      ],
    ],
    [
      '*em* _em2_',
      [
        { kind: 'emphasis', text: 'em' },
        { kind: 'text', text: ' ' },
        { kind: 'emphasis', text: 'em2' },
      ],
    ],
    ['2 * 3 * 4', [{ kind: 'text', text: '2 * 3 * 4' }]],
    ['****', [{ kind: 'text', text: '****' }]],
    [
      'snake_case_name',
      [
        { kind: 'text', text: 'snake' },
        { kind: 'emphasis', text: 'case' },
        { kind: 'text', text: 'name' },
      ],
    ],
  ])('%s', (source, expected) => {
    expect(parseInline(source)).toEqual(expected);
  });
});

describe('copy buttons', () => {
  it('copies a table as CSV without marks and shows a check mark for a while', async () => {
    vi.useFakeTimers();
    const writeText = vi.fn().mockResolvedValue(undefined);
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    const { getByRole, container } = render(
      <Markdown text={'| Loài | Ghi chú |\n|---|---|\n| **Cá ngừ** | sâu, "xa bờ" |'} tableCopyLabel="CSV" />,
    );
    fireEvent.click(getByRole('button', { name: 'CSV' }));
    expect(writeText).toHaveBeenCalledWith('Loài,Ghi chú\nCá ngừ,"sâu, ""xa bờ"""');
    await vi.advanceTimersByTimeAsync(0);
    expect(container.querySelector('.lucide-check')).not.toBeNull();
    await vi.advanceTimersByTimeAsync(1400);
    expect(container.querySelector('.lucide-check')).toBeNull();
    vi.useRealTimers();
  });

  it('quotes CSV cells with quotes, commas and line breaks', () => {
    expect(
      toCsv([
        ['a', 'b,c'],
        ['x\ny', 'plain'],
      ]),
    ).toBe('a,"b,c"\n"x\ny",plain');
  });
});
