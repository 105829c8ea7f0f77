// The one reading of a number typed into a field. Fishers write the decimal mark as a
// point or a comma ("12.5", "12,5"), so both are read as it; everything else a script's
// number reading would take is refused: hex ("0x10"), exponents ("1e3"), "Infinity", two
// separators ("1.200,5"), blanks inside. A guess there stores a wrong number without a word.

const PLAIN_DECIMAL = /^[+\-−]?(\d+[.,]?\d*|[.,]\d+)$/;
// The exponent form some fields are written in ("5.00e-3"), mark and signs as above.
const EXPONENT_DECIMAL = /^[+\-−]?(\d+[.,]?\d*|[.,]\d+)e[+\-−]?\d+$/i;
// One separator after one to three digits (not a leading zero), then exactly three digits:
// "1.200" is one thousand two hundred in Vietnamese writing and 1.2 in English.
const GROUPING_LOOKALIKE = /^[+\-−]?[1-9]\d{0,2}[.,]\d{3}$/;

// The values a field takes, both ends included.
export interface DecimalRange {
  min: number;
  max: number;
}

const asScriptNumber = (text: string) => text.replace(',', '.').replace(/−/g, '-');

// The number `text` stands for, or null when it is blank or not a plain decimal number.
// `exponent` also reads the exponent form, for fields the page itself fills that way.
export function readDecimal(text: string, { exponent = false }: { exponent?: boolean } = {}): number | null {
  const trimmed = text.trim();
  if (!PLAIN_DECIMAL.test(trimmed) && !(exponent && EXPONENT_DECIMAL.test(trimmed))) return null;
  const value = Number(asScriptNumber(trimmed));
  return Number.isFinite(value) ? value : null;
}

// The two readings of a text that could as well be a whole number with a thousands
// separator, when both are values of the field: then the text cannot be read without a
// guess. "12,500" in a field of 0 to 12 000 is 12.5, as 12 500 is no value there.
export function twoReadings(text: string, range: DecimalRange): { decimal: number; whole: number } | null {
  const trimmed = text.trim();
  if (!GROUPING_LOOKALIKE.test(trimmed)) return null;
  const decimal = Number(asScriptNumber(trimmed));
  const whole = Number(asScriptNumber(trimmed.replace(/[.,]/, '')));
  const fits = (value: number) => value >= range.min && value <= range.max;
  return fits(decimal) && fits(whole) ? { decimal, whole } : null;
}

// Whether a field of `range` has to ask what `text` means ("1.200": 1.2 m or 1200 m).
export function readsTwoWays(text: string, range: DecimalRange): boolean {
  return twoReadings(text, range) !== null;
}

// `text`, a number the page writes into a field of `range`, made to read back one way:
// three decimals that could be a thousands group get a fourth ("1.125" → "1.1250").
export function oneWayText(text: string, range: DecimalRange): string {
  return readsTwoWays(text, range) ? `${text.trim()}0` : text;
}

// `value` as a plain decimal with every digit it has (no exponent), so that the field
// reads back exactly this number.
export function plainDecimalText(value: number): string {
  const shortest = String(value);
  const match = /^(-?)(\d)(?:\.(\d+))?e([+-]\d+)$/.exec(shortest);
  if (!match) return shortest;
  const [, sign, lead, rest = '', power] = match;
  const digits = lead + rest;
  const point = 1 + Number(power);
  if (point <= 0) return `${sign}0.${'0'.repeat(-point)}${digits}`;
  return `${sign}${digits.padEnd(point, '0')}`;
}

// `value` as the text a field of `range` shows and reads back as the same number.
export function fieldDecimalText(value: number, range: DecimalRange): string {
  return oneWayText(plainDecimalText(value), range);
}
