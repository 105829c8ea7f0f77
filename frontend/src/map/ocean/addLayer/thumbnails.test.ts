// Every picture the add-layer dialog names is one the page ships.
import { describe, expect, it } from 'vitest';

import { ALL_THUMBNAILS, layerThumbnail } from './thumbnails';

const shipped = new Set(
  Object.keys(
    import.meta.glob(['/public/*.png', '/public/images/**/*.webp'], { query: '?url', import: 'default' }),
  ).map((file) => file.replace(/^\/public/, '')),
);

describe('layer thumbnails', () => {
  it('are all shipped under the public folder', () => {
    expect(shipped.size).toBeGreaterThan(0);
    expect(ALL_THUMBNAILS.filter((picture) => !shipped.has(picture))).toEqual([]);
  });

  it('give fish-habitat layers their species picture and unknown layers none', () => {
    expect(layerThumbnail('fish-habitat-muc_day')).toBe('/images/fish-species/squid.webp');
    expect(layerThumbnail('fish-habitat-unknown')).toBeUndefined();
    expect(layerThumbnail('ocean-sla')).toBe('/ocean-wave-img.png');
  });
});
