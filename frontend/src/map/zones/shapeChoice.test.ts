import { describe, expect, it } from 'vitest';

import { formOf, formsKept, formTyped, NO_FORMS, type DrawingForms } from './drawingForms';
import {
  NO_SHAPE,
  shapeDrawn,
  shapeSaved,
  shapesDeleted,
  shapesPicked,
  type ShapeChoice,
} from './shapeChoice';

// What the polygon tool reports, in the order it reports it, as "draw a" (drawn or
// changed), "pick a b" (the selection; "pick" alone for none), "delete leaving a b
// picking a" (the shapes left and the selection after a delete) and "save a leaving b"
// (a zone saved from a, the shapes the tool holds after); and what the fisher types in
// the drawer for the current drawing, "name Hon Tre". The drawer keeps the words of the
// shapes still drawn.
function after(steps: string): { choice: ShapeChoice; forms: DrawingForms } {
  return steps.split('; ').reduce(
    ({ choice, forms }, step) => {
      const [verb, ...words] = step.split(' ');
      if (verb === 'name')
        return { choice, forms: formTyped(forms, choice.current, { name: words.join(' ') }) };
      const leaving = words.indexOf('leaving');
      const picking = words.indexOf('picking');
      const left = words.slice(leaving + 1, picking < 0 ? undefined : picking);
      const next =
        verb === 'draw'
          ? shapeDrawn(choice, words[0])
          : verb === 'pick'
            ? shapesPicked(choice, words)
            : verb === 'save'
              ? shapeSaved(choice, words[0], left)
              : shapesDeleted(choice, left, picking < 0 ? [] : words.slice(picking + 1));
      return { choice: next, forms: formsKept(forms, next.drawn, next.current) };
    },
    { choice: NO_SHAPE, forms: NO_FORMS },
  );
}

// The current drawing, and the name the drawer shows for it.
function shown(steps: string): string {
  const { choice, forms } = after(steps);
  const name = formOf(forms, choice.current).name;
  return choice.current === null ? 'none' : `${choice.current}${name ? ` named ${name}` : ''}`;
}

describe('the current drawing among the polygon tool’s shapes, and the name typed for it', () => {
  it.each([
    ['the shape drawn last', 'draw a; pick; draw b', 'b'],
    ['a shape picked again', 'draw a; draw b; pick a', 'a'],
    ['a click beside every shape keeps it', 'draw a; draw b; pick a; pick', 'a'],
    ['the shape changed last', 'draw a; draw b; draw a', 'a'],
    ['of two picked, the one added', 'draw a; draw b; pick a; pick a b', 'b'],
    ['after a delete, the picked one', 'draw a; draw b; draw c; delete leaving a b picking a', 'a'],
    [
      'after a delete, else the newest left, whatever the tool’s order',
      'draw a; draw b; draw c; pick b; delete leaving c a',
      'c',
    ],
    ['a shape never finished is none', 'draw a; delete leaving half', 'none'],
    ['none left, none', 'draw a; delete leaving', 'none'],
    ['a save takes the saved shape alone: the other is current', 'draw a; draw b; save b leaving a', 'a'],
    ['after a save, the newest left', 'draw a; draw b; draw c; pick b; save b leaving a c', 'c'],
    [
      'a shape picked while the zone was being saved stays current',
      'draw a; draw b; draw c; pick a; save c leaving a b',
      'a',
    ],
    ['a shape being drawn is none after a save', 'draw a; save a leaving half', 'none'],
    ['a new shape starts unnamed', 'draw a; name Hon Tre; pick; draw b', 'b'],
    [
      'a shape picked again has its own name',
      'draw a; name Hon Tre; draw b; name Bai Can; pick a',
      'a named Hon Tre',
    ],
    [
      'the shape left after a save keeps its own name',
      'draw a; name Hon Tre; draw b; name Bai Can; save b leaving a',
      'a named Hon Tre',
    ],
    ['a shape changed keeps its name', 'draw a; name Hon Tre; draw b; draw a', 'a named Hon Tre'],
    ['the name of a shape deleted goes with it', 'draw a; name Hon Tre; delete leaving; draw a', 'a'],
  ])('%s', (_, steps, current) => {
    expect(shown(steps)).toBe(current);
  });
});
