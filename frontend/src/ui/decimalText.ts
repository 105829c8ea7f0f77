// The one reading of a number typed into a field. Fishers write the decimal mark as a
// point or a comma ("12.5", "12,5"), so both are read as it; everything else a script's
// number reading would take is refused: hex ("0x10"), exponents ("1e3"), "Infinity", two
// separators ("1.200,5"), blanks inside. A guess there stores a wrong number without a word.

const PLAIN_DECIMAL = /^[+\-−]?(\d+[.,]?\d*|[.,]\d+)$/;
// One separator after one to three digits (not a leading zero), then exactly three digits:
// "1.200" is one thousand two hundred in Vietnamese writing and 1.2 in English.
const GROUPING_LOOKALIKE = /^[+\-−]?[1-9]\d{0,2}[.,]\d{3}$/;

// The number `text` stands for, or null when it is blank or not a plain decimal number.
export function readDecimal(text: string): number | null {
  const trimmed = text.trim();
  if (!PLAIN_DECIMAL.test(trimmed)) return null;
  const value = Number(trimmed.replace(',', '.').replace('−', '-'));
  return Number.isFinite(value) ? value : null;
}

// Whether `text` could as well be a whole number with a thousands separator, so that it
// reads differently under the two conventions. A field where both readings make sense
// (a depth: 1.2 m or 1200 m) refuses such a text instead of guessing.
export function readsTwoWays(text: string): boolean {
  return GROUPING_LOOKALIKE.test(text.trim());
}

// The two readings of such a text: as a decimal number and with the separator dropped.
export function twoReadings(text: string): { decimal: number; whole: number } | null {
  if (!readsTwoWays(text)) return null;
  const trimmed = text.trim().replace('−', '-');
  return { decimal: Number(trimmed.replace(',', '.')), whole: Number(trimmed.replace(/[.,]/, '')) };
}
