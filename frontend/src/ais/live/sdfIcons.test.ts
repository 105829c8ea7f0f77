import { describe, expect, it } from 'vitest';

import { canvasSide, ICONS, sdfFromAlpha } from './sdfIcons';

describe('signed-distance-field icons', () => {
  it('are squares of four half-sizes, white, opaque inside and clear far outside', () => {
    expect(Object.values(ICONS).map((icon) => canvasSide(icon.halfSize))).toEqual([60, 40, 76, 56]);
    const side = 40;
    const alpha = new Uint8ClampedArray(side * side);
    // A filled square in the middle, with a half-covered edge on its left.
    for (let y = 15; y < 25; y++) {
      for (let x = 15; x < 25; x++) alpha[y * side + x] = 255;
      alpha[y * side + 14] = 128;
    }
    const image = sdfFromAlpha(alpha, side);
    const at = (x: number, y: number) => image.data[(y * side + x) * 4 + 3];
    expect(image.data[0]).toBe(255);
    expect(at(20, 20)).toBeGreaterThan(191); // inside: above the edge value
    expect(at(14, 20)).toBeGreaterThanOrEqual(188); // the edge: 255 × (1 − 0.25)
    expect(at(14, 20)).toBeLessThanOrEqual(194);
    expect(at(10, 20)).toBeLessThan(at(13, 20)); // falls with the distance outside
    expect(at(0, 0)).toBe(0);
  });
});
