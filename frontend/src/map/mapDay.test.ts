import { describe, expect, it } from 'vitest';

import { mapDay } from './mapDay';
import { FISHERS_ZONE, inTimeZone } from './testing/timeZone';

inTimeZone(FISHERS_ZONE);

describe("the map date's day in Vietnam", () => {
  it.each([
    [
      'an hour before 07:00 is that morning, not the UTC day before',
      '2026-06-07T20:00:00.000Z',
      '2026-06-08',
    ],
    ['the last hour of the day', '2026-06-08T16:59:00.000Z', '2026-06-08'],
    ['midnight starts the next day', '2026-06-08T17:00:00.000Z', '2026-06-09'],
    ["a day pick's local noon", '2026-06-08T05:00:00.000Z', '2026-06-08'],
    ['a plain day stays as written', '2026-06-08', '2026-06-08'],
    ['a time with its own offset', '2026-06-08T03:00:00+07:00', '2026-06-08'],
    ['no map date', undefined, undefined],
    ['a time that does not parse', 'soon', undefined],
  ])('%s', (_, timestamp, day) => expect(mapDay(timestamp)).toBe(day));
});
