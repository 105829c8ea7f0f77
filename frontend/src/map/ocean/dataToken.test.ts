import { afterEach, describe, expect, it, vi } from 'vitest';
import { DataTokenKeeper, fetchDataToken } from './dataToken';
import { dataTokenHeader, setDataToken } from '../../http/dataToken';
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
