import { describe, expect, it } from 'vitest';

import { utcOffsetText } from './clock';

describe('the clock offset', () => {
  it.each([
    [330, 'UTC+5.5'],
    [0, 'UTC+0'],
    [-180, 'UTC-3'],
    [420, 'UTC+7'],
    [-570, 'UTC-9.5'],
    [345, 'UTC+5.8'],
  ])('%i minutes → %s', (minutes, text) => {
    expect(utcOffsetText(minutes)).toBe(text);
  });
});
