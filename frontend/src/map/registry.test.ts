import { afterEach, describe, expect, it, vi } from 'vitest';

import { applyRunning, runMapOperation, subscribeApplyRunning } from './applyQueue';
import { currentMap, registerMap, resetCurrentMapForTests, subscribeCurrentMap } from './currentMap';
import { asMap, MapDouble } from './testing/mapDouble';

afterEach(resetCurrentMapForTests);

describe('current map', () => {
  it('keeps the larger of two maps', () => {
    const big = new MapDouble({ canvas: { width: 1000, height: 800 } });
    const small = new MapDouble({ canvas: { width: 300, height: 200 } });
    const larger = new MapDouble({ canvas: { width: 1200, height: 900 } });
    const seen: unknown[] = [];
    subscribeCurrentMap((m) => seen.push(m));
    registerMap(asMap(big));
    registerMap(asMap(small));
    expect(currentMap()).toBe(big);
    registerMap(asMap(larger));
    expect(seen).toEqual([big, larger]);
  });

  it('offers a map once it has loaded, and at once to a late subscriber', () => {
    const map = new MapDouble({ loaded: false });
    registerMap(asMap(map));
    expect(currentMap()).toBeNull();
    map.setLoaded();
    const late = vi.fn();
    subscribeCurrentMap(late);
    expect(late).toHaveBeenCalledWith(map);
  });

  it('hands over to the largest map left when the current one is removed', () => {
    const first = new MapDouble({ canvas: { width: 1000, height: 800 } });
    const again = new MapDouble({ canvas: { width: 900, height: 800 } });
    const seen: unknown[] = [];
    subscribeCurrentMap((m) => seen.push(m));
    registerMap(asMap(first));
    registerMap(asMap(again));
    first.remove();
    expect(currentMap()).toBe(again);
    expect(seen).toEqual([first, again]);
  });

  it('forgets a removed map without calling listeners', () => {
    const map = new MapDouble();
    registerMap(asMap(map));
    const listener = vi.fn();
    subscribeCurrentMap(listener);
    map.remove();
    expect(currentMap()).toBeNull();
    expect(listener).toHaveBeenCalledTimes(1);
  });
});

describe('apply queue', () => {
  it('starts the next operation only after the one before settles, also after a failure', async () => {
    const events: string[] = [];
    let failFirst!: (e: Error) => void;
    const first = runMapOperation(
      () =>
        new Promise((_, reject) => {
          events.push('first start');
          failFirst = reject;
        }),
    );
    const second = runMapOperation(async () => {
      events.push('second start');
      return 2;
    });
    const running: boolean[] = [];
    subscribeApplyRunning((r) => running.push(r));
    await Promise.resolve();
    expect(events).toEqual(['first start']);
    expect(applyRunning()).toBe(true);
    failFirst(new Error('broken'));
    await expect(first).rejects.toThrow('broken');
    await expect(second).resolves.toBe(2);
    await Promise.resolve();
    expect(events).toEqual(['first start', 'second start']);
    expect(applyRunning()).toBe(false);
    expect(running.at(-1)).toBe(false);
  });
});
