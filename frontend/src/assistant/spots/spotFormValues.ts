// The spot form's values and the checks of a submit: a name, and a position on the globe.
// Number boxes keep their text as typed, so "10." can become "10.5".
import { fieldDecimalText, readDecimal, readsTwoWays } from '../../ui/decimalText';
import { isNewTag } from '../../ui/tagText';

export interface SpotFormValues {
  name: string;
  lat: string;
  lon: string;
  species: string[];
  depthM: string;
  // 0 means none.
  rating: number;
  note: string;
}

export interface SpotFormResult {
  name: string;
  lat: number;
  lon: number;
  species: string[];
  depthM: number | null;
  rating: number | null;
  note: string;
}

// Why a number box is refused: out of its range (or, for the position, empty), not a
// plain number, or a depth that reads two ways ("1.200": 1.2 m or 1200 m).
export type NumberProblem = 'range' | 'number' | 'twoWays';

export interface SpotFormErrors {
  name?: 'required';
  lat?: NumberProblem;
  lon?: NumberProblem;
  depthM?: NumberProblem;
}

export const LAT_RANGE_TEXT = '-90 … 90';
export const LON_RANGE_TEXT = '-180 … 180';
// What one press of a position box's arrows moves.
export const POSITION_STEP = 0.0001;
export const NAME_MAX = 80;
export const NOTE_MAX = 1000;
export const TAG_MAX = 60;
// The book keeps at most 12 species a spot.
export const SPECIES_MAX = 12;
export const DEPTH_MAX = 12000;
export const DEPTH_RANGE = { min: 0, max: DEPTH_MAX };
export const DEPTH_RANGE_TEXT = `0 … ${DEPTH_MAX}`;

export interface SpotFormInitial {
  name?: string;
  lat?: number | null;
  lon?: number | null;
  species?: readonly string[];
  depthM?: number | null;
  rating?: number | null;
  note?: string | null;
}

const present = (value: number | null | undefined): value is number =>
  typeof value === 'number' && Number.isFinite(value);

// A position with the five decimals the boxes show, without trailing zeros.
function positionText(value: number | null | undefined): string {
  return present(value) ? String(Number(value.toFixed(5))) : '';
}

export function spotFormValues(initial: SpotFormInitial = {}): SpotFormValues {
  return {
    name: initial.name ?? '',
    lat: positionText(initial.lat),
    lon: positionText(initial.lon),
    species: [...(initial.species ?? [])],
    // Every digit of the stored depth, written so that it saves again unchanged: a depth
    // of 1.125 m (saved by the assistant, or converted from fathoms) shows "1.1250".
    depthM: present(initial.depthM) ? fieldDecimalText(initial.depthM, DEPTH_RANGE) : '',
    rating: initial.rating ?? 0,
    note: initial.note ?? '',
  };
}

// A number box's text as a value: blank (or not a plain number) is none. A decimal
// comma, as Vietnamese is written, reads as a point.
export function numberOrNull(text: string): number | null {
  return readDecimal(text);
}

// A position box: filled, a plain number, within ±limit.
function positionProblem(text: string, limit: number): NumberProblem | undefined {
  if (text.trim() === '') return 'range';
  const value = readDecimal(text);
  if (value === null) return 'number';
  return Math.abs(value) <= limit ? undefined : 'range';
}

// A blank depth clears it; anything else typed there must be a depth, or a typing slip
// would clear the stored one. Where 1.2 m and 1200 m are both depths, "1.200" is not
// guessed at; "18.288" is 18.288 m, as 18 288 m is no depth.
function depthProblem(text: string): NumberProblem | undefined {
  if (text.trim() === '') return undefined;
  if (readsTwoWays(text, DEPTH_RANGE)) return 'twoWays';
  const depth = readDecimal(text);
  if (depth === null) return 'number';
  return depth < 0 || depth > DEPTH_MAX ? 'range' : undefined;
}

export function checkSpotForm(values: SpotFormValues): SpotFormErrors {
  const problems: SpotFormErrors = {
    name: values.name.trim() ? undefined : 'required',
    lat: positionProblem(values.lat, 90),
    lon: positionProblem(values.lon, 180),
    depthM: depthProblem(values.depthM),
  };
  return Object.fromEntries(Object.entries(problems).filter(([, problem]) => problem)) as SpotFormErrors;
}

// What the panel stores, or null while a check fails.
export function spotFormResult(values: SpotFormValues): SpotFormResult | null {
  const errors = checkSpotForm(values);
  if (Object.keys(errors).length > 0) return null;
  return {
    name: values.name.trim(),
    lat: numberOrNull(values.lat) as number,
    lon: numberOrNull(values.lon) as number,
    species: values.species,
    depthM: numberOrNull(values.depthM),
    rating: values.rating === 0 ? null : values.rating,
    note: values.note.trim(),
  };
}

// A typed tag joins the list unless it is blank, already there in any letter case, or
// one more than the book keeps.
export function addTag(tags: readonly string[], typed: string): string[] {
  const tag = typed.trim().slice(0, TAG_MAX);
  return tags.length < SPECIES_MAX && isNewTag(tags, tag) ? [...tags, tag] : [...tags];
}

// Clicking the star of the current rating clears it.
export function nextRating(current: number, clicked: number): number {
  return clicked === current ? 0 : clicked;
}

export type SpotFormField = 'species' | 'depthM' | 'rating' | 'note';

// The fields the book answered otherwise than the form asked: a cleared depth, rating or
// note still there, a value missing, species left out. The book trims and cuts the texts
// itself, so a note is compared by whether there is one.
export function fieldsNotStored(
  asked: SpotFormResult,
  stored: Pick<SpotFormResult, 'species' | 'depthM' | 'rating'> & { note: string | null },
): SpotFormField[] {
  const fields: SpotFormField[] = [];
  if (stored.species.length < asked.species.length) fields.push('species');
  if (stored.depthM !== asked.depthM) fields.push('depthM');
  if (stored.rating !== asked.rating) fields.push('rating');
  if (!stored.note !== !asked.note) fields.push('note');
  return fields;
}
