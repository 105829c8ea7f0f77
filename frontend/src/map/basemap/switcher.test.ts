import type { StyleSpecification } from 'maplibre-gl';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { asMap, MapDouble } from '../testing/mapDouble';
import { retryDelay } from '../../http/retryDelay';
import { BasemapSwitcher } from './switcher';

const ONLINE = 'http://127.0.0.1:9/styles/dark.json';
const OFFLINE: StyleSpecification = { version: 8, name: 'offline', sources: {}, layers: [] };
// The style service's answer, as a fresh response each time.
const styleAnswer = () =>
  new Response(JSON.stringify({ version: 8, sources: { omt: { type: 'vector', url: 'x' } }, layers: [] }));

function setup(initial: 'online' | 'offline', answers: Array<'ok' | 'fail' | 'hang'> = []) {
  const map = new MapDouble();
  const win = new EventTarget();
  const fetchImpl = vi.fn((_url: string, init?: RequestInit) => {
    const answer = answers.shift() ?? 'fail';
    if (answer === 'hang')
      return new Promise<Response>((_, reject) =>
        init?.signal?.addEventListener('abort', () => reject(new Error('aborted'))),
      );
    return answer === 'ok' ? Promise.resolve(styleAnswer()) : Promise.reject(new Error('refused'));
  });
  vi.spyOn(console, 'info').mockImplementation(() => {});
  const switcher = new BasemapSwitcher(asMap(map), ONLINE, initial, {
    offlineStyle: () => OFFLINE,
    fetchImpl: fetchImpl as unknown as typeof fetch,
    now: () => Date.now(),
    window: win as unknown as Window,
  });
  const styles = () =>
    map.calls.filter((c) => c.op === 'setStyle').map((c) => (c.style === ONLINE ? 'online' : 'offline'));
  return { map, win, fetchImpl, switcher, styles };
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(Date.UTC(2026, 11, 13));
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('basemap switcher', () => {
  it.each([
    [0, 30_000],
    [1, 30_000],
    [2, 60_000],
    [3, 120_000],
    [4, 300_000],
    [9, 300_000],
  ])('waits, after %i failures, %i ms', (failures, delay) => expect(retryDelay(failures)).toBe(delay));

  it('starting offline probes after 30 s and goes online when the style service answers', async () => {
    const { fetchImpl, styles, switcher } = setup('offline', ['ok']);
    await vi.advanceTimersByTimeAsync(29_999);
    expect(fetchImpl).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(fetchImpl).toHaveBeenCalledWith(ONLINE, expect.objectContaining({ cache: 'no-store' }));
    expect(styles()).toEqual(['online']);
    expect(switcher.mode).toBe('online');
  });

  it('gives up on an online style that never loads after 8 s, and backs off on repeated failures', async () => {
    const { styles, switcher } = setup('online', []);
    await vi.advanceTimersByTimeAsync(8000);
    expect(styles()).toEqual(['offline']);
    expect(switcher.failures).toBe(1);
    // Each retry's probe succeeds once, then the style times out again.
    const delays: number[] = [];
    for (let round = 0; round < 4; round++) {
      (switcher as unknown as { fetchImpl: unknown }).fetchImpl = () => Promise.resolve(styleAnswer());
      const before = Date.now();
      while (switcher.mode === 'offline') await vi.advanceTimersByTimeAsync(1000);
      delays.push(Date.now() - before);
      await vi.advanceTimersByTimeAsync(8000);
    }
    expect(delays).toEqual([30_000, 60_000, 120_000, 300_000]);
    expect(switcher.failures).toBe(5);
  });

  it('a failure long after going online counts as the first one again', async () => {
    const { map, switcher } = setup('online', []);
    map.loadStyle({ version: 8, sources: { omt: { type: 'vector', url: 'x' } }, layers: [] });
    switcher.failures = 3;
    await vi.advanceTimersByTimeAsync(301_000);
    map.fire('error', { sourceId: 'omt' });
    await vi.advanceTimersByTimeAsync(0);
    expect(switcher.mode).toBe('offline');
    expect(switcher.failures).toBe(1);
  });

  it('an online style that fails before loading switches at once; errors of other sources never do', async () => {
    const { map, switcher, styles } = setup('online', []);
    map.fire('error', { sourceId: 'sv-vn-islands' });
    expect(switcher.mode).toBe('online');
    map.loadStyle({ version: 8, sources: { omt: { type: 'vector', url: 'x' } }, layers: [] });
    map.fire('error', { sourceId: 'sv-vn-islands' });
    await vi.advanceTimersByTimeAsync(0);
    expect(styles()).toEqual([]);
    const again = setup('online', []);
    again.map.fire('error', {});
    expect(again.styles()).toEqual(['offline']);
  });

  it('keeps the online style on tile errors while the probe succeeds, and trusts it for 20 s', async () => {
    const { map, switcher, fetchImpl } = setup('online', ['ok']);
    map.loadStyle({ version: 8, sources: { omt: { type: 'vector', url: 'x' } }, layers: [] });
    map.fire('error', { sourceId: 'omt' });
    await vi.advanceTimersByTimeAsync(0);
    map.fire('error', { sourceId: 'omt' });
    await vi.advanceTimersByTimeAsync(10_000);
    expect(fetchImpl).toHaveBeenCalledTimes(1);
    expect(switcher.mode).toBe('online');
  });

  it("the browser's offline event within 20 s of a good probe keeps the online style", async () => {
    const { map, win, switcher, fetchImpl } = setup('online', ['ok']);
    map.loadStyle({ version: 8, sources: { omt: { type: 'vector', url: 'x' } }, layers: [] });
    await switcher.probe();
    win.dispatchEvent(new Event('offline'));
    await vi.advanceTimersByTimeAsync(0);
    expect(switcher.mode).toBe('online');
    await vi.advanceTimersByTimeAsync(20_000);
    win.dispatchEvent(new Event('offline'));
    await vi.advanceTimersByTimeAsync(0);
    expect(fetchImpl).toHaveBeenCalledTimes(2);
    expect(switcher.mode).toBe('offline');
  });

  it('a probe that hangs fails after 6 s; concurrent callers share one probe', async () => {
    const { switcher, fetchImpl } = setup('offline', ['hang']);
    const a = switcher.probe();
    const b = switcher.probe();
    await vi.advanceTimersByTimeAsync(6000);
    expect(await a).toBe(false);
    expect(await b).toBe(false);
    expect(fetchImpl).toHaveBeenCalledTimes(1);
  });

  it('stops when the map is removed', async () => {
    const { map, fetchImpl, styles } = setup('offline', ['ok']);
    map.remove();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(fetchImpl).not.toHaveBeenCalled();
    expect(styles()).toEqual([]);
  });
});
