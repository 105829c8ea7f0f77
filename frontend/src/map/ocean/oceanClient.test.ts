import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CATALOG_REFRESH_EVERY_MS, CATALOG_REFRESH_GAP_MS } from './catalogKeeper';
import {
  loadOceanCatalog,
  oceanCatalogState,
  resetOceanCatalog,
  subscribeOceanCatalog,
} from './catalogStore';
import {
  dataTokenHeader,
  dataTokenVersion,
  noteTokenRefused,
  onTokenRefused,
  setDataToken,
} from '../../http/dataToken';
import { MAP_DATA_TIME_LIMIT_MS, MapDataTimeoutError } from '../../http/mapDataRequest';
import { retryDelay } from '../../http/retryDelay';
import { configureMapDataHost } from './mapDataHost';
import { hostWord, readJsonAnswer, type HostWord } from './hostAnswer';
import {
  followDataToken,
  isOffline,
  noteNetworkFailure,
  noteNetworkSuccess,
  onNetworkBack,
} from './networkState';
import { fetchOceanJson, fetchProfile, storeDayOf } from './oceanClient';
import { setOfflineStore, type OfflineOceanStore } from './offlineStore';
import { StatsCache } from './engine/statsCache';
import {
  catalogUrl,
  contoursUrl,
  demTileUrl,
  pointUrl,
  profileUrl,
  samplesUrl,
  statsUrl,
  valuesTileUrl,
} from './oceanUrls';

const BASE = 'https://data.example.test';
configureMapDataHost(`${BASE}//`); // before the URL table below is built

beforeEach(() => {
  setDataToken('');
  noteNetworkSuccess();
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
  setOfflineStore(null);
  resetOceanCatalog();
});

describe('ocean URLs', () => {
  it.each([
    [catalogUrl(), '/api/ocean/catalog'],
    [
      valuesTileUrl('ocean-temp-depth', { time: '2025-06-01', depth: 30 }),
      '/api/ocean/ocean-temp-depth/values/{z}/{x}/{y}.png?time=2025-06-01&depth=30&size=512',
    ],
    [
      valuesTileUrl('a b', { field: 'gradient', size: 256, method: 'nearest', time: '' }),
      '/api/ocean/a%20b/values/{z}/{x}/{y}.png?field=gradient&size=256&method=nearest',
    ],
    [valuesTileUrl('x', { field: 'value' }), '/api/ocean/x/values/{z}/{x}/{y}.png?size=512'],
    [demTileUrl(), '/api/ocean/ocean-depth/dem/{z}/{x}/{y}.png?size=512'],
    [
      statsUrl('sst', { bbox: [105.123456, 8, 110.5, 12.00001] }, { time: '2025-06-01' }),
      '/api/ocean/sst/stats?time=2025-06-01&bbox=105.1235%2C8%2C110.5%2C12',
    ],
    [
      statsUrl('sst', { lat: 10, lon: 107, radiusKm: 10 }, { depth: 0, field: 'gradient' }),
      '/api/ocean/sst/stats?depth=0&field=gradient&lat=10&lon=107&radius_km=10',
    ],
    [
      pointUrl(10.123456, 106.5, ['ocean-temp-depth', 'ocean-currents'], { time: '2025-06-01' }),
      '/api/ocean/point?lat=10.12346&lon=106.50000&layers=ocean-temp-depth%2Cocean-currents&time=2025-06-01',
    ],
    [
      contoursUrl('sst', { bbox: [-0.00001, 1, 2, 3], levels: [], count: 8, zoom: 6.26, smooth: 1 }),
      '/api/ocean/sst/contours?bbox=0%2C1%2C2%2C3&count=8&smooth=1&zoom=6.3',
    ],
    [
      contoursUrl('sst', { levels: [26, 28.5], interval: 1 }),
      '/api/ocean/sst/contours?levels=26%2C28.5&interval=1',
    ],
    [
      samplesUrl('cur', { time: '2025-06-01', bbox: [1, 2, 3, 4], zoom: 5, density: 2, field: 'value' }),
      '/api/ocean/cur/samples?time=2025-06-01&bbox=1%2C2%2C3%2C4&zoom=5&density=2&field=value',
    ],
    [profileUrl('sst', 10, 106, null), '/api/ocean/sst/profile?lat=10.00000&lon=106.00000'],
  ])('%s', (url, path) => expect(url).toBe(BASE + path));
});

describe('data-token header', () => {
  it('goes only to the map-data host', () => {
    expect(dataTokenHeader(`${BASE}/api/ocean/catalog`)).toEqual({});
    setDataToken('t1');
    expect(dataTokenHeader(`${BASE}/api/ocean/catalog`)).toEqual({ Authorization: 'Bearer t1' });
    expect(dataTokenHeader('https://data.example.test:444/api')).toEqual({});
    expect(dataTokenHeader('https://other.example.test/api')).toEqual({});
    expect(dataTokenHeader('not a url')).toEqual({});
  });
});

function memoryStore(answers: Record<string, unknown>): OfflineOceanStore & { stored: string[] } {
  const stored: string[] = [];
  return {
    stored,
    cachedOceanAnswer: async (url) =>
      answers[url] === undefined ? undefined : { answer: answers[url], day: null },
    storeOceanAnswer: async (url) => void stored.push(url),
    offlineValueTile: async () => undefined,
    storeValueTile: async () => undefined,
  };
}

const json = (status: number, body: unknown, statusText = '') =>
  new Response(JSON.stringify(body), { status, statusText, headers: { 'content-type': 'application/json' } });

describe('fetchOceanJson', () => {
  const url = `${BASE}/api/ocean/catalog`;

  it('sends the token and hands good answers to the offline cache', async () => {
    setDataToken('tok');
    const store = memoryStore({});
    setOfflineStore(store);
    const catalog = { layers: [], palettes: [] };
    const fetchMock = vi.fn<(url: string, init: RequestInit) => Promise<Response>>(async () =>
      json(200, catalog),
    );
    vi.stubGlobal('fetch', fetchMock);
    await expect(fetchOceanJson(url)).resolves.toEqual(catalog);
    expect(fetchMock.mock.calls[0][1]).toMatchObject({
      method: 'GET',
      headers: { accept: 'application/json', Authorization: 'Bearer tok' },
    });
    expect(store.stored).toEqual([url]);
  });

  const PAGE = '<html><body>Access denied by the ship’s proxy</body></html>';
  const page = (status: number, statusText = '') =>
    new Response(PAGE, { status, statusText, headers: { 'content-type': 'text/html' } });

  it.each<[string, 'offline' | 'network' | (() => Response), unknown, unknown, number]>([
    ['a stored answer offline, without a request', 'offline', { cached: 1 }, { cached: 1 }, 0],
    ['a stored answer after a network failure', 'network', { cached: 2 }, { cached: 2 }, 1],
    ['the network error when nothing is stored', 'network', undefined, 'TypeError', 1],
    [
      'a stored answer for 503',
      () => json(503, { other: 1 }, 'Service Unavailable'),
      { cached: 3 },
      { cached: 3 },
      1,
    ],
    [
      'the status line for 503 with nothing stored',
      () => json(503, { other: 1 }, 'Service Unavailable'),
      undefined,
      '503 Service Unavailable',
      1,
    ],
    ['the detail text', () => json(400, { detail: 'bad bbox' }, 'Bad Request'), { cached: 4 }, 'bad bbox', 1],
    [
      'an object detail as JSON',
      () => json(422, { detail: { loc: ['bbox'], msg: 'x' } }),
      undefined,
      '{"loc":["bbox"],"msg":"x"}',
      1,
    ],
    // The network in front of the host answers in its place: the store stands in.
    ['a stored answer for a proxy’s 403 page', () => page(403, 'Forbidden'), { cached: 6 }, { cached: 6 }, 1],
    [
      'a stored answer for a proxy’s 407, JSON or not',
      () => json(407, { detail: 'x' }),
      { cached: 7 },
      { cached: 7 },
      1,
    ],
    [
      'a stored answer for an empty 404',
      () => new Response('', { status: 404 }),
      { cached: 8 },
      { cached: 8 },
      1,
    ],
    [
      'a stored answer for a redirect',
      () => new Response(null, { status: 302 }),
      { cached: 9 },
      { cached: 9 },
      1,
    ],
    [
      'the status line for a 403 page with nothing stored',
      () => page(403, 'Forbidden'),
      undefined,
      '403 Forbidden',
      1,
    ],
    // JSON without `detail` is a proxy's or a filter's, not the host's refusal.
    [
      'a stored answer for a filter’s JSON 403',
      () => json(403, { error: 'blocked' }, 'Forbidden'),
      { cached: 10 },
      { cached: 10 },
      1,
    ],
    [
      'a stored answer for a JSON 404 without detail',
      () => json(404, { error: 'no route' }, 'Not Found'),
      { cached: 11 },
      { cached: 11 },
      1,
    ],
    [
      'the status line for a filter’s JSON 403 with nothing stored',
      () => json(403, { error: 'blocked' }, 'Forbidden'),
      undefined,
      '403 Forbidden',
      1,
    ],
    [
      'the host’s own 404, stored answer or not',
      () => json(404, { detail: 'Unknown layer sst' }, 'Not Found'),
      { cached: 12 },
      'Unknown layer sst',
      1,
    ],
  ])('gives %s', async (_name, failure, cached, expected, requests) => {
    setOfflineStore(memoryStore(cached === undefined ? {} : { [url]: cached }));
    if (failure === 'offline') noteNetworkFailure();
    const fetchMock = vi.fn(async () => {
      if (typeof failure !== 'function') throw new TypeError('Load failed');
      return failure();
    });
    vi.stubGlobal('fetch', fetchMock);
    const result = fetchOceanJson(url);
    if (typeof expected === 'string') {
      await expect(result).rejects.toThrow(expected === 'TypeError' ? 'Load failed' : expected);
    } else {
      await expect(result).resolves.toEqual(expected);
    }
    expect(fetchMock).toHaveBeenCalledTimes(requests);
    expect(isOffline()).toBe(failure === 'network' || failure === 'offline');
  });

  it('passes an abort on without counting it as a network failure', async () => {
    setOfflineStore(memoryStore({ [url]: { cached: 1 } }));
    vi.stubGlobal('fetch', async () => {
      throw new DOMException('aborted', 'AbortError');
    });
    await expect(fetchOceanJson(url)).rejects.toThrow('aborted');
    expect(isOffline()).toBe(false);
  });

  // A host that never answers, or whose answer's body never ends: either way only the
  // request's abort ends the wait.
  const silentHost = (stallIn: 'answer' | 'body') =>
    vi.fn(
      (_url: string, init: RequestInit) =>
        new Promise<Response>((resolve, reject) => {
          const abortion = new Promise<never>((_, fail) =>
            init.signal?.addEventListener('abort', () => fail(new DOMException('aborted', 'AbortError'))),
          );
          abortion.catch(reject);
          if (stallIn === 'body')
            resolve({
              ok: true,
              status: 200,
              json: () => abortion,
              text: () => abortion,
            } as unknown as Response);
        }),
    );

  it.each([
    ['gives up on an answer that never comes', 'answer', undefined],
    ['gives up on a body that never ends', 'body', undefined],
    ['answers from the offline copy once the time is up', 'answer', { cached: 5 }],
  ] as const)('%s', async (_name, stallIn, cached) => {
    vi.useFakeTimers();
    setOfflineStore(memoryStore(cached === undefined ? {} : { [url]: cached }));
    vi.stubGlobal('fetch', silentHost(stallIn));
    const result = fetchOceanJson(url);
    result.catch(() => undefined);
    await vi.advanceTimersByTimeAsync(MAP_DATA_TIME_LIMIT_MS - 1);
    expect(isOffline()).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    if (cached) await expect(result).resolves.toEqual(cached);
    else await expect(result).rejects.toBeInstanceOf(MapDataTimeoutError);
    expect(isOffline()).toBe(true);
  });

  it.each([
    ['its data', []],
    ['503 first, which the store stands in for again', [503]],
  ])(
    'marks a stored answer with its day, and asks the host again once it answers: %s',
    async (_, firstAnswers: number[]) => {
      vi.useFakeTimers();
      const where = { bbox: [108, 8, 114, 14] as const };
      const asked = statsUrl('ocean-temp-depth', where, { time: '2025-06-01' });
      setOfflineStore({
        ...memoryStore({}),
        cachedOceanAnswer: async (url) =>
          url === asked ? { answer: { count: 1, p50: 27 }, day: '2025-05-30' } : undefined,
      });
      let linkUp = false;
      const answers = [...firstAnswers];
      const fetchMock = vi.fn(async () => {
        if (!linkUp) throw new TypeError('Load failed');
        const status = answers.shift();
        return status ? json(status, { detail: 'busy' }) : json(200, { count: 2, p50: 29 });
      });
      vi.stubGlobal('fetch', fetchMock);
      const back = vi.fn();
      const stopListening = onNetworkBack(back);
      const stats = new StatsCache();
      const ask = () => stats.get('ocean-temp-depth', where, { time: '2025-06-01' });
      const stored = await ask();
      expect(stored).toMatchObject({ p50: 27 });
      expect(storeDayOf(stored)).toBe('2025-05-30');
      await vi.advanceTimersByTimeAsync(30_000);
      linkUp = true;
      for (let i = 0; i < firstAnswers.length; i++) {
        const again = await ask();
        expect(again).toMatchObject({ p50: 27 });
        expect(storeDayOf(again)).toBe('2025-05-30');
        expect(back).not.toHaveBeenCalled();
      }
      const fresh = await ask();
      expect(fresh).toMatchObject({ p50: 29 });
      expect(storeDayOf(fresh)).toBeUndefined();
      expect(back).toHaveBeenCalledTimes(1);
      expect(await ask()).toBe(fresh);
      expect(fetchMock).toHaveBeenCalledTimes(2 + firstAnswers.length);
      stopListening();
    },
  );

  it('counts as offline for 30 s after a network failure', () => {
    vi.useFakeTimers();
    noteNetworkFailure();
    vi.advanceTimersByTime(29_999);
    expect(isOffline()).toBe(true);
    vi.advanceTimersByTime(1);
    expect(isOffline()).toBe(false);
  });
});

// The one reading of the host's answers, by status and body form: its data, its refusal
// for good, its failure (any 5xx, and its "not now": 401, 408, 429), or the network's
// answer in its place (any body but its own JSON with `detail`, and a proxy's 407).
describe('the host’s answer read', () => {
  const url = `${BASE}/api/ocean/catalog`;
  const FORMS = {
    'its JSON with detail': () => JSON.stringify({ detail: 'no' }),
    'a page': () => '<html><body>Blocked</body></html>',
    'an empty body': () => '',
    'JSON of another shape': () => JSON.stringify({ error: 'blocked' }),
  };
  const ownWord = (status: number): HostWord =>
    status === 407 ? 'network' : status >= 500 || [401, 408, 429].includes(status) ? 'failing' : 'refused';
  const rows = [400, 401, 403, 404, 407, 408, 422, 429, 500, 502, 503, 504].flatMap((status) =>
    Object.keys(FORMS).map((form) => ({
      status,
      form: form as keyof typeof FORMS,
      word: form === 'its JSON with detail' ? ownWord(status) : ('network' as HostWord),
    })),
  );

  it.each(rows)('$status with $form: $word', async ({ status, form, word }) => {
    const response = new Response(FORMS[form](), { status });
    expect(hostWord(await readJsonAnswer(url, response))).toBe(word);
  });

  it.each([
    ['the answer asked for', JSON.stringify({ layers: [], palettes: [] }), 'data'],
    ['JSON of another shape', JSON.stringify({ ok: true }), 'network'],
    ['a page', '<html>Sign in</html>', 'network'],
  ])('200 with %s: %s', async (_name, body, word) => {
    expect(hostWord(await readJsonAnswer(url, new Response(body)))).toBe(word);
  });
});

// The offline store stands in for every failure of the host, whoever's; the host's
// refusal for good stays its word, in its own text.
describe('the catalog and a field’s statistics stored', () => {
  const urls = {
    catalog: catalogUrl(),
    statistics: statsUrl('ocean-temp-depth', { bbox: [108, 8, 114, 14] }, { time: '2025-06-01' }),
  };
  const detail = (status: number) => () => json(status, { detail: `host says ${status}` });
  const answers: Array<[string, () => Response | Promise<never>, 'stored' | string]> = [
    ['its own 500', detail(500), 'stored'],
    ['its own 429', detail(429), 'stored'],
    ['its own 401 (no data token it takes)', detail(401), 'stored'],
    ['its own 408', detail(408), 'stored'],
    ['its own 503', detail(503), 'stored'],
    ['a page', () => new Response('<html>Portal</html>', { status: 200 }), 'stored'],
    ['a cut link', () => Promise.reject(new TypeError('Load failed')), 'stored'],
    ['its own 422', detail(422), 'host says 422'],
    ['its own 404', detail(404), 'host says 404'],
  ];
  const rows = Object.entries(urls).flatMap(([what, url]) =>
    answers.map(([name, answer, expected]) => ({ what, url, name, answer, expected })),
  );

  it.each(rows)('$what under $name: $expected', async ({ url, answer, expected }) => {
    const stored = { stored: url };
    setOfflineStore(memoryStore({ [url]: stored }));
    vi.stubGlobal('fetch', vi.fn(answer));
    const result = fetchOceanJson(url);
    if (expected === 'stored') await expect(result).resolves.toBe(stored);
    else await expect(result).rejects.toThrow(new RegExp(`^${expected}$`));
  });
});

// A data token arriving is the host back: what it answered 401 for want of one is asked
// again, the store's answer then and its failure with nothing stored alike.
describe('a data token arriving', () => {
  it('asks again what the host answered 401 without one, and only its own 401 asks for one', async () => {
    const stopFollowing = followDataToken();
    const refused = vi.fn();
    const stopRefusals = onTokenRefused(refused);
    const where = { bbox: [108, 8, 114, 14] as const };
    const stored = statsUrl('ocean-temp-depth', where, { time: '2025-06-01' });
    setOfflineStore(memoryStore({ [stored]: { count: 1, p50: 27 } }));
    const fetchMock = vi.fn(async (_url: string, init: RequestInit) =>
      (init.headers as Record<string, string>).Authorization
        ? json(200, { count: 2, p50: 29 })
        : json(401, { detail: 'token required' }, 'Unauthorized'),
    );
    vi.stubGlobal('fetch', fetchMock);
    const back = vi.fn();
    const stopBack = onNetworkBack(back);
    const stats = new StatsCache();
    expect(await stats.get('ocean-temp-depth', where, { time: '2025-06-01' })).toMatchObject({ p50: 27 });
    await expect(fetchOceanJson(`${BASE}/api/ocean/sst/stats?bbox=1%2C2%2C3%2C4`)).rejects.toThrow(
      'token required',
    );
    expect(refused).toHaveBeenCalledTimes(2);
    // A 401 to a token since replaced says nothing of the new one.
    const sent = dataTokenVersion();
    setDataToken('t1');
    expect(back).toHaveBeenCalledTimes(1);
    noteTokenRefused(sent);
    expect(refused).toHaveBeenCalledTimes(2);
    expect(await stats.get('ocean-temp-depth', where, { time: '2025-06-01' })).toMatchObject({ p50: 29 });
    // A proxy's 401 page is not the host's, and asks for no token.
    setDataToken('');
    fetchMock.mockImplementation(async () => new Response('<html>Sign in</html>', { status: 401 }));
    await expect(fetchOceanJson(`${BASE}/api/ocean/sst/stats?bbox=1%2C2%2C3%2C5`)).rejects.toThrow('401');
    expect(refused).toHaveBeenCalledTimes(2);
    stopBack();
    stopRefusals();
    stopFollowing();
  });
});

describe('fetchProfile', () => {
  it.each<[number, unknown, unknown]>([
    [404, null, { detail: 'ocean-depth has no depth levels' }],
    [400, null, { detail: 'lat is required' }],
    [200, null, null],
    [200, { depths: [0, 10], values: [28, null] }, { depths: [0, 10], values: [28, null], layer: 'x' }],
  ])('status %s gives %j', async (status, expected, body) => {
    vi.stubGlobal('fetch', async () => json(status, body));
    await expect(fetchProfile('sst', 10, 106)).resolves.toEqual(expected);
  });

  // Not "no profile here": the place is asked again.
  it.each([
    [
      'a proxy’s 404 page',
      () => new Response('<html>Not Found</html>', { status: 404, statusText: 'Not Found' }),
    ],
    ['an empty 400', () => new Response('', { status: 400, statusText: 'Bad Request' })],
    ['a filter’s JSON 404', () => json(404, { error: 'blocked' }, 'Not Found')],
    ['a JSON 400 without detail', () => json(400, {}, 'Bad Request')],
    ['a sign-in page with 200', () => new Response('<html>Sign in</html>', { status: 200 })],
    ['JSON of another shape with 200', () => json(200, { ok: true })],
    ['depths without values with 200', () => json(200, { depths: [0] })],
  ])('fails for %s in the host’s place', async (_, answer) => {
    vi.stubGlobal('fetch', async () => answer());
    await expect(fetchProfile('sst', 10, 106)).rejects.toThrow();
  });

  // Another refusal for good of the host: in its own words, not "no profile here".
  it.each([
    [422, 'Unprocessable Entity', 'lat out of range'],
    [403, 'Forbidden', 'layer not licensed'],
  ])('fails for the host’s own %s in its words', async (status, statusText, detail) => {
    vi.stubGlobal('fetch', async () => json(status, { detail }, statusText));
    await expect(fetchProfile('sst', 10, 106)).rejects.toThrow(new RegExp(`^${detail}$`));
  });

  it('fails without network and on other statuses', async () => {
    vi.stubGlobal('fetch', async () => {
      throw new TypeError('Load failed');
    });
    await expect(fetchProfile('sst', 10, 106)).rejects.toThrow('Load failed');
    vi.stubGlobal('fetch', async () => json(500, { detail: 'boom' }, 'Internal Server Error'));
    await expect(fetchProfile('sst', 10, 106)).rejects.toThrow('500 Internal Server Error');
  });
});

describe('shared catalog', () => {
  it('keeps the error and tries again after 20 s', async () => {
    vi.useFakeTimers();
    const answers = [json(200, { layers: [] }), json(200, { layers: [{ id: 'sst' }], palettes: [] })];
    const fetchMock = vi.fn(async () => answers.shift()!);
    vi.stubGlobal('fetch', fetchMock);
    await loadOceanCatalog();
    expect(oceanCatalogState()).toMatchObject({ catalog: null, error: 'invalid catalog', loading: false });
    await vi.advanceTimersByTimeAsync(19_999);
    expect(fetchMock).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(fetchMock).toHaveBeenCalledTimes(2);
    expect(oceanCatalogState().specs.sst).toEqual({ id: 'sst' });
    await loadOceanCatalog();
    expect(fetchMock).toHaveBeenCalledTimes(2);
  });

  it('asks at once when the host is back, before the 20 s, for a catalog nothing could stand in for', async () => {
    vi.useFakeTimers();
    let down = true;
    const fetchMock = vi.fn(async (url: string) => {
      if (down) throw new TypeError('Load failed');
      return json(200, url === catalogUrl() ? { layers: [{ id: 'sst' }], palettes: [] } : { count: 2 });
    });
    vi.stubGlobal('fetch', fetchMock);
    await loadOceanCatalog();
    expect(oceanCatalogState()).toMatchObject({ catalog: null, error: 'Load failed' });
    down = false;
    await fetchOceanJson(statsUrl('ocean-temp-depth', { bbox: [108, 8, 114, 14] }));
    await vi.advanceTimersByTimeAsync(0);
    expect(fetchMock).toHaveBeenCalledTimes(3);
    expect(oceanCatalogState().specs.sst).toEqual({ id: 'sst' });
    await vi.advanceTimersByTimeAsync(20_000);
    expect(fetchMock).toHaveBeenCalledTimes(3);
  });

  const offering = (available: boolean) => ({ layers: [{ id: 'sst', available }], palettes: [] });
  const catalogAsks = (fetchMock: { mock: { calls: unknown[][] } }) =>
    fetchMock.mock.calls.filter(([url]) => url === catalogUrl()).length;

  // A start whose first catalog request fails, with a catalog stored on an earlier day:
  // the host's is taken once it is back, and the host's is not asked again after.
  it.each([
    ['a cut link', () => Promise.reject(new TypeError('Load failed')), 'answers'],
    ['the host’s own 500', () => json(500, { detail: 'boom' }, 'Internal Server Error'), 'answers'],
    ['a sign-in page', () => new Response('<html>Sign in</html>', { status: 200 }), 'answers'],
    [
      'the host’s 401 before the first data token',
      () => json(401, { detail: 'token required' }, 'Unauthorized'),
      'token',
    ],
  ] as const)('takes the host’s catalog for the stored one given for %s', async (_, failure, back) => {
    vi.useFakeTimers();
    const stopFollowing = followDataToken();
    const where = (west: number) => statsUrl('ocean-temp-depth', { bbox: [west, 8, 114, 14] });
    const [storedStats, otherStats] = [where(108), where(109)];
    const stored = offering(false);
    setOfflineStore(memoryStore({ [catalogUrl()]: stored, [storedStats]: { count: 1 } }));
    let down = back === 'answers';
    const fetchMock = vi.fn(async (url: string, init: RequestInit) => {
      const token = (init.headers as Record<string, string>).Authorization;
      if (down || (back === 'token' && !token)) return failure();
      return json(200, url === catalogUrl() ? offering(true) : { count: 2 });
    });
    vi.stubGlobal('fetch', fetchMock);
    const told = vi.fn();
    const stopListening = onNetworkBack(told);

    await loadOceanCatalog();
    expect(oceanCatalogState().catalog).toBe(stored);

    if (back === 'token') setDataToken('t1');
    else {
      down = false;
      await fetchOceanJson(otherStats);
    }
    await vi.advanceTimersByTimeAsync(0);
    expect(told).toHaveBeenCalledTimes(1);
    expect(oceanCatalogState().specs.sst).toEqual({ id: 'sst', available: true });
    expect(catalogAsks(fetchMock)).toBe(2);

    // Down and back again once the wait after that telling has passed: told, and the
    // host's catalog is not asked again.
    await vi.advanceTimersByTimeAsync(retryDelay(1));
    down = true;
    await fetchOceanJson(storedStats);
    down = false;
    await fetchOceanJson(otherStats);
    await vi.advanceTimersByTimeAsync(0);
    expect(told).toHaveBeenCalledTimes(2);
    expect(catalogAsks(fetchMock)).toBe(2);
    stopListening();
    stopFollowing();
  });

  it('leaves the stored catalog given for the host’s 500 to the host’s answer when a data token arrives for another request’s 401', async () => {
    vi.useFakeTimers();
    const stopFollowing = followDataToken();
    const stats = statsUrl('ocean-temp-depth', { bbox: [108, 8, 114, 14] });
    setOfflineStore(memoryStore({ [catalogUrl()]: offering(false) }));
    let host: 500 | 401 | 'up' = 500;
    const fetchMock = vi.fn(async (url: string) => {
      if (host === 500) return json(500, { detail: 'boom' }, 'Internal Server Error');
      if (host === 401) return json(401, { detail: 'token required' }, 'Unauthorized');
      return json(200, url === catalogUrl() ? offering(true) : { count: 2 });
    });
    vi.stubGlobal('fetch', fetchMock);
    await loadOceanCatalog();
    expect(oceanCatalogState().specs.sst.available).toBe(false);
    host = 401;
    await expect(fetchOceanJson(stats)).rejects.toThrow('token required');
    setDataToken('t1');
    await vi.advanceTimersByTimeAsync(0);
    expect(catalogAsks(fetchMock)).toBe(1);
    host = 'up';
    await fetchOceanJson(stats);
    await vi.advanceTimersByTimeAsync(retryDelay(1));
    expect(catalogAsks(fetchMock)).toBe(2);
    expect(oceanCatalogState().specs.sst.available).toBe(true);
    stopFollowing();
  });

  // A refresh the host cannot answer is a failed refresh, whoever answers in its place:
  // the host's catalog stays, and is not asked again once the host is back.
  it.each([
    ['a cut link', () => Promise.reject(new TypeError('Load failed'))],
    ['the host’s own 503', () => json(503, { detail: 'busy' }, 'Service Unavailable')],
    ['a sign-in page', () => new Response('<html>Sign in</html>', { status: 200 })],
  ] as const)(
    'keeps the host’s catalog when the store stands in for a refresh under %s',
    async (_, failure) => {
      vi.useFakeTimers();
      setOfflineStore(memoryStore({ [catalogUrl()]: offering(false) }));
      let down = false;
      const fetchMock = vi.fn(async (url: string) => {
        if (down) return failure();
        return json(200, url === catalogUrl() ? offering(true) : { count: 2 });
      });
      vi.stubGlobal('fetch', fetchMock);
      await loadOceanCatalog();
      const held = oceanCatalogState();
      expect(held.specs.sst.available).toBe(true);
      down = true;
      await vi.advanceTimersByTimeAsync(CATALOG_REFRESH_GAP_MS);
      window.dispatchEvent(new Event('focus'));
      await vi.advanceTimersByTimeAsync(0);
      expect(catalogAsks(fetchMock)).toBe(2);
      expect(oceanCatalogState()).toBe(held);
      down = false;
      await fetchOceanJson(statsUrl('ocean-temp-depth', { bbox: [108, 8, 114, 14] }));
      await vi.advanceTimersByTimeAsync(0);
      expect(catalogAsks(fetchMock)).toBe(2);
    },
  );

  it('follows the host’s catalog with one keeper, which the reset ends', async () => {
    vi.useFakeTimers();
    let offers = offering(false);
    let failing = false;
    const fetchMock = vi.fn(async () =>
      failing ? json(500, { detail: 'boom' }, 'Internal Server Error') : json(200, offers),
    );
    vi.stubGlobal('fetch', fetchMock);
    // Several readers load it at the start.
    await Promise.all([loadOceanCatalog(), loadOceanCatalog(), loadOceanCatalog()]);
    expect(fetchMock).toHaveBeenCalledTimes(1);
    const changes = vi.fn();
    const stopChanges = subscribeOceanCatalog(changes);
    const focus = async () => {
      window.dispatchEvent(new Event('focus'));
      await vi.advanceTimersByTimeAsync(0);
    };

    // The host begins to offer the layer a minute after the start: it has data by the
    // refresh of the fifteenth minute.
    await vi.advanceTimersByTimeAsync(60_000);
    offers = offering(true);
    await vi.advanceTimersByTimeAsync(CATALOG_REFRESH_EVERY_MS - 60_000 - 1);
    expect(oceanCatalogState().specs.sst.available).toBe(false);
    await vi.advanceTimersByTimeAsync(60_000 + 1);
    expect(oceanCatalogState().specs.sst.available).toBe(true);
    expect(fetchMock).toHaveBeenCalledTimes(2);
    expect(changes).toHaveBeenCalledTimes(1);

    // A focus asks once 5 minutes have passed since that refresh, a minute ago, and the
    // same catalog tells nobody.
    const held = oceanCatalogState();
    await vi.advanceTimersByTimeAsync(CATALOG_REFRESH_GAP_MS - 60_000 - 1);
    await focus();
    expect(fetchMock).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(1);
    await focus();
    expect(fetchMock).toHaveBeenCalledTimes(3);
    expect(changes).toHaveBeenCalledTimes(1);

    // A failed refresh keeps the catalog there is, without an error.
    failing = true;
    await vi.advanceTimersByTimeAsync(CATALOG_REFRESH_GAP_MS);
    await focus();
    expect(fetchMock).toHaveBeenCalledTimes(4);
    expect(oceanCatalogState()).toBe(held);

    resetOceanCatalog();
    await vi.advanceTimersByTimeAsync(2 * CATALOG_REFRESH_EVERY_MS);
    await focus();
    expect(fetchMock).toHaveBeenCalledTimes(4);
    stopChanges();
  });
});
