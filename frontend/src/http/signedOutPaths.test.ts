import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { DataTokenKeeper } from '../map/ocean/dataToken';
import { configureMapDataHost } from '../map/ocean/mapDataHost';
import { startMapData } from '../map/ocean/startMapData';
import { accountApiCall } from './accountApi';
import { currentBackendBase, setBackendOverride } from './addresses';
import { dataTokenHeader } from './dataToken';
import { pageRequest, requestApi } from './pageRequest';
import { dispatchSignedIn, dispatchSignedOut, SIGNED_OUT_EVENT } from './signedOut';
import { installFakeBridge as installBridge, removeFakeBridge } from './testing/fakeBridge';

// How the native proxy answers once the session has ended.
const SIGNED_OUT_REPLY = {
  status: 401,
  json: { errorCode: 'signed_out', message: 'Your Pelora session has ended. Please sign in again.' },
};

let signedOut = 0;
const count = () => signedOut++;

beforeEach(() => {
  signedOut = 0;
  window.addEventListener(SIGNED_OUT_EVENT, count);
  window.localStorage.setItem('umi_locale', 'en-US');
});
afterEach(() => {
  window.removeEventListener(SIGNED_OUT_EVENT, count);
  removeFakeBridge();
  setBackendOverride('');
  window.localStorage.clear();
  vi.useRealTimers();
});

// Every way the page reaches the backend, each answered "signed out" by the native proxy.
const BACKEND_PATHS: Array<[string, () => Promise<unknown>]> = [
  ['pageRequest to the built-in backend', () => pageRequest('https://api.solvane.example/api/v1/me/profile')],
  [
    'pageRequest to the backend a session named, below its path',
    () => {
      setBackendOverride('http://127.0.0.1:9000/pelora/');
      return pageRequest('http://127.0.0.1:9000/pelora/api/v1/me/sessions', { skipErrorHandler: true });
    },
  ],
  [
    'requestApi with the whole response',
    () => requestApi('https://api.solvane.example/api/v1/announcements', { getResponse: true }),
  ],
  [
    'the map service’s fishing zones, rewritten to the backend',
    () =>
      requestApi('https://maps.solvane.example/api/v2/mobile-marine/fishing-zones/z1', {
        method: 'DELETE',
        skipErrorHandler: true,
      }),
  ],
  [
    'the map service’s weather token, rewritten to the backend',
    () =>
      requestApi('https://maps.solvane.example/api/v2/mobile-marine/xweather/token?x=1', {
        skipErrorHandler: true,
      }),
  ],
  ['accountApiCall', () => accountApiCall('PUT', '/api/v1/me/profile', { fullname: 'An' })],
  [
    'the data token keeper',
    () => new DataTokenKeeper((url, options) => requestApi(url, options), currentBackendBase).renew(),
  ],
];

describe('a signed-out answer on every backend path', () => {
  it.each(BACKEND_PATHS)('%s sends the user back to the gate', async (_name, call) => {
    const calls = installBridge(() => SIGNED_OUT_REPLY);
    await call().catch(() => undefined);
    expect(calls.map(({ command }) => command)).toEqual(['pelora_api']);
    expect(signedOut).toBe(1);
  });

  const backend = 'https://api.solvane.example/api/v1/me';
  it.each([
    [
      'another refusal of the backend',
      backend,
      { status: 403, json: { errorCode: 'password_change_required' } },
    ],
    ['an unreachable backend', backend, { status: 503, json: { errorCode: 'unreachable' } }],
    [
      'a maker host (not the backend) with the same words',
      'https://data.solvane.example/api/pelora/closures',
      { status: 401, contentType: 'application/json', json: SIGNED_OUT_REPLY.json, text: null, base64: null },
    ],
  ])('%s does not', async (_name, url, reply) => {
    const calls = installBridge(() => reply);
    await expect(pageRequest(url, { skipErrorHandler: true })).rejects.toMatchObject({
      response: { status: reply.status },
    });
    if (url === backend)
      await expect(accountApiCall('GET', '/api/v1/me')).rejects.toMatchObject({
        status: reply.status,
        code: reply.json.errorCode,
      });
    expect(calls.length).toBe(url === backend ? 2 : 1);
    expect(signedOut).toBe(0);
  });
});

describe('the map-data token across sessions', () => {
  const held = () => dataTokenHeader('https://data.example.test/api/ocean/catalog').Authorization ?? null;

  it('is dropped at sign-out, not asked for while signed out, and fetched at once at sign-in', async () => {
    vi.useFakeTimers();
    let session = true;
    let issued = 0;
    const calls = installBridge((command) => {
      if (command === 'map_data_config') return { baseUrl: 'https://data.example.test' };
      if (!session) return SIGNED_OUT_REPLY;
      issued += 1;
      return { status: 200, json: { result: { token: `t${issued}`, expiresIn: 600 } } };
    });
    configureMapDataHost('https://data.example.test');
    const keeper = startMapData()!;
    await vi.advanceTimersByTimeAsync(0);
    expect(held()).toBe('Bearer t1');
    // The gate's first ready session finds the start-up token and asks nothing more.
    dispatchSignedIn();
    await vi.advanceTimersByTimeAsync(0);
    expect(held()).toBe('Bearer t1');

    session = false;
    dispatchSignedOut();
    expect(held()).toBeNull();
    // A renewal that meets the ended session does not start a retry loop either.
    await keeper.renew();
    const asked = calls.length;
    await vi.advanceTimersByTimeAsync(10 * 60_000);
    expect(calls.length).toBe(asked);

    session = true;
    dispatchSignedIn();
    await vi.advanceTimersByTimeAsync(0);
    expect(held()).toBe('Bearer t2');
    keeper.stop();
  });
});
