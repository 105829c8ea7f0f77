import { afterEach, describe, expect, it, vi } from 'vitest';
import { makeColourRamp, makeFootprintRamp } from './colourScales';
import {
  lookupTable,
  oceanTilePixels,
  oceanTileUrl,
  splitOceanTileUrl,
  setProtocolRegistrar,
} from './oceanProtocol';
import { decodeRgba, ValueTileLoader } from './valueTiles';

const VALUE_URL = 'https://h.test/api/ocean/sst/values/3/6/3.png?time=2025-06-01&size=2';
const ENC = { min: 0, max: 40 };
const BW = [
  { t: 0, color: '#000000' },
  { t: 1, color: '#ffffff' },
];

afterEach(() => {
  setProtocolRegistrar(null);
  vi.unstubAllGlobals();
});

describe('ocean tile URLs', () => {
  it('are stable for the same ramp and carry the ramp key and encoding', () => {
    const ramp = makeColourRamp({ stops: BW, t0: 20, t1: 30 });
    const url = oceanTileUrl(VALUE_URL, ramp, ENC);
    expect(url).toBe(oceanTileUrl(VALUE_URL, makeColourRamp({ stops: BW, t0: 20, t1: 30 }), ENC));
    expect(url).not.toBe(oceanTileUrl(VALUE_URL, makeColourRamp({ stops: BW, t0: 20, t1: 31 }), ENC));
    const { token, valueUrl } = splitOceanTileUrl(url);
    expect(valueUrl).toBe(VALUE_URL);
    expect(token).toMatch(/^[A-Za-z0-9_-]+$/);
    const json = new TextDecoder().decode(
      Uint8Array.from(atob(token.replace(/-/g, '+').replace(/_/g, '/')), (c) => c.charCodeAt(0)),
    );
    expect(JSON.parse(json)).toEqual([ramp.key, 0, 40]);
  });

  it('work as soon as a map has handed over its registrar, once per page', () => {
    const registrar = vi.fn();
    setProtocolRegistrar(registrar);
    // A second map of the same library registers nothing more.
    setProtocolRegistrar(registrar);
    expect(registrar).toHaveBeenCalledTimes(1);
    expect(registrar.mock.calls[0][0]).toBe('oceanvalue');
    const ramp = makeFootprintRamp(20, 30, '#ff8c1a');
    oceanTileUrl(VALUE_URL, ramp, ENC);
    expect(registrar).toHaveBeenCalledTimes(1);
  });

  it.each(['oceanvalue:///https://h.test/x.png', 'https://h.test/x.png', 'oceanvalue://token-only'])(
    'refuses %s',
    (url) => expect(() => splitOceanTileUrl(url)).toThrow(`Bad ocean tile URL: ${url}`),
  );
});

describe('colouring', () => {
  it('looks every code up in the ramp at its coded quantity', () => {
    const ramp = makeColourRamp({ stops: BW, t0: 0, t1: 40, hideOutOfRange: true });
    const { token } = splitOceanTileUrl(oceanTileUrl(VALUE_URL, ramp, ENC));
    const table = lookupTable(token);
    expect(Array.from(table.subarray(0, 4))).toEqual([0, 0, 0, 255]);
    expect(Array.from(table.subarray(65535 * 4))).toEqual([255, 255, 255, 255]);
    expect(lookupTable(token)).toBe(table);
  });

  it('recolours a tile in memory for a new ramp without downloading it again', async () => {
    // Two rows of two pixels: code 65535 (40 °C) and no data.
    const tile = decodeRgba([255, 255, 0, 255, 9, 9, 9, 0, 255, 255, 0, 255, 9, 9, 9, 0], 2, 2);
    const decode = vi.fn(async () => tile);
    const fetchMock = vi.fn(async () => new Response(new Uint8Array([1])));
    vi.stubGlobal('fetch', fetchMock);
    const loader = new ValueTileLoader({ decode });
    const first = oceanTileUrl(VALUE_URL, makeFootprintRamp(39, 41, '#ff8c1a'), ENC);
    const second = oceanTileUrl(VALUE_URL, makeColourRamp({ stops: BW, t0: 0, t1: 40 }), ENC);
    const a = await oceanTilePixels(first, undefined, loader);
    const b = await oceanTilePixels(second, undefined, loader);
    expect(Array.from(a.rgba)).toEqual([255, 140, 26, 115, 0, 0, 0, 0, 255, 140, 26, 115, 0, 0, 0, 0]);
    expect(Array.from(b.rgba)).toEqual([255, 255, 255, 255, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0]);
    expect(fetchMock).toHaveBeenCalledTimes(1);
  });

  // The map library drops a tile's 404 without its "error" event, so none reaches it.
  it.each([
    ['the host’s 404 in its own words', { detail: 'Unknown layer sst' }, 'refused', 'Unknown layer sst'],
    ['a page of the network’s', '<html>Not Found</html>', 'network', 'HTTP 404 Not Found'],
  ])(
    'fails a tile answered with %s in its words, without the status the map library drops',
    async (_, body, word, message) => {
      vi.stubGlobal('fetch', async () =>
        typeof body === 'string'
          ? new Response(body, { status: 404, statusText: 'Not Found' })
          : new Response(JSON.stringify(body), {
              status: 404,
              statusText: 'Not Found',
              headers: { 'content-type': 'application/json' },
            }),
      );
      const url = oceanTileUrl(VALUE_URL, makeColourRamp({ stops: BW, t0: 0, t1: 1 }), ENC);
      const failure = await oceanTilePixels(url, undefined, new ValueTileLoader()).catch((e: unknown) => e);
      expect(failure).toMatchObject({ word, message, status: undefined });
    },
  );

  it('ends with an abort error when the map abandons the tile', async () => {
    vi.stubGlobal('fetch', () => new Promise(() => undefined));
    const controller = new AbortController();
    const url = oceanTileUrl(VALUE_URL, makeColourRamp({ stops: BW, t0: 0, t1: 1 }), ENC);
    const pixels = oceanTilePixels(url, controller.signal, new ValueTileLoader());
    controller.abort();
    await expect(pixels).rejects.toMatchObject({ name: 'AbortError' });
  });
});
