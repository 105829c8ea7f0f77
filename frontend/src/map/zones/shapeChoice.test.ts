import { describe, expect, it } from 'vitest';

import { NO_SHAPE, shapeDrawn, shapesDeleted, shapesPicked, type ShapeChoice } from './shapeChoice';

// What the polygon tool reports, in the order it reports it, as "draw a" (drawn or
// changed), "pick a b" (the selection; "pick" alone for none) and "delete leaving a b
// picking a" (the shapes left and the selection after a delete).
function after(steps: string): ShapeChoice {
  return steps.split('; ').reduce((choice, step) => {
    const [verb, ...words] = step.split(' ');
    if (verb === 'draw') return shapeDrawn(choice, words[0]);
    if (verb === 'pick') return shapesPicked(choice, words);
    const picking = words.indexOf('picking');
    const left = words.slice(1, picking < 0 ? undefined : picking);
    return shapesDeleted(choice, left, picking < 0 ? [] : words.slice(picking + 1));
  }, NO_SHAPE);
}

describe('the current drawing among the polygon tool’s shapes', () => {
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
    ['a shape never finished is none', 'draw a; delete leaving half', null],
    ['none left, none', 'draw a; delete leaving', null],
  ])('%s', (_, steps, current) => {
    expect(after(steps).current).toBe(current);
  });
});
