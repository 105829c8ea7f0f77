import { describe, expect, it } from 'vitest';

import { heldFor, holdFor, type HeldByDay } from './heldByDay';

const held: HeldByDay<string> = { '2026-12-13': 'Sun', '2026-12-15': 'Tue', '2026-12-22': 'next Tue' };

describe('answers held by day', () => {
  it.each([
    ['2026-12-15', 'its own', { day: '2026-12-15', value: 'Tue' }],
    ['2026-12-16', 'the newest earlier', { day: '2026-12-15', value: 'Tue' }],
    ['2026-12-21', 'the newest earlier, not a later one', { day: '2026-12-15', value: 'Tue' }],
    ['2027-01-04', 'the newest earlier, across the year', { day: '2026-12-22', value: 'next Tue' }],
    ['2026-12-12', 'none before any held', null],
  ])('give for %s %s', (day, _, expected) => {
    expect(heldFor(held, day)).toEqual(expected);
  });

  // A fisher moves along the day bar: what is kept is the days around the last one
  // received, that one always among them.
  it('keep the days nearest the one received', () => {
    let kept: HeldByDay<number> = {};
    for (let date = 10; date <= 22; date += 1) kept = holdFor(kept, `2026-12-${date}`, date, 3);
    expect(kept).toEqual({ '2026-12-20': 20, '2026-12-21': 21, '2026-12-22': 22 });
    kept = holdFor(kept, '2026-11-01', 1, 3);
    expect(Object.keys(kept).sort()).toEqual(['2026-11-01', '2026-12-20', '2026-12-21']);
    expect(holdFor(kept, '2026-12-21', 99, 1)).toEqual({ '2026-12-21': 99 });
  });
});
