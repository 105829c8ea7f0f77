import { describe, expect, it } from 'vitest';

import { navStatusText, positionText, relativeTime } from './aisFormat';

describe('AIS formatting', () => {
  it.each([
    [10.99999, 106.7, '11°00.00′N 106°42.00′E'],
    [-0.5, -179.5, '0°30.00′S 179°30.00′W'],
    [10.75, 186.7, '10°45.00′N 173°18.00′W'],
    [0, 0, '0°00.00′N 0°00.00′E'],
  ])('writes %s, %s as %s', (lat, lon, text) => {
    expect(positionText(lat, lon)).toBe(text);
  });

  it.each([
    ['', null],
    ['15', null],
    ['0', 'Under way using engine'],
    ['3', 'Restricted manoeuvrability'],
    ['10', 'Reserved for wing-in-ground craft'],
    ['12', 'Reserved'],
    ['14', 'AIS-SART is active'],
    ['RestrictedManouverability', 'Restricted manoeuvrability'],
    ['restricted maneuverability', 'Restricted manoeuvrability'],
    ['UnderWayUsingEngine', 'Under way using engine'],
    ['Constrained by draft', 'Constrained by draught'],
    ['ReservedForFutureUse', 'Reserved'],
    ['Unknown', null],
    ['NotDefined', null],
    ['Drifting', 'Drifting'],
  ])('reads the navigation status %j', (status, text) => {
    expect(navStatusText(status, 'en')).toBe(text);
  });

  const NOW = 1_800_000_000_000;
  it.each([
    [null, 'never'],
    [NOW - 1999, 'just now'],
    [NOW - 2000, '2 seconds ago'],
    [NOW - 59_000, '59 seconds ago'],
    [NOW - 60_000, '1 minute ago'],
    [NOW - 3_599_000, '59 minutes ago'],
    [NOW - 47 * 3_600_000, '47 hours ago'],
    [NOW - 48 * 3_600_000, '2 days ago'],
  ])('writes the time %s as %s', (at, text) => {
    expect(relativeTime(at, NOW, 'en')).toBe(text);
  });
});
