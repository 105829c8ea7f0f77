// What the fisher typed in the zone drawer for a drawing: a name and a note belong to the
// shape they were typed for, so picking another shape shows that one's words, and a
// shape saved or deleted takes its words with it.
import type { ShapeId } from '../mapStore';

export interface DrawingForm {
  readonly name: string;
  readonly note: string;
}

// By shape; `null` for a ring that no shape of the tool holds.
export type DrawingForms = ReadonlyMap<ShapeId | null, DrawingForm>;

export const NO_FORMS: DrawingForms = new Map();
const EMPTY_FORM: DrawingForm = { name: '', note: '' };

export const formOf = (forms: DrawingForms, shape: ShapeId | null): DrawingForm =>
  forms.get(shape) ?? EMPTY_FORM;

export function formTyped(
  forms: DrawingForms,
  shape: ShapeId | null,
  typed: Partial<DrawingForm>,
): DrawingForms {
  return new Map(forms).set(shape, { ...formOf(forms, shape), ...typed });
}

// The forms of the shapes still drawn and of the current drawing; the same forms when
// none went.
export function formsKept(
  forms: DrawingForms,
  drawn: readonly ShapeId[],
  current: ShapeId | null,
): DrawingForms {
  const kept = [...forms].filter(([shape]) => shape === current || (shape !== null && drawn.includes(shape)));
  return kept.length === forms.size ? forms : new Map(kept);
}

export function formDropped(forms: DrawingForms, shape: ShapeId | null): DrawingForms {
  if (!forms.has(shape)) return forms;
  const next = new Map(forms);
  next.delete(shape);
  return next;
}
