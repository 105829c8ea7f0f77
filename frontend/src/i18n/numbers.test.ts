// One number form per language, wherever the page writes a speed or a distance.
import { describe, expect, it } from 'vitest';

import { ownVesselText } from '../assistant/ownVesselText';
import { distanceText } from '../assistant/spots/spotList';
import type { FishingSpot } from '../assistant/spots/spotApi';
import { formatLocaleNumber } from '../map/ocean/format/numbers';
import { formatDecimal, joinList, labelled } from './numbers';

const own = { lat: 10, lon: 107, sog: 5.24, cog: 45, positionAt: '2026-06-01T00:00:00Z' };
const spot = { id: 1, name: 'A', lat: 10.05, lon: 107, species: [], note: '' } as unknown as FishingSpot;
const now = Date.parse('2026-06-01T00:00:30Z');

describe('numbers in the UI language', () => {
  it.each([
    ['vi', '5,2', '3,0', 'a, b', 'A: b'],
    ['en', '5.2', '3.0', 'a, b', 'A: b'],
    ['th', '5.2', '3.0', 'a, b', 'A: b'],
    ['zh-CN', '5.2', '3.0', 'a、b', 'A：b'],
    ['zh-TW', '5.2', '3.0', 'a、b', 'A：b'],
  ] as const)('%s', (language, speed, distance, list, label) => {
    expect(formatDecimal(5.24, 1, language)).toBe(speed);
    expect(formatLocaleNumber(5.24, 1, language)).toBe(speed);
    expect(ownVesselText(own as never, now, language)).toContain(` ${speed} `);
    expect(distanceText(spot, own, language).startsWith(`${distance} `)).toBe(true);
    expect(joinList(['a', 'b'], language)).toBe(list);
    expect(labelled('A', 'b', language)).toBe(label);
  });
});
