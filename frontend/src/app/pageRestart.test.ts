import { beforeEach, describe, expect, it } from 'vitest';

import {
  keepForRestart,
  keptAfterRestart,
  restartAccount,
  takeRestartNotice,
  watchPageRestart,
} from './pageRestart';
import { keepDrawing, keptDrawing } from '../map/zones/drawingKeeper';

function memoryStorage() {
  const items = new Map<string, string>();
  return {
    items,
    getItem: (k: string) => items.get(k) ?? null,
    setItem: (k: string, v: string) => void items.set(k, v),
    removeItem: (k: string) => void items.delete(k),
  };
}

// One window: its session storage outlives each page; `unload` is an ordinary unload.
function windowWithPages() {
  const storage = memoryStorage();
  let unload: (() => void) | null = null;
  const start = (account: string | null = 'captain') => {
    const restarted = watchPageRestart(storage, {
      addEventListener: (_: string, listener: () => void) => (unload = listener),
    } as never);
    restartAccount(account);
    return restarted;
  };
  return { storage, start, unload: () => unload?.() };
}

describe('a page that replaces a crashed one', () => {
  let page: ReturnType<typeof windowWithPages>;
  beforeEach(() => {
    page = windowWithPages();
  });

  const earlierPage = (then: () => void) => () => {
    page.start();
    keepForRestart('draft', 'Gió mạnh không?');
    then();
  };

  it.each([
    ['the first page of a window', (): void => undefined, false],
    ['a page after an ordinary unload (reload, language change)', earlierPage(() => page.unload()), false],
    ['a page whose process crashed (no unload)', earlierPage(() => undefined), true],
  ])('%s', (_, before, restarted) => {
    before();
    expect(page.start()).toBe(restarted);
    expect(keptAfterRestart('draft')).toBe(restarted ? 'Gió mạnh không?' : null);
    expect(takeRestartNotice()).toBe(restarted);
    expect(takeRestartNotice()).toBe(false);
  });

  it('forgets what was cleared, and goes on without storage', () => {
    page.start();
    keepForRestart('draft', 'half a question');
    keepForRestart('draft', null);
    expect(page.start()).toBe(true);
    expect(keptAfterRestart('draft')).toBeNull();
    const blocked = {
      getItem: () => {
        throw new Error('blocked');
      },
      setItem: () => undefined,
      removeItem: () => undefined,
    };
    expect(watchPageRestart(blocked, { addEventListener: () => undefined } as never)).toBe(false);
    expect(() => keepForRestart('draft', 'x')).not.toThrow();
  });

  it('gives a drawn area back once, and only a whole ring', () => {
    page.start();
    const ring: Array<[number, number]> = [
      [105, 9],
      [106, 9],
      [106, 10],
      [105, 9],
    ];
    keepDrawing(ring);
    page.start();
    expect(keptDrawing()).toEqual(ring);
    expect(keptDrawing()).toBeNull();
    keepDrawing([
      [105, 9],
      [106, 9],
    ]);
    expect(page.storage.items.has('pelora.restart.drawing')).toBe(false);
  });
});
