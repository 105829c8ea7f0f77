import { beforeEach, describe, expect, it, vi } from 'vitest';

import { routeDoubleClick, setDoubleClickTargets } from '../doubleClick';
import { legKm, ruler, rulerFeatures, useRuler } from './ruler';
import {
  addCustomMarker,
  readTypedPosition,
  removeCustomMarker,
  useWaypoints,
  waypointTitle,
} from './waypoints';

describe('typed waypoint positions', () => {
  it.each([
    ['12.25', '109.5', { lat: 12.25, lon: 109.5 }],
    ['-85', '180', { lat: -85, lon: 180 }],
    ['12,5', '109', { lat: 12.5, lon: 109 }],
    ['−12,5', '109', { lat: -12.5, lon: 109 }],
    ['86', '109.5', { refused: 'range' }],
    ['12', '-180.01', { refused: 'range' }],
    ['12', '', { refused: 'range' }],
    ['  ', '109', { refused: 'range' }],
    ['abc', '109', { refused: 'number' }],
    ['Infinity', '109', { refused: 'number' }],
    ['0x10', '109', { refused: 'number' }],
    ['12', '1e2', { refused: 'number' }],
    ['1.200,5', '109', { refused: 'number' }],
  ])('lat %j, lon %j', (lat, lon, expected) => {
    expect(readTypedPosition(lat, lon)).toEqual(expected);
  });
});

describe('the waypoint list', () => {
  beforeEach(() => useWaypoints.setState({ routingMarkers: [] }));

  it('renumbers after a removal and keeps ids apart within one millisecond', () => {
    vi.spyOn(Date, 'now').mockReturnValue(1_700_000_000_000);
    addCustomMarker(109, 12);
    addCustomMarker(109.1, 12.1, 'Reef');
    addCustomMarker(109.2, 12.2);
    vi.restoreAllMocks();
    const [first, second, third] = useWaypoints.getState().routingMarkers;
    expect(new Set([first.id, second.id, third.id]).size).toBe(3);
    expect(first).toMatchObject({ id: 'marker-1700000000000', lat: 12, lng: 109, name: 'Custom Marker' });
    removeCustomMarker(second.id);
    const left = useWaypoints.getState().routingMarkers;
    expect(left.map((m, i) => waypointTitle(m, i, 'Point'))).toEqual(['Point 1', 'Point 2']);
    expect(waypointTitle(second, 1, 'Point')).toBe('Reef');
  });

  it('takes a double-click only while the drawer is open', () => {
    let open = false;
    const add = vi.fn();
    const stop = setDoubleClickTargets({ navigationOpen: () => open, addWaypoint: add });
    expect(routeDoubleClick({ lng: 109, lat: 12 })).toBeNull();
    open = true;
    expect(routeDoubleClick({ lng: 109, lat: 12 })).toBe('waypoint');
    expect(add).toHaveBeenCalledWith({ lng: 109, lat: 12 });
    stop();
  });
});

describe('the ruler', () => {
  it('labels each leg at its great-circle midpoint and shows no total', () => {
    const points: [number, number][] = [
      [100, 10],
      [101, 10],
      [101, 11],
    ];
    const features = rulerFeatures(points, 'en').features;
    const labels = features.filter((f) => f.properties?.type === 'segment-label');
    expect(labels.map((f) => f.properties?.label)).toEqual([
      `${legKm(points[0], points[1]).toFixed(2)} km`,
      `${legKm(points[1], points[2]).toFixed(2)} km`,
    ]);
    // Vietnamese writes the same lengths with a decimal comma.
    const vietnamese = rulerFeatures(points, 'vi').features.filter(
      (f) => f.properties?.type === 'segment-label',
    );
    expect(vietnamese[0]?.properties?.label).toBe(
      `${legKm(points[0], points[1]).toFixed(2).replace('.', ',')} km`,
    );
    // One degree of a meridian on a sphere of 6371.0088 km.
    expect(labels[1].properties?.label).toBe('111.20 km');
    // Along the great circle the midpoint of a parallel leg lies north of the parallel.
    const [lon, lat] = (labels[0].geometry as GeoJSON.Point).coordinates;
    expect(lon).toBeCloseTo(100.5, 6);
    const rad = Math.PI / 180;
    expect(lat).toBeCloseTo(Math.atan(Math.tan(10 * rad) / Math.cos(0.5 * rad)) / rad, 7);
    expect(features.filter((f) => f.properties?.type === 'point')).toHaveLength(3);
    expect(features.filter((f) => f.geometry.type === 'LineString')).toHaveLength(1);
  });

  it('starts empty, adds clicks while active and clears', () => {
    ruler.start();
    ruler.add([100, 10]);
    ruler.add([100, 11]);
    expect(useRuler.getState().distanceKm).toBeCloseTo(111.195, 3);
    ruler.stop();
    expect(useRuler.getState()).toMatchObject({
      active: false,
      points: [
        [100, 10],
        [100, 11],
      ],
    });
    ruler.clear();
    expect(useRuler.getState()).toEqual({ active: false, points: [], distanceKm: 0 });
  });
});
