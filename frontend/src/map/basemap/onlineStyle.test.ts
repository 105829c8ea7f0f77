import { afterEach, describe, expect, it, vi } from 'vitest';

import { BUILT_IN_STYLE_URL, loadOnlineStyleUrl, onlineStyleUrl, resetOnlineStyleUrl } from './onlineStyle';

const STAND_IN = 'http://127.0.0.1:4101/styles/dark/style.json';

afterEach(() => {
  resetOnlineStyleUrl();
  vi.restoreAllMocks();
});

describe('the online style address', () => {
  it.each([
    ['the native override', { styleUrl: STAND_IN }, STAND_IN],
    ['the build setting without an override', { styleUrl: null }, BUILT_IN_STYLE_URL],
    ['the build setting for a blank answer', { styleUrl: '  ' }, BUILT_IN_STYLE_URL],
  ])('is %s', async (_, answer, wanted) => {
    const ask = vi.fn().mockResolvedValue(answer);
    expect(await loadOnlineStyleUrl(ask, true)).toBe(wanted);
    expect(onlineStyleUrl()).toBe(wanted);
    expect(ask).toHaveBeenCalledWith('basemap_config');
  });

  it('is asked for once per page, and a failed question leaves the build setting', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const ask = vi.fn().mockRejectedValue('Command basemap_config not found');
    const first = loadOnlineStyleUrl(ask, true);
    expect(loadOnlineStyleUrl(ask, true)).toBe(first);
    expect(await first).toBe(BUILT_IN_STYLE_URL);
    expect(ask).toHaveBeenCalledTimes(1);
  });

  it('is the build setting outside the application, without asking', async () => {
    const ask = vi.fn();
    expect(await loadOnlineStyleUrl(ask, false)).toBe(BUILT_IN_STYLE_URL);
    expect(ask).not.toHaveBeenCalled();
  });
});
