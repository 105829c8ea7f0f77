// Which of the polygon tool's shapes is the current drawing: the one the zone drawer
// shows, "Save zone" saves, the assistant is given and a restart gives back. It is the
// shape just drawn or changed, or the one picked; after a delete, the picked one, else
// the newest one left, else none; after a save, the same one unless it was the one
// saved, else the newest one left. The tool's own list of its shapes is no guide to which
// is newest once some were deleted, so the order they were drawn in is kept here.
import type { ShapeId } from '../mapStore';

export type { ShapeId };

export interface ShapeChoice {
  // The shapes drawn and not deleted, oldest first; a shape still being drawn is not one.
  readonly drawn: readonly ShapeId[];
  readonly current: ShapeId | null;
}

export const NO_SHAPE: ShapeChoice = { drawn: [], current: null };

// Drawn, or changed (reshaped, moved).
export function shapeDrawn(choice: ShapeChoice, id: ShapeId): ShapeChoice {
  return { drawn: choice.drawn.includes(id) ? choice.drawn : [...choice.drawn, id], current: id };
}

// The tool's selection changed to `picked`. With several picked, the one added last
// rather than the one that already was current; nothing picked (a click beside every
// shape, or the tool's button for another) leaves the current one.
export function shapesPicked(choice: ShapeChoice, picked: readonly ShapeId[]): ShapeChoice {
  const added = picked.filter((id) => id !== choice.current).at(-1);
  return added === undefined ? choice : shapeDrawn(choice, added);
}

// Shapes were deleted: `left` is what the tool still holds, `picked` its selection.
export function shapesDeleted(
  choice: ShapeChoice,
  left: readonly ShapeId[],
  picked: readonly ShapeId[],
): ShapeChoice {
  const drawn = choice.drawn.filter((id) => left.includes(id));
  const current = picked.filter((id) => drawn.includes(id)).at(-1) ?? drawn.at(-1) ?? null;
  return { drawn, current };
}

// The shape `saved` became a saved zone and left the tool, which still holds `left`. A
// save takes that shape only: a drawing picked while the zone was being saved stays the
// current one, and after the current one the newest left takes its place.
export function shapeSaved(choice: ShapeChoice, saved: ShapeId, left: readonly ShapeId[]): ShapeChoice {
  const drawn = choice.drawn.filter((id) => id !== saved && left.includes(id));
  const current = choice.current !== null && drawn.includes(choice.current) ? choice.current : null;
  return { drawn, current: current ?? drawn.at(-1) ?? null };
}
