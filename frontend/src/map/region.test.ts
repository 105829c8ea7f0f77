import { describe, expect, it } from 'vitest';

import {
  clampToView,
  countryName,
  deriveViewBox,
  readCountries,
  readSeaAreas,
  SEA_AREAS,
  seaAreaOfCountry,
  startCenter,
  WORKING_REGION,
} from './region';

describe('working region', () => {
  it('derives the stated view box from the sea areas and the data box', () => {
    expect(deriveViewBox()).toEqual([87, -18, 145, 44]);
    expect(WORKING_REGION.viewBox).toEqual([87, -18, 145, 44]);
  });

  it('keeps a start point inside the box and sends one outside home', () => {
    expect(startCenter({ lon: 106.9604361, lat: 10.275778 })).toEqual({ lon: 106.9604361, lat: 10.275778 });
    expect(startCenter({ lon: 150, lat: 10 })).toEqual({ lon: 108.5, lat: 19.5 });
  });

  it('clamps points outside the view and says so', () => {
    expect(clampToView(150, 50)).toEqual({ lon: 145, lat: 44, outside: 'view' });
    expect(clampToView(100, 10)).toEqual({ lon: 100, lat: 10, outside: null });
  });
});

describe('received lists', () => {
  it('fills a known sea area from the built-in one', () => {
    const [area, ...rest] = readSeaAreas([{ id: 'philippines' }]);
    expect(rest).toEqual([]);
    expect(area).toMatchObject({ id: 'philippines', box: [112, 0, 135, 24], fish: false });
    expect(area.name.vi).toBe('Biển Philippines');
  });

  it.each([[[{ id: 'Philippines' }]], [[{ id: 'south-sea', box: [1, 2, 3, 4] }]], ['not a list']])(
    'falls back to the built-in sea areas for %j',
    (value) => expect(readSeaAreas(value).map((a) => a.id)).toEqual(SEA_AREAS.map((a) => a.id)),
  );

  it('reads country codes trimmed and upper case, and skips unknown ones with a bad box', () => {
    const countries = readCountries([{ code: ' vn ' }, { code: 'FR', waters: [5, 40, 2, 50] }]);
    expect(countries.map((c) => c.code)).toEqual(['VN']);
    expect(countries[0].name.en).toBe('Vietnam');
  });

  it('widens an unknown country without a sea area by 2 degrees', () => {
    const [fr] = readCountries([{ code: 'FR', waters: [-5, 41, 9.6, 51.1] }]);
    expect(fr.area).toEqual([-7, 39, 11.6, 53.1]);
  });

  it('names countries and their sea areas', () => {
    expect(countryName('TH', 'vi')).toBe('Thái Lan');
    expect(countryName('FR', 'en')).toBe('France');
    expect(countryName('', 'en')).toBeUndefined();
    expect(seaAreaOfCountry('JP')).toBe('scs_gulf_andaman');
    expect(seaAreaOfCountry('PH')).toBe('philippines');
  });
});
