import { describe, expect, it } from 'vitest';

import { addOverlays, drawReference, REFERENCE_DOT, REFERENCE_LINE } from '../ocean/engine/overlays';
import { asMap, MapDouble } from '../testing/mapDouble';
import { readZones } from '../zones/zoneGeometry';
import { drawZones, ZONE_LAYERS } from '../zones/zoneLayers';

const NAMED_ZONE = readZones([
  {
    id: 7,
    name: 'Phan Thiet bank',
    coordinates: [
      [108.3, 10.3],
      [108.8, 10.3],
      [108.8, 10.7],
    ],
  },
]);

// Each owner of a data layer: draws what it has (or nothing), names its layers and says
// how they stand before anything was drawn.
const OWNERS: {
  name: string;
  layers: readonly string[];
  first: string;
  draw: (map: MapDouble, filled: boolean) => void;
}[] = [
  {
    name: 'saved zones',
    layers: ZONE_LAYERS,
    first: 'absent',
    draw: (map, filled) => drawZones(asMap(map), filled ? NAMED_ZONE : [], null),
  },
  {
    name: 'the auto-filter circle',
    layers: [REFERENCE_LINE, REFERENCE_DOT],
    first: 'none',
    draw: (map, filled) => {
      addOverlays(asMap(map));
      drawReference(asMap(map), filled ? { lng: 109, lat: 12 } : null, 10);
    },
  },
];

describe('data layers with nothing to draw', () => {
  it.each(OWNERS)(
    'adds the layers of $name once there is data and hides them while it is empty',
    ({ layers, first, draw }) => {
      const map = new MapDouble({
        style: { version: 8, glyphs: 'pelora-glyphs://{fontstack}/{range}', sources: {}, layers: [] },
      });
      map.setLoaded();
      const shown = () =>
        layers.map((id) =>
          map.getLayer(id) ? (map.getLayoutProperty(id, 'visibility') ?? 'visible') : 'absent',
        );
      draw(map, false);
      expect(shown()).toEqual(layers.map(() => first));
      for (const filled of [true, false, true]) {
        draw(map, filled);
        expect(shown(), `filled: ${filled}`).toEqual(layers.map(() => (filled ? 'visible' : 'none')));
      }
    },
  );
});
