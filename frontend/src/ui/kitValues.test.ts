import { describe, expect, it } from 'vitest';

import { formatLocalDateTime, monthGrid, parseLocalDateTime, shiftMonth } from './calendar';
import { canStep, stepValue } from './numberStep';
import { splitTyped } from './tagText';

describe('number steps', () => {
  it.each([
    { text: '1.25', dir: 1, step: 0.1, limits: {}, after: '1.35' },
    { text: '0.1', dir: 1, step: 0.2, limits: {}, after: '0.3' },
    { text: '-0.0001', dir: 1, step: 0.0001, limits: {}, after: '0.0000' },
    { text: '12,5', dir: -1, step: 1, limits: {}, after: '11.5' },
    { text: ' ', dir: -1, step: 1, limits: { min: 3 }, after: '3' },
    { text: '7', dir: 1, step: 5, limits: { max: 10 }, after: '10' },
    // A result that could be a thousands group gets a fourth decimal, unless only one
    // reading lies within the limits.
    { text: '0.125', dir: 1, step: 1, limits: { min: 0, max: 12000 }, after: '1.1250' },
    { text: '17.288', dir: 1, step: 1, limits: { min: 0, max: 12000 }, after: '18.288' },
  ] as const)('$text stepped by $dir × $step gives $after', ({ text, dir, step, limits, after }) => {
    expect(stepValue(text, dir, { step, ...limits })).toBe(after);
  });

  it('cannot step past a limit it has reached', () => {
    expect(canStep('10', 1, { step: 1, max: 10 })).toBe(false);
    expect(canStep('10', -1, { step: 1, max: 10 })).toBe(true);
    expect(canStep('', -1, { step: 1, min: 0 })).toBe(true);
  });
});

describe('calendar', () => {
  it.each(['2026-02-29T00:00', '2026-13-01T00:00', '2026-01-01T24:00', '2026-01-01', 'x', ''])(
    'refuses %j',
    (text) => expect(parseLocalDateTime(text)).toBeNull(),
  );

  it('reads and writes a local minute, seconds dropped', () => {
    expect(formatLocalDateTime(parseLocalDateTime('2028-02-29T07:05:30')!)).toBe('2028-02-29T07:05');
  });

  it('lays a month out in six weeks from Monday', () => {
    const days = monthGrid(2026, 3);
    expect(days).toHaveLength(42);
    // 1 March 2026 is a Sunday: six February days come first.
    expect(days[0]).toEqual({ year: 2026, month: 2, day: 23, inMonth: false });
    expect(days[6]).toEqual({ year: 2026, month: 3, day: 1, inMonth: true });
    expect(days.filter((d) => d.inMonth)).toHaveLength(31);
  });

  it('crosses years when paging months', () => {
    expect(shiftMonth(2026, 1, -1)).toEqual({ year: 2025, month: 12 });
    expect(shiftMonth(2026, 12, 1)).toEqual({ year: 2027, month: 1 });
  });
});

describe('tag text', () => {
  it.each([
    { text: 'a,b', seps: [','], done: ['a'], rest: 'b' },
    { text: 'a;b;', seps: [';', 'Enter'], done: ['a', 'b'], rest: '' },
    { text: 'a,b', seps: ['Enter'], done: [], rest: 'a,b' },
  ])('$text cut at $seps', ({ text, seps, done, rest }) => {
    expect(splitTyped(text, seps)).toEqual({ done, rest });
  });
});
