import { act, cleanup, renderHook, waitFor } from '@testing-library/react';
import type { Map as MapLibreMap } from 'maplibre-gl';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { useMapStore } from '../mapStore';
import { FISHERS_ZONE, inTimeZone } from '../testing/timeZone';
import { fishingClosures } from '../requests/zoneRequests';
import { removeClosures, showClosures } from './closuresLayer';
import { useClosuresStore } from './closuresStore';
import { useClosuresOverlay } from './useClosuresOverlay';

vi.mock('./closuresLayer', () => ({ removeClosures: vi.fn(), showClosures: vi.fn() }));
vi.mock('./closurePopups', () => ({ attachClosurePopups: () => () => {} }));
vi.mock('../requests/zoneRequests', () => ({
  fishingClosures: vi.fn(() => Promise.resolve({ features: [] })),
}));

const chart = {
  getCenter: () => ({ lat: 10, lng: 108 }),
  on: () => {},
  off: () => {},
  once: () => {},
  isStyleLoaded: () => true,
} as unknown as MapLibreMap;

inTimeZone(FISHERS_ZONE);

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.clearAllMocks();
  useMapStore.setState({ timestamp: undefined });
  useClosuresStore.setState({ on: false, userChose: false, answer: null });
});

describe('the closures on the chart', () => {
  it('are drawn again when the map date changes its day, not its hour', async () => {
    useClosuresStore.setState({ on: true, userChose: true });
    useMapStore.setState({ timestamp: '2026-12-15T01:00:00.000Z' });
    renderHook(() => useClosuresOverlay(chart));
    await waitFor(() => expect(showClosures).toHaveBeenCalledTimes(1));
    // Hours the weather engine plays through, all on 15 December in Vietnam.
    for (const hour of ['02', '05', '09', '16'])
      act(() => useMapStore.setState({ timestamp: `2026-12-15T${hour}:00:00.000Z` }));
    expect(removeClosures).not.toHaveBeenCalled();
    act(() => useMapStore.setState({ timestamp: '2026-12-15T17:00:00.000Z' }));
    expect(removeClosures).toHaveBeenCalledTimes(1);
    await waitFor(() => expect(showClosures).toHaveBeenCalledTimes(2));
  });

  it('follow today across midnight while the chart stays open without a map date', async () => {
    vi.useFakeTimers({ toFake: ['Date', 'setTimeout', 'clearTimeout'] });
    vi.setSystemTime(new Date('2026-12-15T23:59:30+07:00'));
    useClosuresStore.setState({ on: true, userChose: true });
    renderHook(() => useClosuresOverlay(chart));
    await vi.waitFor(() => expect(showClosures).toHaveBeenCalledTimes(1));
    expect(fishingClosures).toHaveBeenLastCalledWith({ date: '2026-12-15', status: 'all' });
    await act(async () => {
      await vi.advanceTimersByTimeAsync(60_000);
    });
    expect(removeClosures).toHaveBeenCalledTimes(1);
    expect(fishingClosures).toHaveBeenLastCalledWith({ date: '2026-12-16', status: 'all' });
    await vi.waitFor(() => expect(showClosures).toHaveBeenCalledTimes(2));
  });
});
