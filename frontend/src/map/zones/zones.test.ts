import { describe, expect, it } from 'vitest';

import { zoneContext } from '../../assistant/askEvent';
import type { LonLat } from '../mapStore';
import {
  cleanRing,
  EARTH_RADIUS_KM,
  errorMessage,
  formatNumber,
  isTooLarge,
  isZoneMadeOf,
  readZones,
  ringAreaKm2,
  zoneAreaKm2,
  zoneRing,
} from './zoneGeometry';
import { zoneFeatures } from './zoneLayers';
import { FISHERS_ZONE, inTimeZone } from '../testing/timeZone';
import { localTime, statLine } from './ZoneSummaryDialog';
import { zoneTextOf } from './zoneTexts';

const RING: LonLat[] = [
  [108.3, 10.3],
  [108.8, 10.3],
  [108.8, 10.7],
];

describe('a zone ring', () => {
  it.each([
    [
      'a Feature',
      {
        polygonGeoJson: { type: 'Feature', geometry: { type: 'Polygon', coordinates: [[...RING, RING[0]]] } },
      },
    ],
    ['a Polygon', { polygonGeoJson: { type: 'Polygon', coordinates: [RING] } }],
    [
      'a MultiPolygon',
      {
        polygonGeoJson: {
          type: 'MultiPolygon',
          coordinates: [
            [RING],
            [
              [
                [0, 0],
                [1, 0],
                [1, 1],
              ],
            ],
          ],
        },
      },
    ],
    [
      'a FeatureCollection',
      {
        polygonGeoJson: {
          type: 'FeatureCollection',
          features: [{ type: 'Feature', geometry: { type: 'Polygon', coordinates: [RING] } }],
        },
      },
    ],
    ['coordinates as {lng, lat}', { coordinates: RING.map(([lng, lat]) => ({ lng, lat })) }],
    [
      'coordinates as pairs with bad points dropped',
      { coordinates: [RING[0], [NaN, 1], 'x', RING[1], [1], RING[2]] },
    ],
    [
      'a GeoJSON without a ring falls back to coordinates',
      { polygonGeoJson: { type: 'Point', coordinates: [1, 2] }, coordinates: RING },
    ],
  ])('from %s', (_, zone) => {
    expect(zoneRing(zone)).toEqual(RING);
  });

  it('counts a repeated closing point once and needs three points', () => {
    expect(cleanRing([...RING, RING[0]])).toEqual(RING);
    expect(cleanRing([RING[0], RING[1], RING[0]])).toBeNull();
    expect(cleanRing(RING.slice(0, 2))).toBeNull();
    expect(zoneRing({ polygonGeoJson: null, coordinates: undefined })).toBeNull();
  });
});

// A save whose answer could not be read is found in the zone list by its name and corners.
describe('a listed zone made of a drawing', () => {
  const made = (zone: object) => isZoneMadeOf({ id: 'z1', ...zone }, ' Hon Tre ', RING);
  it.each([
    ['its corners as sent', { name: 'Hon Tre', coordinates: RING.map(([lng, lat]) => ({ lng, lat })) }, true],
    [
      'closed, from another corner and the other way round',
      {
        name: 'Hon Tre',
        polygonGeoJson: { type: 'Polygon', coordinates: [[RING[1], RING[0], RING[2], RING[1]]] },
      },
      true,
    ],
    [
      'rounded to six decimals',
      { name: 'Hon Tre', coordinates: RING.map(([x, y]) => [x + 4e-7, y - 4e-7]) },
      true,
    ],
    [
      // A drawn corner's last kept decimal moved by one: about 11 m each way.
      'rounded to four decimals',
      { name: 'Hon Tre', coordinates: RING.map(([x, y]) => [x + 1e-4, y - 1e-4]) },
      true,
    ],
    ['another name', { name: 'Hon Tre 2', coordinates: RING }, false],
    [
      'a corner a hundred metres away',
      { name: 'Hon Tre', coordinates: [RING[0], RING[1], [108.8, 10.701]] },
      false,
    ],
    ['a corner more', { name: 'Hon Tre', coordinates: [...RING, [108.3, 10.6]] }, false],
    ['no ring', { name: 'Hon Tre' }, false],
  ])('%s: %s', (_, zone, expected) => {
    expect(made(zone)).toBe(expected);
  });
});

// A ring from the equator to the latitude whose area is `km2` on a one-degree-wide band.
function bandOf(km2: number): LonLat[] {
  const lat = (Math.asin(km2 / (EARTH_RADIUS_KM ** 2 * (Math.PI / 180))) * 180) / Math.PI;
  return [
    [100, 0],
    [101, 0],
    [101, lat],
    [100, lat],
  ];
}

describe('the area limit', () => {
  it('saves 5000.0 km² and refuses 5000.1 km²', () => {
    expect(formatNumber(ringAreaKm2(bandOf(5000)))).toBe('5000.0');
    expect(isTooLarge(ringAreaKm2(bandOf(5000)))).toBe(false);
    expect(isTooLarge(ringAreaKm2(bandOf(5000.1)))).toBe(true);
  });

  it('gives a zone its own area, else the area of its ring, else 0', () => {
    expect(zoneAreaKm2({ id: '1', areaKm2: 12.5, coordinates: RING })).toBe(12.5);
    expect(zoneAreaKm2({ id: '1', coordinates: RING.map(([lng, lat]) => ({ lng, lat })) })).toBeCloseTo(
      ringAreaKm2(RING),
    );
    expect(zoneAreaKm2({ id: '1' })).toBe(0);
  });

  it.each([
    [NaN, '--'],
    [1234.56, '1234.6'],
    [-100, '-100.0'],
    [27.456, '27.46'],
    [0.012345, '0.0123'],
  ])('formats %s as %s', (value, text) => {
    expect(formatNumber(value)).toBe(text);
  });
});

describe('failure texts', () => {
  it('take the most specific message the error carries', () => {
    const response = {
      response: { data: { message: 'Max 2 active zones per account' } },
      message: 'Request failed',
    };
    expect(
      errorMessage({ info: { errorMessage: 'info' }, data: { message: 'data' }, ...response }, 'x'),
    ).toBe('info');
    expect(errorMessage({ data: { message: 'data' }, ...response }, 'x')).toBe('data');
    expect(errorMessage(response, 'x')).toBe('Max 2 active zones per account');
    expect(errorMessage({ message: 'Network Error' }, 'x')).toBe('Network Error');
    expect(errorMessage(undefined, 'Unable to load fishing zones.')).toBe('Unable to load fishing zones.');
  });
});

describe('zones on the map and for the assistant', () => {
  it('outlines every zone with an id, labels named ones and marks the selected one', () => {
    const zones = readZones([
      { id: 7, name: 'Phan Thiet bank', coordinates: RING },
      { id: 8, coordinates: RING },
      { name: 'no id', coordinates: RING },
    ]);
    expect(zones.map((z) => z.id)).toEqual(['7', '8', '']);
    const { polygons, labels } = zoneFeatures(zones, '8');
    expect(polygons.features.map((f) => f.properties)).toEqual([
      { id: '7', name: 'Phan Thiet bank', selected: 0 },
      { id: '8', name: '--', selected: 1 },
    ]);
    expect((polygons.features[0].geometry as GeoJSON.Polygon).coordinates[0]).toHaveLength(4);
    expect(labels.features).toHaveLength(1);
    expect((labels.features[0].geometry as GeoJSON.Point).coordinates[0]).toBeCloseTo(
      (108.3 + 108.8 + 108.8) / 3,
    );
  });

  it('attaches a zone only with a ring of three points', () => {
    expect(zoneContext({ id: '7', name: null, ring: RING })).toEqual({ id: '7', ring: RING });
    expect(zoneContext({ id: null, name: 'x', ring: RING.slice(0, 2) })).toBeUndefined();
    expect(zoneContext(null)).toBeUndefined();
  });

  it('writes a layer statistic line with units, or nothing but the figures', () => {
    const text = zoneTextOf('en');
    const item = {
      layerId: 'ocean-temp-depth',
      success: true,
      stats: { min: 27.456, max: 30.1, mean: 28 },
      unit: '°C',
    };
    expect(statLine(item, text)).toBe('Min 27.46 °C • Max 30.10 °C • Mean 28.00 °C');
    expect(statLine({ stats: { min: 0.5 } }, text)).toBe('Min 0.500 • Max -- • Mean --');
  });
});

describe('the time a summary was made', () => {
  inTimeZone(FISHERS_ZONE);
  it.each([
    ['vi', '2026-12-15T17:30:00Z', '16/12/2026 00:30'],
    ['en', '2026-12-15T17:30:00Z', '12/16/2026 00:30'],
    ['zh-CN', '2026-12-15T17:30:00Z', '2026/12/16 00:30'],
    ['vi', 'not a time', '--'],
  ] as const)('in %s, %s reads %s', (language, generatedAt, shown) => {
    expect(localTime(generatedAt, language)).toBe(shown);
  });
});
