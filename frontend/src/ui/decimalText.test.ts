import { describe, expect, it } from 'vitest';

import { fieldDecimalText, readDecimal, readsTwoWays, twoReadings } from './decimalText';

const DEPTH = { min: 0, max: 12000 };
const ANY = { min: -Infinity, max: Infinity };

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
  ])('%j reads %s (two ways in a field without limits: %s)', (text, value, twoWays) => {
    expect(readDecimal(text)).toBe(value);
    expect(readsTwoWays(text, ANY)).toBe(twoWays);
  });

  it.each<[string, number | null]>([
    ['5.00e-3', 0.005],
    ['1,50E+6', 1_500_000],
    ['−2e−3', -0.002],
    ['e3', null],
    ['1e', null],
    ['0x1e3', null],
  ])('a field written in exponents reads %j as %s', (text, value) => {
    expect(readDecimal(text, { exponent: true })).toBe(value);
  });

  // Only where both readings are values of the field is the text refused.
  it.each([
    ['1.200', DEPTH, { decimal: 1.2, whole: 1200 }],
    ['12,000', DEPTH, { decimal: 12, whole: 12000 }],
    ['12,500', DEPTH, null],
    ['18.288', DEPTH, null],
    ['109.729', DEPTH, null],
    ['-1.200', DEPTH, null],
    ['1.500', { min: 0, max: 6000 }, { decimal: 1.5, whole: 1500 }],
    ['1.500', { min: -2, max: 40 }, null],
    ['12.5', DEPTH, null],
  ])('%j in %o reads two ways: %o', (text, range, readings) => {
    expect(twoReadings(text, range)).toEqual(readings);
  });

  it.each([
    [1.125, DEPTH, '1.1250'],
    [18.288, DEPTH, '18.288'],
    [1.2, DEPTH, '1.2'],
    [12000, DEPTH, '12000'],
    [5e-7, DEPTH, '0.0000005'],
    [-1.25e-8, ANY, '-0.0000000125'],
    [1e21, ANY, '1000000000000000000000'],
  ])('writes %s for a field of %o as %j, which reads back as the same number', (value, range, text) => {
    expect(fieldDecimalText(value, range)).toBe(text);
    expect(readDecimal(text)).toBe(value);
    expect(readsTwoWays(text, range)).toBe(false);
  });
});
