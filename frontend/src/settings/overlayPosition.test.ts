import { describe, expect, it } from 'vitest';

import { overlayBox } from './overlayPosition';

describe('customise overlay position', () => {
  it.each([
    [{ left: 'hidden', pinned: false, density: 'compact' }, 12],
    [{ left: 'icons', pinned: true, density: 'comfortable' }, 72],
    [{ left: 'full', pinned: true, density: 'comfortable' }, 280],
    [{ left: 'full', pinned: true, density: 'compact' }, 260],
    [{ left: 'full', pinned: false, density: 'comfortable' }, 256],
  ] as const)('unmeasured %j → left %i', (ui, left) => {
    expect(overlayBox(ui, null, null)).toEqual({ left, top: 60, bottom: 42 });
  });

  it('measured edges win', () => {
    expect(overlayBox({ left: 'full', pinned: false, density: 'compact' }, 300, 50)).toEqual({
      left: 312,
      top: 62,
      bottom: 42,
    });
  });
});
