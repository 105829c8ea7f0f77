// How typed text becomes tags, apart from the field that shows them.

// Adds one typed tag: trimmed, and not again when a tag of the same letters (any case)
// is there already.
export function addTypedTag(tags: readonly string[], typed: string): string[] {
  return isNewTag(tags, typed) ? [...tags, typed.trim()] : [...tags];
}

// Whether `typed` would be a tag the list lacks (not blank, not there in any case).
export function isNewTag(tags: readonly string[], typed: string): boolean {
  const folded = typed.trim().toLocaleLowerCase();
  return folded !== '' && !tags.some((existing) => existing.toLocaleLowerCase() === folded);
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
