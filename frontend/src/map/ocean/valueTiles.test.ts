// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { hostTile } from './hostAnswer';
import { onTokenRefused, setDataToken } from '../../http/dataToken';
import {
  followDataToken,
  isOffline,
  noteNetworkFailure,
  noteNetworkSuccess,
  onNetworkBack,
} from './networkState';
import { setOfflineStore, type StoredValueTile } from './offlineStore';
import { forgetServed, tileStoreDay } from './servedDays';
import { FISHERS_ZONE, inTimeZone } from '../testing/timeZone';
import { rgbaPng } from './testing/pngTile';
import {
  ABANDON_GRACE_MS,
  codeQuantity,
  decodeRgba,
  decodeValueTile,
  resampleFromAncestor,
  valueAt,
  valueTileKey,
  ValueTileLoader,
  type DecodedTile,
} from './valueTiles';

const ENC = { min: -2, max: 38 };

describe('decoding', () => {
  it('reads codes from red and green and no data below alpha 128', () => {
    const rgba = [255, 255, 0, 255, 0, 0, 9, 255, 1, 2, 3, 128, 255, 255, 255, 127];
    const tile = decodeRgba(rgba, 2, 2);
    expect(Array.from(tile.q16)).toEqual([65535, 0, 258, 0]);
    expect(Array.from(tile.opaque)).toEqual([1, 1, 1, 0]);
    expect(tile.bytes).toBe(12);
  });

  it.each([
    [65535, ENC, 38],
    [0, ENC, -2],
    [32768, { min: 0, max: 1 }, (32768 * 256 + 128) / 16_777_215],
    // log layers code log10 of the value: 1.5 is 10^1.5 ≈ 31.6 mg/m³
    [65535, { min: -2, max: 1.5 }, 1.5],
  ])('code %s over %j is %s', (q, enc, quantity) => expect(codeQuantity(q, enc)).toBe(quantity));
});

describe('value-tile keys', () => {
  it.each([
    [
      'https://h.test/api/ocean/ocean-temp-depth/values/6/51/29.png?time=2025-06-01T00:00&depth=30&size=256',
      'https://h.test|ocean-temp-depth|value|30',
      '2025-06-01',
      256,
    ],
    [
      'https://h.test/api/ocean/a%20b/values/1/0/1.png?field=gradient',
      'https://h.test|a b|gradient|',
      '',
      512,
    ],
  ])('%s', (url, series, time, size) => {
    const key = valueTileKey(url)!;
    expect(key).toMatchObject({ series, time, size });
    expect(key.key).toBe(`${series}|${time}|${key.z}/${key.x}/${key.y}`);
  });

  it('refuses other URLs', () => {
    expect(valueTileKey('https://h.test/api/ocean/x/stats')).toBeNull();
    expect(valueTileKey('nonsense')).toBeNull();
  });
});

function synthetic(z: number, x: number, y: number, size: number, day = '2025-06-01'): StoredValueTile {
  // code = 100·column + row, with a hole at (column 3, row 3)
  const q16 = new Uint16Array(size * size);
  const opaque = new Uint8Array(size * size).fill(1);
  for (let r = 0; r < size; r++) for (let c = 0; c < size; c++) q16[r * size + c] = 100 * c + r;
  opaque[3 * size + 3] = 0;
  return { day, z, x, y, width: size, height: size, q16, opaque };
}

describe('ancestor resampling', () => {
  it('cuts a zoom-6 tile out of a zoom-4 tile and scales it', () => {
    // zoom 4 tile (2, 3) covers zoom 6 tiles x 8…11, y 12…15; (9, 14) is column 1, row 2
    // of that 4 × 4 block, so each stored pixel becomes 4 × 4 output pixels.
    const stored = synthetic(4, 2, 3, 16);
    const out = resampleFromAncestor(stored, { z: 6, x: 9, y: 14, size: 16 });
    // Output pixel (row 0, column 0) lies at stored (row 8 - 3/8, column 4 - 3/8).
    expect(out.q16[0]).toBe(Math.round(100 * (4 - 0.375) + (8 - 0.375)));
    // Output pixel (row 6, column 6) lies at stored (row 9.125, column 5.125).
    expect(out.q16[6 * 16 + 6]).toBe(Math.round(100 * 5.125 + 9.125));
    expect(out.opaque.every((v) => v === 1)).toBe(true);
  });

  it('copies the nearest opaque neighbour next to a hole and leaves holes empty', () => {
    const stored = synthetic(0, 0, 0, 8);
    const out = resampleFromAncestor(stored, { z: 1, x: 0, y: 0, size: 8 });
    // Output (row 5, column 5) lies at stored (2.25, 2.25), beside the hole at (3, 3):
    // not blended (that would be 227) but copied from the nearest, (2, 2).
    expect(out.q16[5 * 8 + 5]).toBe(202);
    // Output (row 6, column 6) lies at (2.75, 2.75): its nearest is the hole.
    expect(out.opaque[6 * 8 + 6]).toBe(0);
    // Away from the hole the codes blend: output (1, 1) lies at (0.25, 0.25).
    expect(out.q16[1 * 8 + 1]).toBe(Math.round(100 * 0.25 + 0.25));
  });
});

describe('valueAt', () => {
  it('reads the pixel under a position', () => {
    const tile = decodeRgba(new Uint8Array(4 * 4 * 4), 4, 4);
    tile.q16.fill(65535);
    tile.opaque.fill(1);
    tile.opaque[0] = 0;
    expect(valueAt(tile, 0, 0, 0, 90, -60, ENC)).toBe(38);
    expect(valueAt(tile, 0, 0, 0, -170, 80, ENC)).toBeNull(); // no data
    expect(valueAt(tile, 1, 1, 0, -10, 10, ENC)).toBeNull(); // outside the tile
    expect(valueAt(tile, 0, 0, 0, 10, 84, ENC)).toBe(38);
  });
});

function tileOf(size = 2): DecodedTile {
  return decodeRgba(new Uint8Array(size * size * 4).fill(255), size, size);
}

describe('shared downloads', () => {
  const url = 'https://h.test/api/ocean/sst/values/3/6/3.png?size=2';
  let fetchMock: ReturnType<typeof vi.fn>;
  let finish: () => void;
  let signals: AbortSignal[];

  beforeEach(() => {
    vi.useFakeTimers();
    noteNetworkSuccess();
    signals = [];
    fetchMock = vi.fn(
      (_url: string, init: RequestInit) =>
        new Promise<Response>((resolve, reject) => {
          signals.push(init.signal!);
          init.signal!.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError')));
          finish = () => resolve(new Response(new Uint8Array([1])));
        }),
    );
    vi.stubGlobal('fetch', fetchMock);
  });

  afterEach(() => {
    vi.unstubAllGlobals();
    vi.useRealTimers();
    setOfflineStore(null);
  });

  const loader = () => new ValueTileLoader({ decode: async () => tileOf() });

  it('downloads once for two requests, and one abort leaves the other its tile', async () => {
    const tiles = loader();
    const first = new AbortController();
    const a = tiles.load(url, first.signal);
    const b = tiles.load(url);
    expect(fetchMock).toHaveBeenCalledTimes(1);
    first.abort();
    await expect(a).rejects.toMatchObject({ name: 'AbortError' });
    finish();
    await expect(b).resolves.toMatchObject({ width: 2 });
    expect(signals[0].aborted).toBe(false);
    await expect(tiles.load(url)).resolves.toBe(await b); // from memory now
    expect(fetchMock).toHaveBeenCalledTimes(1);
  });

  it('abandons a download 1.5 s after its last waiter left, unless one comes back', async () => {
    const tiles = loader();
    const c1 = new AbortController();
    void tiles.load(url, c1.signal).catch(() => undefined);
    c1.abort();
    await vi.advanceTimersByTimeAsync(ABANDON_GRACE_MS - 1);
    const back = tiles.load(url);
    await vi.advanceTimersByTimeAsync(ABANDON_GRACE_MS * 2);
    expect(signals[0].aborted).toBe(false);
    finish();
    await expect(back).resolves.toMatchObject({ width: 2 });

    const other = `${url}&time=2025-06-02`;
    const c2 = new AbortController();
    void tiles.load(other, c2.signal).catch(() => undefined);
    c2.abort();
    await vi.advanceTimersByTimeAsync(ABANDON_GRACE_MS);
    expect(signals[1].aborted).toBe(true);
    expect(tiles.downloadsInFlight).toBe(0);
  });

  it('takes the stored tile first while offline', async () => {
    noteNetworkFailure();
    setOfflineStore({
      cachedOceanAnswer: async () => undefined,
      storeOceanAnswer: async () => undefined,
      storeValueTile: async () => undefined,
      offlineValueTile: async () => synthetic(1, 0, 0, 4),
    });
    const tile = await loader().load(url);
    expect(tile.width).toBe(2);
    expect(fetchMock).not.toHaveBeenCalled();
  });
});

// What an image-blanking filter answers for a blocked picture.
const BLANK = await rgbaPng(1, 1, [255, 255, 255, 0]);

// What came back in place of a tile: the host's refusal for good stays its answer, in its
// words; the network's answer (a page or an empty body, whatever the status, a picture of
// another size) and every failure of the host are met with the stored tile, as a cut
// link is.
describe('answers that are not the tile', () => {
  const url = 'https://h.test/api/ocean/sst/values/3/6/3.png?size=2';
  const stored = synthetic(3, 6, 3, 2);
  const html = (status: number, statusText: string) =>
    new Response('<html>Blocked by the harbour filter</html>', {
      status,
      statusText,
      headers: { 'content-type': 'text/html' },
    });
  let asked: number;

  beforeEach(() => {
    noteNetworkSuccess();
    asked = 0;
  });
  afterEach(() => {
    vi.unstubAllGlobals();
    setOfflineStore(null);
  });

  const withStore = (tile: StoredValueTile | undefined) =>
    setOfflineStore({
      cachedOceanAnswer: async () => undefined,
      storeOceanAnswer: async () => undefined,
      storeValueTile: async () => {
        throw new Error('not the host’s tile: never stored');
      },
      offlineValueTile: async () => (asked++, tile),
    });

  it.each<[string, () => Response, boolean, RegExp | null]>([
    [
      'the host unavailable (503)',
      () => new Response('', { status: 503, statusText: 'Service Unavailable' }),
      true,
      null,
    ],
    ['a proxy’s 403 page', () => html(403, 'Forbidden'), true, null],
    ['a proxy asking for its sign-in (407)', () => html(407, 'Proxy Authentication Required'), true, null],
    ['an empty 404', () => new Response('', { status: 404 }), true, null],
    [
      'a filter’s JSON 403',
      () => new Response('{"error":"blocked"}', { status: 403, statusText: 'Forbidden' }),
      true,
      null,
    ],
    ['a 1 × 1 picture of an image filter', () => new Response(BLANK.slice(0)), true, null],
    // Every failure of the host, with its own words or not.
    ...[500, 429, 401, 408].map((status): [string, () => Response, boolean, RegExp | null] => [
      `its own ${status} with detail`,
      () => new Response(JSON.stringify({ detail: `host says ${status}` }), { status }),
      true,
      null,
    ]),
    [
      'the host’s own 404',
      () => new Response('{"detail":"Unknown layer sst"}', { status: 404, statusText: 'Not Found' }),
      false,
      /^Unknown layer sst$/,
    ],
    [
      'the host’s own 422',
      () => new Response('{"detail":"size must be 256 or 512"}', { status: 422 }),
      false,
      /^size must be 256 or 512$/,
    ],
    ['a proxy’s 403 page, nothing stored', () => html(403, 'Forbidden'), false, /^HTTP 403 Forbidden$/],
    ['a 1 × 1 picture, nothing stored', () => new Response(BLANK.slice(0)), false, /not the data asked for/],
  ])('%s', async (name, answer, standsIn, failure) => {
    withStore(name.includes('nothing stored') ? undefined : stored);
    vi.stubGlobal('fetch', async () => answer());
    const loading = new ValueTileLoader().load(url);
    if (standsIn) await expect(loading).resolves.toMatchObject({ q16: stored.q16 });
    else await expect(loading).rejects.toThrow(failure!);
    expect(asked).toBe(name.startsWith('the host’s own') ? 0 : 1);
    expect(isOffline()).toBe(false);
  });

  it('asks again, once a data token arrives, a tile the host answered 401 with nothing stored', async () => {
    const stopFollowing = followDataToken();
    const refused = vi.fn();
    const stopRefusals = onTokenRefused(refused);
    const back = vi.fn();
    const stopBack = onNetworkBack(back);
    withStore(undefined);
    vi.stubGlobal('fetch', async () => new Response('{"detail":"token required"}', { status: 401 }));
    await expect(new ValueTileLoader().load(url)).rejects.toThrow(/^token required$/);
    expect(refused).toHaveBeenCalledTimes(1);
    expect(back).not.toHaveBeenCalled();
    setDataToken('t1');
    expect(back).toHaveBeenCalledTimes(1);
    setDataToken('');
    stopBack();
    stopRefusals();
    stopFollowing();
  });

  it('draws and stores a tile of the size asked for', async () => {
    const bytes = await rgbaPng(2, 2, new Uint8Array(16).fill(255));
    expect(await hostTile(url, bytes, decodeValueTile)).toMatchObject({ width: 2 });
    const kept: string[] = [];
    setOfflineStore({
      cachedOceanAnswer: async () => undefined,
      storeOceanAnswer: async () => undefined,
      storeValueTile: async (address) => void kept.push(address),
      offlineValueTile: async () => undefined,
    });
    vi.stubGlobal('fetch', async () => new Response(bytes.slice(0)));
    await expect(new ValueTileLoader().load(url)).resolves.toMatchObject({ width: 2, height: 2 });
    expect(kept).toEqual([url]);
  });

  it('logs once the cause of a decoding fault of the web view itself, which fails every tile', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const bytes = await rgbaPng(2, 2, new Uint8Array(16).fill(255));
    const noCanvas = async (): Promise<DecodedTile> => {
      throw new Error('2D canvas unavailable');
    };
    expect(await hostTile(url, bytes, noCanvas)).toBeNull();
    expect(await hostTile(url, bytes, noCanvas)).toBeNull();
    const logged = warn.mock.calls.filter(([, cause]) => String(cause).includes('2D canvas unavailable'));
    expect(logged).toHaveLength(1);
    warn.mockRestore();
  });
});

// What the loader answers from memory: only the host's tiles, and a tile of the host's
// latest day only on the local day it came, read in the fishers' zone.
describe('tiles remembered', () => {
  inTimeZone(FISHERS_ZONE);
  const latest = 'https://h.test/api/ocean/sst/values/3/6/3.png?size=2';
  const dated = 'https://h.test/api/ocean/sst/values/3/6/3.png?time=2025-06-01&size=2';
  const template = 'https://h.test/api/ocean/sst/values/{z}/{x}/{y}.png?time=2025-06-01&size=2';
  // 23:59 on 1 June in Vietnam.
  const BEFORE_MIDNIGHT = Date.UTC(2025, 5, 1, 16, 59);
  let linkUp: boolean;
  let fetchMock: ReturnType<typeof vi.fn>;

  beforeEach(() => {
    vi.useFakeTimers({ now: BEFORE_MIDNIGHT });
    noteNetworkSuccess();
    forgetServed();
    linkUp = true;
    fetchMock = vi.fn(async () => {
      if (!linkUp) throw new TypeError('Failed to fetch');
      return new Response(new Uint8Array([1]));
    });
    vi.stubGlobal('fetch', fetchMock);
    setOfflineStore({
      cachedOceanAnswer: async () => undefined,
      storeOceanAnswer: async () => undefined,
      storeValueTile: async () => undefined,
      offlineValueTile: async () => synthetic(3, 6, 3, 2, '2025-05-30'),
    });
  });

  afterEach(() => {
    vi.unstubAllGlobals();
    vi.useRealTimers();
    setOfflineStore(null);
    noteNetworkSuccess();
  });

  // Fresh tiles are all opaque; the stored one has its code at (0, 0).
  const loader = () => new ValueTileLoader({ decode: async () => tileOf() });

  it.each([
    ['its tile', []],
    ['503 first, which the store stands in for again', [503]],
  ])(
    'asks the host again for a tile the offline store stood in for, once the link is back: %s',
    async (_, firstAnswers: number[]) => {
      const answers = [...firstAnswers];
      fetchMock.mockImplementation(async () => {
        if (!linkUp) throw new TypeError('Failed to fetch');
        const status = answers.shift();
        return status
          ? new Response(JSON.stringify({ detail: 'busy' }), { status })
          : new Response(new Uint8Array([1]));
      });
      const back = vi.fn();
      const stopListening = onNetworkBack(back);
      const tiles = loader();
      linkUp = false;
      const offline = await tiles.load(dated);
      expect(offline.q16[1]).toBe(100);
      expect(tileStoreDay(template, 3, 6, 3)).toBe('2025-05-30');
      await vi.advanceTimersByTimeAsync(31_000);
      linkUp = true;
      for (let i = 0; i < firstAnswers.length; i++) {
        expect((await tiles.load(dated)).q16[1]).toBe(100);
        expect(tileStoreDay(template, 3, 6, 3)).toBe('2025-05-30');
        expect(back).not.toHaveBeenCalled();
      }
      const fresh = await tiles.load(dated);
      expect(fresh.q16[1]).toBe(65535);
      expect(fetchMock).toHaveBeenCalledTimes(2 + firstAnswers.length);
      expect(tileStoreDay(template, 3, 6, 3)).toBeUndefined();
      expect(back).toHaveBeenCalledTimes(1);
      expect(await tiles.load(dated)).toBe(fresh);
      expect(fetchMock).toHaveBeenCalledTimes(2 + firstAnswers.length);
      stopListening();
    },
  );

  it('keeps a tile of the latest day only on the local day it came, a dated tile on', async () => {
    const tiles = loader();
    const first = { latest: await tiles.load(latest), dated: await tiles.load(dated) };
    expect(await tiles.load(latest)).toBe(first.latest);
    expect(fetchMock).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(2 * 60_000);
    expect(await tiles.load(dated)).toBe(first.dated);
    const next = await tiles.load(latest);
    expect(next).not.toBe(first.latest);
    expect(fetchMock).toHaveBeenCalledTimes(3);
    expect(await tiles.load(latest)).toBe(next);
  });
});
