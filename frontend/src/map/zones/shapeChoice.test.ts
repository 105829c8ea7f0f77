import { describe, expect, it } from 'vitest';

import {
  NO_SHAPE,
  shapeDrawn,
  shapesDeleted,
  shapesPicked,
  type ShapeChoice,
  type ShapeId,
} from './shapeChoice';

// What the polygon tool reports, in the order it reports it: a shape drawn or changed,
// the selection, a delete with the shapes left and the selection after it.
type Step = ['drawn', ShapeId] | ['picked', ShapeId[]] | ['deleted', ShapeId[], ShapeId[]];

function after(steps: Step[]): ShapeChoice {
  return steps.reduce((choice, step) => {
    if (step[0] === 'drawn') return shapeDrawn(choice, step[1]);
    if (step[0] === 'picked') return shapesPicked(choice, step[1]);
    return shapesDeleted(choice, step[1], step[2]);
  }, NO_SHAPE);
}

describe('the current drawing among the polygon tool’s shapes', () => {
  it.each<[string, Step[], ShapeId | null]>([
    [
      'the shape drawn last',
      [
        ['drawn', 'a'],
        ['picked', []],
        ['drawn', 'b'],
      ],
      'b',
    ],
    [
      'a shape picked again',
      [
        ['drawn', 'a'],
        ['drawn', 'b'],
        ['picked', ['a']],
      ],
      'a',
    ],
    [
      'a click beside every shape keeps it',
      [
        ['drawn', 'a'],
        ['drawn', 'b'],
        ['picked', ['a']],
        ['picked', []],
      ],
      'a',
    ],
    [
      'the shape changed last',
      [
        ['drawn', 'a'],
        ['drawn', 'b'],
        ['drawn', 'a'],
      ],
      'a',
    ],
    [
      'of two picked, the one added',
      [
        ['drawn', 'a'],
        ['drawn', 'b'],
        ['picked', ['a']],
        ['picked', ['a', 'b']],
      ],
      'b',
    ],
    [
      'after a delete, the picked one',
      [
        ['drawn', 'a'],
        ['drawn', 'b'],
        ['drawn', 'c'],
        ['deleted', ['a', 'b'], ['a']],
      ],
      'a',
    ],
    [
      'after a delete, else the newest left, whatever the tool’s order',
      [
        ['drawn', 'a'],
        ['drawn', 'b'],
        ['drawn', 'c'],
        ['picked', ['b']],
        ['deleted', ['c', 'a'], []],
      ],
      'c',
    ],
    [
      'a shape never finished is none',
      [
        ['drawn', 'a'],
        ['deleted', ['half'], []],
      ],
      null,
    ],
    [
      'none left, none',
      [
        ['drawn', 'a'],
        ['deleted', [], []],
      ],
      null,
    ],
  ])('%s', (_, steps, current) => {
    expect(after(steps).current).toBe(current);
  });
});
