import { describe, expect, it } from 'vitest';

import { dayAt, dayOffset, nextOffset, noonToday } from './dayTimeline';

describe('day timeline', () => {
  const base = noonToday(new Date(2026, 11, 13, 8, 30));

  it.each([
    [undefined, 0],
    ['not a date', 0],
    [dayAt(base, 2).toISOString(), 2],
    [dayAt(base, 10).toISOString(), 7],
    [dayAt(base, -9).toISOString(), -3],
  ])('reads %s as offset %i', (timestamp, offset) => expect(dayOffset(timestamp, base)).toBe(offset));

  it('wraps from the last day to the first while playing', () => {
    expect(nextOffset(6)).toBe(7);
    expect(nextOffset(7)).toBe(-3);
  });

  it('counts from noon of today', () => {
    expect(base.getHours()).toBe(12);
    expect(dayAt(base, 1).getDate()).toBe(14);
  });
});
