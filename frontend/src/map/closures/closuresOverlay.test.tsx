import { act, cleanup, renderHook, waitFor } from '@testing-library/react';
import type { Map as MapLibreMap } from 'maplibre-gl';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { notify } from '../../ui/notify';
import { noticesSaid } from '../../ui/testing/notices';
import { useMapStore } from '../mapStore';
import { ASK_AGAIN_MS } from '../requests/askAgain';
import { FISHERS_ZONE, inTimeZone } from '../testing/timeZone';
import { fishingClosures } from '../requests/zoneRequests';
import { removeClosures, showClosures } from './closuresLayer';
import { clickClosuresToggle, useClosuresStore } from './closuresStore';
import { useClosuresOverlay } from './useClosuresOverlay';

vi.mock('./closuresLayer', () => ({ removeClosures: vi.fn(), showClosures: vi.fn() }));
vi.mock('./closurePopups', () => ({ attachClosurePopups: () => () => {} }));
vi.mock('../requests/zoneRequests', () => ({ fishingClosures: vi.fn() }));

const chart = {
  getCenter: () => ({ lat: 10, lng: 108 }),
  on: () => {},
  off: () => {},
  once: () => {},
  isStyleLoaded: () => true,
} as unknown as MapLibreMap;

// The stand-in list of a day: one closure named after it. With the link down every
// request fails, as the native proxy's does at sea.
let linkUp = true;
const asked = () => vi.mocked(fishingClosures).mock.calls.map(([request]) => request.date);
const drawnDays = () =>
  vi.mocked(showClosures).mock.calls.map(([, data]) => data.features.map((feature) => feature.id).join());
const said = () => noticesSaid(vi.mocked(notify.open));

inTimeZone(FISHERS_ZONE);

beforeEach(() => {
  linkUp = true;
  vi.mocked(fishingClosures).mockImplementation(({ date }) =>
    linkUp
      ? Promise.resolve({ features: [{ type: 'Feature', id: date, geometry: null, properties: {} }] })
      : Promise.reject(new Error('no route to the map-data host')),
  );
  vi.spyOn(notify, 'open');
  vi.spyOn(notify, 'destroy');
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.clearAllMocks();
  vi.restoreAllMocks();
  useMapStore.setState({ timestamp: undefined });
  useClosuresStore.setState({ on: false, userChose: false, answer: null });
});

const settle = () => act(async () => void (await vi.advanceTimersByTimeAsync(0)));

describe('the closures on the chart', () => {
  it('are drawn again when the map date changes its day, not its hour', async () => {
    useClosuresStore.setState({ on: true, userChose: true });
    useMapStore.setState({ timestamp: '2026-12-15T01:00:00.000Z' });
    renderHook(() => useClosuresOverlay(chart));
    await waitFor(() => expect(showClosures).toHaveBeenCalledTimes(1));
    // Hours the weather engine plays through, all on 15 December in Vietnam.
    for (const hour of ['02', '05', '09', '16'])
      act(() => useMapStore.setState({ timestamp: `2026-12-15T${hour}:00:00.000Z` }));
    expect(asked()).toEqual(['2026-12-15']);
    act(() => useMapStore.setState({ timestamp: '2026-12-15T17:00:00.000Z' }));
    await waitFor(() => expect(drawnDays()).toEqual(['2026-12-15', '2026-12-16']));
    // The new day's list replaces the old one in place.
    expect(removeClosures).not.toHaveBeenCalled();
  });

  it('follow today across midnight while the chart stays open without a map date', async () => {
    vi.useFakeTimers({ toFake: ['Date', 'setTimeout', 'clearTimeout'] });
    vi.setSystemTime(new Date('2026-12-15T23:59:30+07:00'));
    useClosuresStore.setState({ on: true, userChose: true });
    renderHook(() => useClosuresOverlay(chart));
    await settle();
    expect(drawnDays()).toEqual(['2026-12-15']);
    await act(async () => void (await vi.advanceTimersByTimeAsync(60_000)));
    expect(asked()).toEqual(['2026-12-15', '2026-12-16']);
    expect(drawnDays()).toEqual(['2026-12-15', '2026-12-16']);
  });
});

// At sea: the chart shows Tuesday's closures when the link is lost, and another day's
// list is asked for.
describe('the closures on the chart with the link lost', () => {
  const openOnTuesday = async () => {
    vi.useFakeTimers({ toFake: ['Date', 'setTimeout', 'clearTimeout'] });
    vi.setSystemTime(new Date('2026-12-15T23:59:30+07:00'));
    useClosuresStore.setState({ on: true, userChose: true });
    const view = renderHook(() => useClosuresOverlay(chart));
    await settle();
    expect(drawnDays()).toEqual(['2026-12-15']);
    linkUp = false;
    return view;
  };
  const midnight = () => act(async () => void (await vi.advanceTimersByTimeAsync(60_000)));
  const pickThursday = async () => {
    act(() => useMapStore.setState({ timestamp: '2026-12-17T05:00:00.000Z' }));
    await settle();
  };
  const showingTuesday = 'Could not load fishing closures. Showing the areas for Tue, Dec 15.';

  it.each([
    ['the day turns at midnight', midnight, '2026-12-16'],
    ['another day is picked', pickThursday, '2026-12-17'],
  ])('keep the areas drawn when %s, and the warning names their day', async (_, move, day) => {
    await openOnTuesday();
    await move();
    expect(asked()).toEqual(['2026-12-15', day]);
    expect(removeClosures).not.toHaveBeenCalled();
    expect(drawnDays()).toEqual(['2026-12-15']);
    expect(said()).toEqual([showingTuesday]);
    expect(noticesSaid(vi.mocked(notify.open), 'vi')).toEqual([
      'Không tải được vùng cấm khai thác. Đang hiển thị các vùng của ngày Thứ 3, 15 thg 12.',
    ]);
  });

  it('asks again when the link comes back, and the new day’s areas replace the old', async () => {
    await openOnTuesday();
    await midnight();
    linkUp = true;
    await act(async () => {
      window.dispatchEvent(new Event('online'));
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(asked()).toEqual(['2026-12-15', '2026-12-16', '2026-12-16']);
    expect(drawnDays()).toEqual(['2026-12-15', '2026-12-16']);
    expect(removeClosures).not.toHaveBeenCalled();
    // The warning of what was missing goes with it.
    expect(notify.destroy).toHaveBeenLastCalledWith('fishing-closures-load');
  });

  it('asks again every few minutes while the link stays down, warning once', async () => {
    await openOnTuesday();
    await midnight();
    for (let minutes = 0; minutes < 3; minutes += 1)
      await act(async () => void (await vi.advanceTimersByTimeAsync(ASK_AGAIN_MS)));
    expect(asked()).toEqual(['2026-12-15', '2026-12-16', '2026-12-16', '2026-12-16', '2026-12-16']);
    expect(said()).toEqual([showingTuesday]);
    linkUp = true;
    await act(async () => void (await vi.advanceTimersByTimeAsync(ASK_AGAIN_MS)));
    expect(drawnDays()).toEqual(['2026-12-15', '2026-12-16']);
    // Nothing is asked once the day's list is there.
    await act(async () => void (await vi.advanceTimersByTimeAsync(3 * ASK_AGAIN_MS)));
    expect(asked()).toHaveLength(6);
  });

  it('shows the last list again when switched off and on, naming its day', async () => {
    await openOnTuesday();
    await midnight();
    act(() => clickClosuresToggle());
    expect(removeClosures).toHaveBeenCalledTimes(1);
    act(() => clickClosuresToggle());
    await settle();
    expect(drawnDays()).toEqual(['2026-12-15', '2026-12-15']);
    expect(asked()).toEqual(['2026-12-15', '2026-12-16', '2026-12-16']);
    expect(said()).toEqual([showingTuesday, showingTuesday]);
  });

  it('warn plainly when there is no list to show', async () => {
    vi.useFakeTimers({ toFake: ['Date', 'setTimeout', 'clearTimeout'] });
    linkUp = false;
    useClosuresStore.setState({ on: true, userChose: true });
    renderHook(() => useClosuresOverlay(chart));
    await settle();
    expect(showClosures).not.toHaveBeenCalled();
    expect(said()).toEqual(['Could not load fishing closures']);
  });
});
