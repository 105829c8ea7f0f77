// Markdown text → blocks, line by line. The renderer shows article bodies of the user
// guide and the assistant's answers: a small, fixed set of forms, and nothing that could
// become raw HTML (every text stays text until React writes it).

export type Align = 'left' | 'center' | 'right' | null;

export type Block =
  | { kind: 'code'; language: string; text: string }
  | { kind: 'table'; header: string[]; align: Align[]; rows: string[][] }
  | { kind: 'rule' }
  | { kind: 'heading'; level: 1 | 2 | 3 | 4; text: string }
  | { kind: 'quote'; lines: string[] }
  // An ordered list counts from the number its first item is written with.
  | { kind: 'list'; ordered: boolean; start: number; items: string[] }
  | { kind: 'paragraph'; lines: string[] };

const FENCE = /^\s*```\s*(\S*)/;
const TABLE_SEPARATOR = /^\s*\|?\s*:?-{2,}:?\s*(\|\s*:?-{2,}:?\s*)*\|?\s*$/;
const RULE = /^\s*(-{3,}|\*{3,}|_{3,})\s*$/;
const HEADING = /^\s*(#{1,4})\s+(.*)$/;
const QUOTE = /^\s*>\s?(.*)$/;
const UNORDERED = /^\s*[-*•]\s+(.*)$/;
// Nine digits at most, as a list's start must stay a number the page can count from.
const ORDERED = /^\s*(\d{1,9})[.)]\s+(.*)$/;

// A table row's cells: trimmed, one leading and one trailing "|" removed, split on "|".
export function tableCells(line: string): string[] {
  let row = line.trim();
  if (row.startsWith('|')) row = row.slice(1);
  if (row.endsWith('|')) row = row.slice(0, -1);
  return row.split('|').map((cell) => cell.trim());
}

function alignment(cell: string): Align {
  const starts = cell.startsWith(':');
  const ends = cell.endsWith(':');
  if (starts && ends) return 'center';
  if (ends) return 'right';
  if (starts) return 'left';
  return null;
}

export function parseBlocks(source: string): Block[] {
  const lines = source.replaceAll('\r', '').split('\n');
  const blocks: Block[] = [];
  let paragraph: string[] | null = null;
  const endParagraph = () => {
    if (paragraph) blocks.push({ kind: 'paragraph', lines: paragraph });
    paragraph = null;
  };
  // Consecutive quote lines and list items of one kind join the block before them.
  const last = () => blocks[blocks.length - 1];
  // Blank lines between items do not end a list: answers often write "1. …", a blank
  // line, "2. …", and each item must keep its number. Any other line in between does.
  const addListItem = (ordered: boolean, start: number, item: string) => {
    const before = last();
    if (before?.kind === 'list' && before.ordered === ordered) before.items.push(item);
    else blocks.push({ kind: 'list', ordered, start, items: [item] });
  };

  for (let i = 0; i < lines.length; i++) {
    const line = lines[i];

    const fence = FENCE.exec(line);
    if (fence) {
      endParagraph();
      const body: string[] = [];
      i++;
      while (i < lines.length && !/^\s*```/.test(lines[i])) body.push(lines[i++]);
      blocks.push({ kind: 'code', language: fence[1] || 'text', text: body.join('\n') });
      continue;
    }

    if (line.includes('|') && i + 1 < lines.length && TABLE_SEPARATOR.test(lines[i + 1])) {
      endParagraph();
      const header = tableCells(line);
      const align = tableCells(lines[i + 1]).map(alignment);
      const rows: string[][] = [];
      i += 2;
      while (i < lines.length && lines[i].trim() !== '' && lines[i].includes('|'))
        rows.push(tableCells(lines[i++]));
      i--;
      blocks.push({ kind: 'table', header, align, rows });
      continue;
    }

    if (line.trim() === '') {
      endParagraph();
      continue;
    }

    let match: RegExpExecArray | null;
    if (RULE.test(line)) {
      endParagraph();
      blocks.push({ kind: 'rule' });
    } else if ((match = HEADING.exec(line))) {
      endParagraph();
      blocks.push({ kind: 'heading', level: match[1].length as 1 | 2 | 3 | 4, text: match[2].trim() });
    } else if ((match = QUOTE.exec(line))) {
      endParagraph();
      const before = last();
      if (before?.kind === 'quote' && lines[i - 1] !== undefined && QUOTE.test(lines[i - 1]))
        before.lines.push(match[1]);
      else blocks.push({ kind: 'quote', lines: [match[1]] });
    } else if ((match = UNORDERED.exec(line))) {
      endParagraph();
      addListItem(false, 1, match[1]);
    } else if ((match = ORDERED.exec(line))) {
      endParagraph();
      addListItem(true, Number(match[1]), match[2]);
    } else {
      if (paragraph) paragraph.push(line.trim());
      else paragraph = [line.trim()];
    }
  }
  endParagraph();
  return blocks;
}
