import { afterEach, describe, expect, it, vi } from 'vitest';
import { DataTokenKeeper, fetchDataToken } from './dataToken';
import {
  dataTokenHeader,
  dataTokenVersion,
  noteTokenRefused,
  onTokenRefused,
  setDataToken,
} from '../../http/dataToken';
import { configureMapDataHost, loadMapDataHost, mapDataBase } from './mapDataHost';

const heldToken = () =>
  dataTokenHeader('https://data.example.test/api/ocean/catalog').Authorization?.replace('Bearer ', '') ??
  null;

afterEach(() => vi.useRealTimers());

describe('map-data host address', () => {
  it('comes from the native side', async () => {
    const ask = vi.fn(async () => ({ baseUrl: 'http://127.0.0.1:4100/' }));
    await expect(loadMapDataHost(ask as never)).resolves.toBe('http://127.0.0.1:4100');
    expect(ask).toHaveBeenCalledWith('map_data_config');
    expect(mapDataBase()).toBe('http://127.0.0.1:4100');
    // the token header follows the address the native side names, not the build's
    setDataToken('t');
    expect(dataTokenHeader('http://127.0.0.1:4100/api/ocean/catalog')).toEqual({ Authorization: 'Bearer t' });
    expect(dataTokenHeader('https://data.solvane.example/api/ocean/catalog')).toEqual({});
    setDataToken('');
  });
});

describe('data token', () => {
  it('is asked of the backend through the request function', async () => {
    const request = vi.fn(async () => ({ result: { token: 't', expiresIn: 600 } }));
    await expect(fetchDataToken(request, 'http://127.0.0.1:9/')).resolves.toEqual({
      token: 't',
      expiresIn: 600,
    });
    expect(request).toHaveBeenCalledWith('http://127.0.0.1:9/api/v1/map-data/token', { method: 'GET' });
    await expect(fetchDataToken(async () => ({ result: { token: '' } }), 'x')).rejects.toThrow(
      'invalid data token answer',
    );
  });

  it('is renewed before it expires, kept through a failed renewal until expiry, and dropped on stop', async () => {
    vi.useFakeTimers();
    configureMapDataHost('https://data.example.test');
    const answers: (() => unknown)[] = [
      () => ({ result: { token: 'one', expiresIn: 100 } }),
      () => {
        throw new Error('offline');
      },
      () => ({ result: { token: 'two', expiresIn: 100 } }),
    ];
    const request = vi.fn(async () => answers.shift()!());
    const keeper = new DataTokenKeeper(request, () => 'http://127.0.0.1:9');
    await keeper.renew();
    expect(dataTokenHeader('https://data.example.test/api/ocean/catalog')).toEqual({
      Authorization: 'Bearer one',
    });
    await vi.advanceTimersByTimeAsync(80_000); // renewal at four fifths fails
    expect(request).toHaveBeenCalledTimes(2);
    expect(heldToken()).toBe('one');
    await vi.advanceTimersByTimeAsync(20_000); // the lifetime ends before the retry
    expect(heldToken()).toBeNull();
    await vi.advanceTimersByTimeAsync(10_000); // the retry, 30 s after the failure
    expect(heldToken()).toBe('two');
    keeper.stop();
    expect(heldToken()).toBeNull();
    await vi.advanceTimersByTimeAsync(200_000);
    expect(request).toHaveBeenCalledTimes(3);
  });
});

describe('data token while the backend cannot give one', () => {
  const HOUR = 3_600_000;
  // A keeper over a backend that fails while `state.failing`, and the times it was asked.
  function failingBackend() {
    vi.useFakeTimers();
    configureMapDataHost('https://data.example.test');
    const state = { failing: true };
    const asked: number[] = [];
    const request = vi.fn(async () => {
      asked.push(Date.now());
      if (state.failing) throw new Error('Không kết nối được máy chủ Pelora');
      return { result: { token: 't', expiresIn: 600 } };
    });
    const keeper = new DataTokenKeeper(request, () => 'http://127.0.0.1:9');
    // The waits between asks, in seconds.
    const waits = () => asked.slice(1).map((at, i) => (at - asked[i]) / 1000);
    return { keeper, state, asked, waits };
  }

  it('waits longer after each failure, so two hours of them cost a few dozen asks', async () => {
    const { keeper, asked, waits } = failingBackend();
    await keeper.renew();
    await vi.advanceTimersByTimeAsync(2 * HOUR);
    expect(waits().slice(0, 5)).toEqual([30, 60, 120, 300, 300]);
    expect(new Set(waits().slice(3))).toEqual(new Set([300]));
    expect(asked).toHaveLength(27);
    keeper.stop();
  });

  // The link back is no sign the backend gives a token: its ask failing, the waits go on.
  it.each<[string, number[], (keeper: DataTokenKeeper) => Promise<void>]>([
    ['a sign-in', [30, 60], (keeper) => keeper.signedIn()],
    ['the link coming back', [300, 300], (keeper) => keeper.networkBack()],
  ])('asks at once after %s, and then waits %j s', async (_, next, event) => {
    const { keeper, asked, waits } = failingBackend();
    await keeper.renew();
    await vi.advanceTimersByTimeAsync(20 * 60_000); // waiting 300 s by now
    const before = asked.length;
    await vi.advanceTimersByTimeAsync(1000);
    await event(keeper);
    expect(asked).toHaveLength(before + 1);
    await vi.advanceTimersByTimeAsync((next[0] + next[1]) * 1000);
    expect(waits().slice(-2)).toEqual(next);
    keeper.stop();
  });

  it('asks at once for a link back at most once in each wait, however often it flaps', async () => {
    const { keeper, asked } = failingBackend();
    const flap = async (times: number) => {
      for (let i = 0; i < times; i++) {
        window.dispatchEvent(new Event('offline'));
        await keeper.networkBack();
        await vi.advanceTimersByTimeAsync(5_000);
      }
    };
    await keeper.renew();
    await vi.advanceTimersByTimeAsync(20 * 60_000); // waiting 300 s by now
    const before = asked.length;
    await flap(12); // one minute of a link coming and going every 5 s
    expect(asked).toHaveLength(before + 1);
    // The keeper's own ask ends that wait; the next return may ask at once again.
    await vi.advanceTimersByTimeAsync(300_000);
    const own = asked.length;
    expect(own).toBeGreaterThan(before + 1);
    await flap(60);
    expect(asked.length - own).toBeLessThanOrEqual(2);
    keeper.stop();
  });

  it('starts the waits over at 30 s after a success, and is not asked again by the link back', async () => {
    const { keeper, state, asked, waits } = failingBackend();
    await keeper.renew();
    await vi.advanceTimersByTimeAsync(20 * 60_000);
    state.failing = false;
    await vi.advanceTimersByTimeAsync(300_000); // the next try gets a token
    expect(heldToken()).toBe('t');
    const held = asked.length;
    await keeper.networkBack();
    expect(asked).toHaveLength(held);
    state.failing = true;
    // Its renewal at four fifths of the lifetime fails, and the next try is 30 s later.
    await vi.advanceTimersByTimeAsync(asked[held - 1] + 480_000 + 30_000 - Date.now());
    expect(waits().slice(-2)).toEqual([480, 30]);
    keeper.stop();
  });
});

describe('data token refused by the map-data host', () => {
  // A keeper over a backend that always gives a token; the times it was asked.
  function givingBackend() {
    vi.useFakeTimers({ now: 0 });
    configureMapDataHost('https://data.example.test');
    const asked: number[] = [];
    const request = vi.fn(async () => {
      asked.push(Date.now() / 1000);
      return { result: { token: `t${asked.length}`, expiresIn: 600 } };
    });
    const keeper = new DataTokenKeeper(request, () => 'http://127.0.0.1:9');
    const stop = onTokenRefused(() => keeper.tokenRefused());
    return { keeper, asked, stop };
  }

  it('asks for a new token at its 401, within waits that grow while the host refuses each one', async () => {
    const { keeper, asked, stop } = givingBackend();
    await keeper.renew();
    await vi.advanceTimersByTimeAsync(60_000);
    // Every tile of a view answered 401 to the token held: one ask, at once.
    for (let i = 0; i < 20; i++) noteTokenRefused(dataTokenVersion());
    await vi.advanceTimersByTimeAsync(0);
    expect(asked).toEqual([0, 60]);
    expect(heldToken()).toBe('t2');
    // The host refuses each new token at once: asked after 60 s, 120 s, 300 s since the last.
    for (const wait of [60, 120, 300]) {
      noteTokenRefused(dataTokenVersion());
      expect(heldToken()).toBeNull();
      await vi.advanceTimersByTimeAsync(wait * 1000 - 1);
      expect(asked).toHaveLength(2 + [60, 120, 300].indexOf(wait));
      await vi.advanceTimersByTimeAsync(1);
    }
    expect(asked).toEqual([0, 60, 120, 240, 540]);
    // A token it takes is renewed on its own time; its next refusal is asked at once again.
    await vi.advanceTimersByTimeAsync(480_000);
    expect(asked.at(-1)).toBe(1020);
    noteTokenRefused(dataTokenVersion());
    await vi.advanceTimersByTimeAsync(30_000);
    expect(asked.at(-1)).toBe(1050);
    stop();
    keeper.stop();
  });

  it('asks nothing for a 401 while none is held: signed out, or its own waits under way', async () => {
    const { keeper, asked, stop } = givingBackend();
    await keeper.renew();
    keeper.signedOut();
    noteTokenRefused(dataTokenVersion());
    await vi.advanceTimersByTimeAsync(3_600_000);
    expect(asked).toEqual([0]);
    stop();
    keeper.stop();
  });
});
