import { describe, expect, it, vi } from 'vitest';

import { loadOnce } from './lazyChunk';

describe('a chunk loaded once', () => {
  it('is loaded by one load, whoever asks and when', async () => {
    const load = vi.fn(() => Promise.resolve('charts'));
    const charts = loadOnce(load);
    const [first, second] = await Promise.all([charts(), charts()]);
    expect(await charts()).toBe('charts');
    expect([first, second]).toEqual(['charts', 'charts']);
    expect(load).toHaveBeenCalledTimes(1);
  });

  it('fails everyone who asked during a failed load, and the next to ask loads again', async () => {
    const load = vi
      .fn<() => Promise<string>>()
      .mockRejectedValueOnce(new TypeError('Importing a module script failed.'))
      .mockResolvedValue('charts');
    const charts = loadOnce(load);
    const during = await Promise.allSettled([charts(), charts()]);
    expect(during.map((outcome) => outcome.status)).toEqual(['rejected', 'rejected']);
    expect(load).toHaveBeenCalledTimes(1);
    expect(await charts()).toBe('charts');
    expect(await charts()).toBe('charts');
    expect(load).toHaveBeenCalledTimes(2);
  });
});
