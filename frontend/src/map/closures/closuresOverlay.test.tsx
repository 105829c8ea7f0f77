import { act, cleanup, render, renderHook, waitFor } from '@testing-library/react';
import type { Map as MapLibreMap } from 'maplibre-gl';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { LocaleProvider } from '../../i18n/LocaleProvider';
import { setUiLanguage } from '../../i18n/locale';
import { notify } from '../../ui/notify';
import { noticesSaid } from '../../ui/testing/notices';
import { useMapStore } from '../mapStore';
import { ASK_AGAIN_MS } from '../requests/askAgain';
import { FISHERS_ZONE, inTimeZone } from '../testing/timeZone';
import { fishingClosures } from '../requests/zoneRequests';
import { removeClosures, showClosures } from './closuresLayer';
import { ClosuresLegend } from './ClosuresLegend';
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
// request fails, as the native proxy's does at sea; behind a broken gateway it fails
// only after half a minute.
let linkUp = true;
let gatewayBroken = false;
const asked = () => vi.mocked(fishingClosures).mock.calls.map(([request]) => request.date);
const drawnDays = () =>
  vi.mocked(showClosures).mock.calls.map(([, data]) => data.features.map((feature) => feature.id).join());
const said = () => noticesSaid(vi.mocked(notify.open));

inTimeZone(FISHERS_ZONE);

beforeEach(() => {
  linkUp = true;
  gatewayBroken = false;
  vi.mocked(fishingClosures).mockImplementation(({ date }) =>
    gatewayBroken
      ? new Promise((_, fail) => setTimeout(() => fail(new Error('gateway timeout')), 30_000))
      : linkUp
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
  useClosuresStore.setState({ on: false, userChose: false, lists: {}, asked: null, failed: false });
  setUiLanguage('en-US', false);
});

const settle = () => act(async () => void (await vi.advanceTimersByTimeAsync(0)));

// The day of the list on the chart now: the last drawn, unless taken off since.
const onChart = () => {
  const shown = vi.mocked(showClosures).mock;
  const last = (order: number[]) => Math.max(-1, ...order);
  if (last(shown.invocationCallOrder) < last(vi.mocked(removeClosures).mock.invocationCallOrder)) return null;
  return drawnDays().at(-1) ?? null;
};

// The chart's closures and their legend, as the map page has them.
function ChartWithLegend() {
  useClosuresOverlay(chart);
  return <ClosuresLegend />;
}
const openChart = () =>
  render(
    <LocaleProvider>
      <ChartWithLegend />
    </LocaleProvider>,
  );
// The legend's line under its title (none while the areas are the asked day's), and
// whether it still explains colours.
const legendMark = () => document.querySelector('.pl-closures-legend-day')?.textContent ?? null;
const legendKeyShown = () => !!document.querySelector('.pl-closures-legend ul');
const pickDay = async (timestamp: string | undefined) => {
  act(() => useMapStore.setState({ timestamp }));
  await settle();
};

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

  // Started at sea, or switched on by itself offline: an empty chart under the colour
  // key would read as "no closures here".
  it('warn plainly when there is no list to show, and the legend says so until one comes', async () => {
    vi.useFakeTimers({ toFake: ['Date', 'setTimeout', 'clearTimeout'] });
    vi.setSystemTime(new Date('2026-12-15T10:00:00+07:00'));
    linkUp = false;
    useClosuresStore.setState({ on: true, userChose: true });
    openChart();
    await settle();
    expect(showClosures).not.toHaveBeenCalled();
    expect(said()).toEqual(['Could not load fishing closures']);
    // Long after the notice has gone, and through the background tries.
    await act(async () => void (await vi.advanceTimersByTimeAsync(2 * ASK_AGAIN_MS)));
    expect(legendMark()).toBe('No areas could be loaded. The app keeps trying.');
    expect(legendKeyShown()).toBe(false);
    act(() => setUiLanguage('vi-VN', false));
    expect(legendMark()).toBe('Chưa tải được vùng cấm nào. Ứng dụng vẫn đang thử lại.');
    linkUp = true;
    await act(async () => void (await vi.advanceTimersByTimeAsync(ASK_AGAIN_MS)));
    expect(onChart()).toBe('2026-12-15');
    expect(legendMark()).toBeNull();
    expect(legendKeyShown()).toBe(true);
  });
});

// The lists are kept by day: a fisher who looked a week ahead and then lost the link
// must never see next week's statuses for today. A closure in force until the 18th is
// "inactive" on the 22nd's list.
describe('the closures of the day asked for, after a look ahead and the link lost', () => {
  const nextTuesday = '2026-12-22T05:00:00.000Z';
  const lookAheadThenLoseTheLink = async (at: string) => {
    vi.useFakeTimers({ toFake: ['Date', 'setTimeout', 'clearTimeout'] });
    vi.setSystemTime(new Date(at));
    useClosuresStore.setState({ on: true, userChose: true });
    openChart();
    await settle();
    await pickDay(nextTuesday);
    expect(onChart()).toBe('2026-12-22');
    linkUp = false;
  };
  const showingTuesday = 'Showing the list for Tue, Dec 15: statuses as of that day';

  it.each([
    // Today's own list is held: drawn again, nothing asked, nothing to mark.
    ['back on today', '2026-12-15T10:00:00+07:00', undefined, '2026-12-15', [], null],
    // Past midnight, Wednesday's list cannot be had: Tuesday's, marked.
    [
      'back on today after midnight',
      '2026-12-15T23:59:30+07:00',
      undefined,
      '2026-12-15',
      ['2026-12-16'],
      showingTuesday,
    ],
    [
      'on a day between',
      '2026-12-15T10:00:00+07:00',
      '2026-12-19T05:00:00.000Z',
      '2026-12-15',
      ['2026-12-19'],
      showingTuesday,
    ],
    // Only later days are held: none is drawn, and the legend says so.
    [
      'on an earlier day',
      '2026-12-15T10:00:00+07:00',
      '2026-12-14T05:00:00.000Z',
      null,
      ['2026-12-14'],
      'No areas could be loaded. The app keeps trying.',
    ],
  ])(
    'draw %s the held list of that day or of an earlier one, never the later',
    async (_, at, back, day, askedAfter, mark) => {
      await lookAheadThenLoseTheLink(at);
      await act(async () => void (await vi.advanceTimersByTimeAsync(60_000)));
      await pickDay(back);
      expect(onChart()).toBe(day);
      expect(asked()).toEqual(['2026-12-15', '2026-12-22', ...askedAfter]);
      expect(legendMark()).toBe(mark);
    },
  );

  it('keep the lists of the bar’s days however far the fisher has looked', async () => {
    await lookAheadThenLoseTheLink('2026-12-15T10:00:00+07:00');
    linkUp = true;
    for (let day = 12; day <= 22; day += 1) await pickDay(`2026-12-${day}T05:00:00.000Z`);
    linkUp = false;
    for (let day = 12; day <= 22; day += 1) {
      await pickDay(`2026-12-${day}T05:00:00.000Z`);
      expect(onChart()).toBe(`2026-12-${day}`);
    }
    expect(said()).toEqual([]);
  });
});

// The legend names the day of the areas drawn whenever it is not the day asked for, from
// the moment they are drawn and as long as it is so, whatever became of the notice.
describe('the closures legend’s day', () => {
  it('shows while another day’s areas are drawn, stays when the notice is closed, and goes with them', async () => {
    vi.useFakeTimers({ toFake: ['Date', 'setTimeout', 'clearTimeout'] });
    vi.setSystemTime(new Date('2026-12-15T10:00:00+07:00'));
    useClosuresStore.setState({ on: true, userChose: true });
    openChart();
    await settle();
    expect(legendMark()).toBeNull();
    // Thursday's list is slow to fail behind a broken gateway: Tuesday's is marked at once.
    gatewayBroken = true;
    await pickDay('2026-12-17T05:00:00.000Z');
    expect(said()).toEqual([]);
    expect(legendMark()).toBe('Showing the list for Tue, Dec 15: statuses as of that day');
    await act(async () => void (await vi.advanceTimersByTimeAsync(30_000)));
    expect(said()).toEqual(['Could not load fishing closures. Showing the areas for Tue, Dec 15.']);
    act(() => notify.destroy('fishing-closures-load'));
    // A background try that fails too.
    await act(async () => void (await vi.advanceTimersByTimeAsync(ASK_AGAIN_MS)));
    await settle();
    await act(async () => void (await vi.advanceTimersByTimeAsync(30_000)));
    expect(asked()).toEqual(['2026-12-15', '2026-12-17', '2026-12-17']);
    expect(legendMark()).toBe('Showing the list for Tue, Dec 15: statuses as of that day');
    for (const [tag, words] of [
      ['vi-VN', 'Đang hiển thị danh sách ngày Thứ 3, 15 thg 12: trạng thái tính theo ngày đó'],
      ['th-TH', 'กำลังแสดงรายการของวันอังคาร 15 ธ.ค. สถานะเป็นของวันนั้น'],
      ['zh-CN', '正在显示12月15日周二的列表：状态以该日为准'],
      ['zh-TW', '正在顯示12月15日週二的列表：狀態以該日為準'],
    ]) {
      act(() => setUiLanguage(tag, false));
      expect(legendMark()).toBe(words);
    }
    // The link is back: Thursday's own list, and no mark.
    gatewayBroken = false;
    await act(async () => {
      window.dispatchEvent(new Event('online'));
      await vi.advanceTimersByTimeAsync(0);
    });
    await settle();
    expect(onChart()).toBe('2026-12-17');
    expect(legendMark()).toBeNull();
  });
});
