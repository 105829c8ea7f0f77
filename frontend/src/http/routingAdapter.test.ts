import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { setBackendOverride } from './addresses';
import { accountApiCall, isOfflineError, listOf, type AccountApiError } from './accountApi';
import { dataTokenHeader, dataTokenVersion, setDataToken, subscribeDataToken } from './dataToken';
import { TOO_MANY_REQUESTS, nativeText } from '../native/nativeTexts';
import { pageRequest } from './pageRequest';
import { normalizeBody } from './requestBody';
import type { PeloraApiReply } from './routingAdapter';
import { SIGNED_OUT_EVENT } from './signedOut';
import { desktopApiReply, installFakeBridge as fakeBridge, removeFakeBridge } from './testing/fakeBridge';

let signedOut = 0;
const onSignedOut = () => signedOut++;

beforeEach(() => {
  signedOut = 0;
  window.addEventListener(SIGNED_OUT_EVENT, onSignedOut);
  window.localStorage.setItem('umi_locale', 'en-US');
});
afterEach(() => {
  window.removeEventListener(SIGNED_OUT_EVENT, onSignedOut);
  removeFakeBridge();
  setBackendOverride('');
  window.localStorage.clear();
});

describe('backend calls through pelora_api', () => {
  it('sends method, path with query, the normalized body and the request language', async () => {
    const calls = fakeBridge(() => ({ status: 200, json: { result: 1 } }));
    const body = await pageRequest('https://api.solvane.example/api/v1/me/profile', {
      method: 'put',
      params: { a: 'b c' },
      data: '{"fullname":"Lan"}',
      skipErrorHandler: true,
    });
    expect(body).toEqual({ result: 1 });
    expect(calls).toEqual([
      {
        command: 'pelora_api',
        args: {
          method: 'PUT',
          path: '/api/v1/me/profile?a=b+c',
          body: { fullname: 'Lan' },
          language: 'en-US,en;q=0.9',
        },
      },
    ]);
  });

  it('sends no body with DELETE, and answers for the current base + path', async () => {
    const calls = fakeBridge(() => ({ status: 204 }));
    setBackendOverride('http://127.0.0.1:9000/');
    const response = await pageRequest<{ data: unknown; config: { url: string }; status: number }>(
      'http://127.0.0.1:9000/api/v1/me/sessions/a%2Fb',
      { method: 'DELETE', data: { x: 1 }, getResponse: true },
    );
    expect(calls[0].args.body).toBeNull();
    expect(response.data).toBeNull();
    expect(response.status).toBe(204);
    expect(response.config.url).toBe('http://127.0.0.1:9000/api/v1/me/sessions/a%2Fb');
  });

  it('rejects a failing status with the body message; only signed_out signals the end of the session', async () => {
    fakeBridge((_c, args) =>
      args.path === '/a'
        ? { status: 401, json: { errorCode: 'signed_out', message: 'Signed out' } }
        : { status: 503, json: { errorCode: 'unreachable' } },
    );
    await expect(
      pageRequest('https://api.solvane.example/a', { skipErrorHandler: true }),
    ).rejects.toMatchObject({
      message: 'Signed out',
      response: { status: 401, data: { errorCode: 'signed_out', message: 'Signed out' } },
    });
    expect(signedOut).toBe(1);
    await expect(
      pageRequest('https://api.solvane.example/b', { skipErrorHandler: true }),
    ).rejects.toMatchObject({
      message: 'HTTP 503',
    });
    expect(signedOut).toBe(1);
  });

  // A rate limiter answers with a page of its own or with nothing, which the proxy hands
  // on as the backend's 429; the backend's own words still come first.
  it.each<[string, PeloraApiReply, string]>([
    ['a page', { status: 429, json: null, body: 'unreadable' }, TOO_MANY_REQUESTS.vi],
    ['nothing', { status: 429, json: null, body: 'empty' }, TOO_MANY_REQUESTS.vi],
    ['the backend’s words', { status: 429, json: { message: 'Chậm lại' }, body: 'json' }, 'Chậm lại'],
  ])(
    'says a 429 with %s asks for time, through the page request and the account centre',
    async (_, reply, words) => {
      fakeBridge(() => reply);
      await expect(
        pageRequest('https://api.solvane.example/a', { skipErrorHandler: true }),
      ).rejects.toMatchObject({ message: words, response: { status: 429 } });
      const error = (await accountApiCall('GET', '/me').catch((e) => e)) as AccountApiError;
      expect(error).toMatchObject({ status: 429, message: nativeText(words, 'en') });
      expect(isOfflineError(error)).toBe(false);
    },
  );
});

describe('maker hosts through desktop_api', () => {
  it('passes the address, the bearer token without its scheme word and the language', async () => {
    const calls = fakeBridge(() => desktopApiReply({ contentType: 'application/json', json: { ok: true } }));
    await pageRequest('https://data.solvane.example/api/pelora/closures', {
      method: 'delete',
      data: { a: 1 },
      headers: { Authorization: 'BEARER  t0k ' },
    });
    expect(calls[0]).toEqual({
      command: 'desktop_api',
      args: {
        call: {
          url: 'https://data.solvane.example/api/pelora/closures',
          method: 'DELETE',
          body: { a: 1 },
          token: 't0k',
          acceptLanguage: 'en-US,en;q=0.9',
        },
      },
    });
  });

  it.each([
    ['arraybuffer', (data: unknown) => new Uint8Array(data as ArrayBuffer)[1]],
    ['blob', (data: unknown) => (data as Blob).type],
    ['text', (data: unknown) => (data as Uint8Array)[1]],
  ] as const)('reads base64 as %s', async (responseType, look) => {
    fakeBridge(() => desktopApiReply({ contentType: 'image/png', base64: 'AAEC' }));
    const data = await pageRequest('https://data.solvane.example/x.png', { responseType });
    expect(look(data)).toBe(responseType === 'blob' ? 'image/png' : 1);
  });

  it('rejects a failing status with the body message, else HTTP and the status', async () => {
    fakeBridge((_c, args) =>
      (args.call as { url: string }).url.endsWith('/m')
        ? desktopApiReply({ status: 404, contentType: 'application/json', json: { message: 'gone' } })
        : desktopApiReply({ status: 500, contentType: 'text/plain', text: 'oops' }),
    );
    await expect(
      pageRequest('https://data.solvane.example/m', { skipErrorHandler: true }),
    ).rejects.toMatchObject({ message: 'gone' });
    await expect(
      pageRequest('https://data.solvane.example/t', { skipErrorHandler: true }),
    ).rejects.toMatchObject({
      message: 'HTTP 500',
      response: { data: 'oops' },
    });
  });

  it('refuses the administrator sign-in before any command', async () => {
    const calls = fakeBridge(() => desktopApiReply({}));
    await expect(
      pageRequest('https://g.solvane.example/api/v2/auth/admin/login', {
        method: 'POST',
        skipErrorHandler: true,
      }),
    ).rejects.toMatchObject({ message: 'Sign-in does not go through the page’s shared API' });
    expect(calls).toEqual([]);
  });
});

// A harbour portal's redirect, handed on as it came (the native proxies follow none), here
// with a body that would read as the backend's refusal.
describe.each([301, 302, 303, 307, 308])('a %i through either proxy', (status) => {
  const portal = { errorCode: 'signed_out', message: 'Sign in to Harbour Wi-Fi' };

  it('fails as an unreachable peer, with nothing of its body and the session kept', async () => {
    fakeBridge((command) =>
      command === 'pelora_api'
        ? { status, json: portal, body: 'json' }
        : desktopApiReply({ status, contentType: 'application/json', json: portal }),
    );
    const quiet = { skipErrorHandler: true };
    await expect(
      pageRequest('https://api.solvane.example/api/v1/fishing-zones/z1', { ...quiet, method: 'DELETE' }),
    ).rejects.toMatchObject({
      message: 'Không kết nối được máy chủ Pelora. Kiểm tra mạng (Internet/VSAT) rồi thử lại.',
      response: { status, data: null },
    });
    await expect(
      pageRequest('https://data.solvane.example/api/pelora/closures', quiet),
    ).rejects.toMatchObject({
      message: 'Không kết nối được máy chủ Solvane',
      response: { status, data: null },
    });
    const error = (await accountApiCall('DELETE', '/api/v1/me/sessions/s-7').catch(
      (e) => e,
    )) as AccountApiError;
    expect(error).toEqual({
      message: 'Cannot reach the Pelora server. Check the network (Internet/VSAT) and try again.',
      status,
      code: 'unreachable',
      details: null,
    });
    expect(isOfflineError(error)).toBe(true);
    expect(signedOut).toBe(0);
  });
});

describe('body normalization', () => {
  it.each([
    [null, null],
    [undefined, null],
    ['', null],
    ['{"a":1}', { a: 1 }],
    ['12', 12],
    ['not json', 'not json'],
    [new FormData(), null],
    [new Blob(['x']), null],
    [{ a: [1] }, { a: [1] }],
  ])('case %#', (body, expected) => {
    expect(normalizeBody(body)).toEqual(expected);
  });
});

describe('accountApiCall', () => {
  it('resolves with result, else the body; reads lists', async () => {
    fakeBridge((_c, args) =>
      args.path === '/r' ? { status: 200, json: { result: [1] } } : { status: 200, json: { sessions: [2] } },
    );
    expect(await accountApiCall('GET', '/r')).toEqual([1]);
    expect(listOf(await accountApiCall('GET', '/s'))).toEqual([2]);
    expect(listOf({ items: [3] })).toEqual([3]);
    expect(listOf({ other: [4] })).toEqual([]);
  });

  it('rejects with message, status, code and merged details', async () => {
    fakeBridge(() => ({
      status: 401,
      json: { errorCode: 'signed_out', message: '', details: { path: 'x', errorCode: 'y' } },
    }));
    const error = (await accountApiCall('GET', '/me').catch((e) => e)) as AccountApiError;
    expect(error).toEqual({
      message: 'HTTP 401',
      status: 401,
      code: 'signed_out',
      details: { path: 'x', errorCode: 'signed_out', message: '', details: { path: 'x', errorCode: 'y' } },
    });
    expect(signedOut).toBe(1);
  });

  it('counts a failed invocation and gateway statuses as offline', async () => {
    fakeBridge(() => {
      throw 'bridge down';
    });
    const error = (await accountApiCall('GET', '/me').catch((e) => e)) as AccountApiError;
    expect(error).toEqual({ message: 'bridge down', status: 0, code: 'unreachable', details: null });
    expect(isOfflineError(error)).toBe(true);
    expect(isOfflineError({ message: '', status: 502, code: null, details: null })).toBe(true);
    expect(isOfflineError({ message: '', status: 500, code: null, details: null })).toBe(false);
  });
});

describe('the map-data token', () => {
  it('gives the header only for the map-data origin, and counts real changes', () => {
    const seen: number[] = [];
    const stop = subscribeDataToken(() => seen.push(dataTokenVersion()));
    expect(dataTokenHeader('https://data.solvane.example/api/ocean/catalog')).toEqual({});
    setDataToken('d1');
    setDataToken('d1');
    expect(dataTokenHeader('https://data.solvane.example/api/ocean/catalog')).toEqual({
      Authorization: 'Bearer d1',
    });
    expect(dataTokenHeader('https://data.solvane.example.evil.test/x')).toEqual({});
    expect(dataTokenHeader('not a url')).toEqual({});
    expect(seen).toEqual([1]);
    stop();
    setDataToken('');
  });
});
