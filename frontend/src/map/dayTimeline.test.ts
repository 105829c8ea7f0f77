import { describe, expect, it } from 'vitest';

import { dayAt, daysFromBase, nextOffset, noonToday } from './dayTimeline';

describe('day timeline', () => {
  const base = noonToday(new Date(2026, 11, 13, 8, 30));

  it.each([
    [undefined, 0],
    ['not a date', 0],
    [dayAt(base, 2).toISOString(), 2],
    // Beyond the bar's ends too: the slider stands at the end and moves from the day.
    [dayAt(base, 10).toISOString(), 10],
    [dayAt(base, -9).toISOString(), -9],
  ])('reads %s as %i days from the base', (timestamp, days) =>
    expect(daysFromBase(timestamp, base)).toBe(days),
  );

  it.each([
    [6, 7],
    [7, -3],
    [10, -3],
    // A day picked on the first day, a midnight ago.
    [-4, -3],
    [-9, -3],
  ])('plays on from %i to %i', (days, next) => expect(nextOffset(days)).toBe(next));

  it('counts from noon of today', () => {
    expect(base.getHours()).toBe(12);
    expect(dayAt(base, 1).getDate()).toBe(14);
  });
});
