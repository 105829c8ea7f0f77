import { describe, expect, it, vi } from 'vitest';

import { GLYPH_URLS, loadGlyphs, WholeFileSource } from './protocols';

describe('page protocols', () => {
  it('knows the eight glyph ranges and answers any other range with nothing', async () => {
    expect(Object.keys(GLYPH_URLS).sort()).toEqual(
      [
        '0-255',
        '256-511',
        '3584-3839',
        '768-1023',
        '7680-7935',
        '8192-8447',
        '8448-8703',
        '8704-8959',
      ].sort(),
    );
    const fetchImpl = vi.fn();
    const empty = await loadGlyphs('pelora-glyphs://Noto Sans Regular/19968-20223', undefined, fetchImpl);
    expect(empty.byteLength).toBe(0);
    expect(fetchImpl).not.toHaveBeenCalled();
  });

  it('names the range and status of a glyph file that fails', async () => {
    const fetchImpl = vi.fn(async () => new Response('', { status: 404 }));
    await expect(loadGlyphs('pelora-glyphs://Any/0-255', undefined, fetchImpl)).rejects.toThrow(
      'offline glyphs 0-255: HTTP 404',
    );
  });

  it('fetches the archive once, slices it, and tries again after a failure', async () => {
    const bytes = new Uint8Array([0, 1, 2, 3, 4, 5, 6, 7]).buffer;
    const fetchImpl = vi
      .fn()
      .mockResolvedValueOnce(new Response('', { status: 503 }))
      .mockResolvedValueOnce(new Response(bytes));
    const source = new WholeFileSource('pelora-offline-basemap', '/a.pmtiles', fetchImpl);
    await expect(source.getBytes(0, 2)).rejects.toThrow('offline basemap: HTTP 503');
    expect([...new Uint8Array((await source.getBytes(2, 3)).data)]).toEqual([2, 3, 4]);
    expect([...new Uint8Array((await source.getBytes(6, 2)).data)]).toEqual([6, 7]);
    expect(fetchImpl).toHaveBeenCalledTimes(2);
  });
});
