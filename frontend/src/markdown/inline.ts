// Inline marks inside one line: bold, code, emphasis and links. Marks do not nest; a
// link is shown as a link only for an https address, anything else stays plain text.
// An image is never fetched (its address could carry the conversation away): it stays
// its own source text.

export type Inline =
  | { kind: 'text'; text: string }
  | { kind: 'bold'; text: string }
  | { kind: 'code'; text: string }
  | { kind: 'emphasis'; text: string }
  | { kind: 'link'; text: string; href: string };

// Link texts and addresses are bounded, so a long line of "[" cannot make the search quadratic.
const MARKS =
  /(\*\*[^*]+\*\*|`[^`]+`|!\[[^\]]{0,300}\]\([^()\s]{1,2048}\)|\[[^\]]{1,300}\]\([^()\s]{1,2048}\)|\*[^*\s][^*]*\*|_[^_\s][^_]*_)/;
const LINK = /^\[([^\]]+)\]\(([^()\s]+)\)$/;

// The address a link may open, or null: only https with a host, no user name or password.
export function safeLinkTarget(address: string): string | null {
  let url: URL;
  try {
    url = new URL(address);
  } catch {
    return null;
  }
  if (url.protocol !== 'https:' || url.hostname === '' || url.username !== '' || url.password !== '')
    return null;
  return url.href;
}

export function parseInline(line: string): Inline[] {
  const out: Inline[] = [];
  const push = (piece: Inline) => {
    const before = out[out.length - 1];
    if (piece.kind === 'text' && before?.kind === 'text') before.text += piece.text;
    else out.push(piece);
  };
  line.split(MARKS).forEach((piece, index) => {
    if (piece === '') return;
    // split() with one capture group puts the captured marks at odd positions.
    if (index % 2 === 0) return push({ kind: 'text', text: piece });
    if (piece.startsWith('**')) return push({ kind: 'bold', text: piece.slice(2, -2) });
    if (piece.startsWith('`')) return push({ kind: 'code', text: piece.slice(1, -1) });
    if (piece.startsWith('![')) return push({ kind: 'text', text: piece });
    const link = LINK.exec(piece);
    if (link) {
      const href = safeLinkTarget(link[2]);
      return push(href ? { kind: 'link', text: link[1], href } : { kind: 'text', text: piece });
    }
    return push({ kind: 'emphasis', text: piece.slice(1, -1) });
  });
  return out;
}

// The line's text without its marks (for copying tables).
export function plainInline(line: string): string {
  return parseInline(line)
    .map((piece) => piece.text)
    .join('');
}
