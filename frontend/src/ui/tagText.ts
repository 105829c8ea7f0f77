// How typed text becomes tags, apart from the field that shows them.

// Adds one typed tag: trimmed, and not again when a tag of the same letters (any case)
// is there already.
export function addTypedTag(tags: readonly string[], typed: string): string[] {
  const tag = typed.trim();
  if (!tag) return [...tags];
  const folded = tag.toLocaleLowerCase();
  if (tags.some((existing) => existing.toLocaleLowerCase() === folded)) return [...tags];
  return [...tags, tag];
}

// Cuts typed or pasted text at the separators: the finished pieces, and what is still
// being typed after the last separator.
export function splitTyped(text: string, separators: readonly string[]): { done: string[]; rest: string } {
  const marks = separators.filter((s) => s.length === 1);
  if (marks.length === 0) return { done: [], rest: text };
  const pieces: string[] = [];
  let piece = '';
  for (const char of text) {
    if (marks.includes(char)) {
      pieces.push(piece);
      piece = '';
    } else piece += char;
  }
  return { done: pieces, rest: piece };
}
