import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import type { DepthProfile } from '../types';
import { CHART, niceStep, profileGeometry, valueAtDepth } from './profileChart';
import {
  COOL_DOWN_MS,
  PROFILE_DELAY_MS,
  ProfileSource,
  profileKey,
  type ProfileRequest,
} from './profileSource';

const at = (lat: number, lon: number): ProfileRequest => ({
  layerId: 'ocean-temp-depth',
  day: '2025-06-01',
  lat,
  lon,
  resolutionKm: 8,
});

describe('profile source', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('shares one grid cell between nearby positions', () => {
    expect(profileKey(at(12.0, 108.0))).toBe(profileKey(at(12.02, 108.02)));
    expect(profileKey(at(12.0, 108.0))).not.toBe(profileKey(at(12.1, 108.0)));
    // Never finer than 0.01°.
    expect(profileKey({ ...at(12, 108), resolutionKm: 0 })).toBe(
      profileKey({ ...at(12.004, 108), resolutionKm: 0 }),
    );
  });

  it('asks 220 ms after the cell settles, and stops asking for five minutes after three empty answers', async () => {
    const fetch = vi.fn(async (): Promise<DepthProfile | null> => null);
    const source = new ProfileSource(
      fetch,
      () => undefined,
      () => Date.now(),
    );
    source.want(at(10, 100));
    source.want(at(11, 100));
    await vi.advanceTimersByTimeAsync(PROFILE_DELAY_MS - 1);
    expect(fetch).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(fetch).toHaveBeenCalledTimes(1);
    expect(fetch.mock.calls[0].slice(0, 3)).toEqual(['ocean-temp-depth', 11, 100]);
    for (const lat of [12, 13]) {
      source.want(at(lat, 100));
      await vi.advanceTimersByTimeAsync(PROFILE_DELAY_MS);
    }
    expect(fetch).toHaveBeenCalledTimes(3);
    source.want(at(14, 100));
    await vi.advanceTimersByTimeAsync(PROFILE_DELAY_MS);
    expect(fetch).toHaveBeenCalledTimes(3);
    expect(source.state).toMatchObject({ profile: null, loading: false });
    // A cached cell still shows during the cool-down.
    source.want(at(12, 100));
    expect(source.state.loading).toBe(false);
    await vi.advanceTimersByTimeAsync(COOL_DOWN_MS);
    source.want(at(15, 100));
    await vi.advanceTimersByTimeAsync(PROFILE_DELAY_MS);
    expect(fetch).toHaveBeenCalledTimes(4);
  });

  it('resets the count on a profile and does not count failures', async () => {
    const answers: (DepthProfile | null | Error)[] = [
      null,
      null,
      { depths: [0], values: [28] },
      null,
      new Error('x'),
      null,
    ];
    const fetch = vi.fn(async () => {
      const next = answers.shift();
      if (next instanceof Error) throw next;
      return next ?? null;
    });
    const states: unknown[] = [];
    const source = new ProfileSource(fetch, (s) => states.push(s));
    for (let k = 0; k < 6; k++) {
      source.want(at(20 + k, 100));
      await vi.advanceTimersByTimeAsync(PROFILE_DELAY_MS);
    }
    source.want(at(40, 100));
    await vi.advanceTimersByTimeAsync(PROFILE_DELAY_MS);
    expect(fetch).toHaveBeenCalledTimes(7);
    expect(states).toContainEqual({
      key: profileKey(at(22, 100)),
      profile: { depths: [0], values: [28] },
      loading: false,
    });
  });
});

describe('profile chart', () => {
  it.each([
    [10, 4, 2],
    [1, 4, 0.2],
    [90, 4, 20],
    [600, 4, 200],
    [30, 4, 10],
  ])('a nice step for %f over %i steps is %f', (span, steps, step) =>
    expect(niceStep(span, steps)).toBeCloseTo(step, 12),
  );

  it('lays depth down the side and values along the top, with the seabed and the marked level', () => {
    const g = profileGeometry({ depths: [0, 10, 30, 50, 100], values: [29, 28, 26, 24, null] }, 1, 20)!;
    // The seabed lies half way between the deepest value (50 m) and the next level.
    expect(g.seabed?.depth).toBe(75);
    expect(g.depthTicks.map((t) => t.depth)).toEqual([0, 20, 40, 60]);
    expect(g.depthEnd).toBe(78);
    expect(g.points[0].y).toBe(CHART.top);
    expect(g.valueDomain[0]).toBeCloseTo(24 - 0.6, 9);
    expect(g.valueDomain[1]).toBeCloseTo(29 + 0.6, 9);
    expect(g.marked).toMatchObject({ depth: 20, value: 27 });
  });

  it('scales values into display units and gives nothing without a finite value', () => {
    const g = profileGeometry({ depths: [0, 10], values: [0.5, 1] }, 1.943844)!;
    expect(g.points.map((p) => p.value)).toEqual([0.5 * 1.943844, 1.943844]);
    expect(g.seabed).toBeUndefined();
    expect(profileGeometry({ depths: [0, 10], values: [null, null] }, 1)).toBeNull();
    expect(
      valueAtDepth(
        [
          { depth: 0, value: 1 },
          { depth: 10, value: 3 },
        ],
        10.005,
      ),
    ).toBe(3);
  });
});
