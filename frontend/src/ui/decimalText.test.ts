import { describe, expect, it } from 'vitest';

import { readDecimal, readsTwoWays, twoReadings } from './decimalText';

describe('a typed number', () => {
  it.each<[string, number | null, boolean]>([
    ['12.5', 12.5, false],
    ['12,5', 12.5, false],
    [' -0,25 ', -0.25, false],
    ['−85', -85, false],
    ['+7', 7, false],
    ['12.', 12, false],
    [',5', 0.5, false],
    ['0.200', 0.2, false],
    ['1234.567', 1234.567, false],
    ['1.200', 1.2, true],
    ['1,200', 1.2, true],
    ['-12.500', -12.5, true],
    ['100.000', 100, true],
    ['1.20', 1.2, false],
    ['', null, false],
    ['  ', null, false],
    ['0x10', null, false],
    ['1e3', null, false],
    ['2E-3', null, false],
    ['Infinity', null, false],
    ['1.200,5', null, false],
    ['1,2,3', null, false],
    ['1 200', null, false],
    ['12m', null, false],
    ['-', null, false],
    ['.', null, false],
  ])('%j reads %s (two ways: %s)', (text, value, twoWays) => {
    expect(readDecimal(text)).toBe(value);
    expect(readsTwoWays(text)).toBe(twoWays);
  });

  it('gives both readings of a text that reads two ways', () => {
    expect(twoReadings('1.200')).toEqual({ decimal: 1.2, whole: 1200 });
    expect(twoReadings('12,500')).toEqual({ decimal: 12.5, whole: 12500 });
    expect(twoReadings('12.5')).toBeNull();
  });
});
