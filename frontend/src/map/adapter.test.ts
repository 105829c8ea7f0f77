import MapboxDraw from '@mapbox/mapbox-gl-draw';
import maplibregl from 'maplibre-gl';
import { describe, expect, it } from 'vitest';

import { applyMapAdapter, literalDashes, namedProjection, normalizeProjection } from './adapter';

describe('map adapter', () => {
  it.each([
    ['globe', { type: 'globe' }],
    [{ name: 'globe' }, { type: 'globe' }],
    [undefined, { type: 'mercator' }],
    [
      { type: 'mercator', name: 'x' },
      { type: 'mercator', name: 'x' },
    ],
  ])('takes the projection %j as %j', (given, expected) =>
    expect(normalizeProjection(given)).toEqual(expected),
  );

  it('names the projection it reads', () => {
    expect(namedProjection(undefined).name).toBe('mercator');
    expect(namedProjection({ type: 'globe' }).name).toBe('globe');
    expect(namedProjection({ type: ['interpolate'] }).name).toBe('globe');
  });

  it('wraps bare dash arrays inside expressions only', () => {
    expect(literalDashes([2, 0])).toEqual([2, 0]);
    expect(literalDashes(['literal', [2, 0]])).toEqual(['literal', [2, 0]]);
    expect(
      literalDashes(['case', ['==', ['get', 'a'], 'true'], [0.2, 2], ['step', ['zoom'], [2, 0], 5, [1, 1]]]),
    ).toEqual([
      'case',
      ['==', ['get', 'a'], 'true'],
      ['literal', [0.2, 2]],
      ['step', ['zoom'], ['literal', [2, 0]], 5, ['literal', [1, 1]]],
    ]);
  });

  it('points the pinned drawing library at MapLibre once', () => {
    applyMapAdapter();
    applyMapAdapter();
    const classes = MapboxDraw.constants.classes;
    expect(classes.CANVAS).toBe('maplibregl-canvas');
    expect(classes.CONTROL_GROUP).toBe('maplibregl-ctrl-group');
    expect(classes.ATTRIBUTION).toBe('maplibregl-ctrl-attrib');
    expect((maplibregl.Map.prototype as unknown as { __peloraCompat: boolean }).__peloraCompat).toBe(true);
    for (const layer of MapboxDraw.lib.theme as { paint?: Record<string, unknown> }[]) {
      const dashes = layer.paint?.['line-dasharray'];
      if (Array.isArray(dashes)) expect(literalDashes(dashes)).toEqual(dashes);
    }
  });
});
