// Lets the drawing library (written for another map library) and page code written for
// named projections run on MapLibre. Applied once, before any map exists.
import MapboxDraw from '@mapbox/mapbox-gl-draw';
import maplibregl from 'maplibre-gl';

type Projection = { type?: unknown; name?: unknown; [key: string]: unknown };

export function normalizeProjection(p: unknown): unknown {
  if (p === undefined || p === null) return { type: 'mercator' };
  if (typeof p === 'string') return { type: p };
  if (typeof p === 'object' && typeof (p as Projection).name === 'string' && !('type' in (p as object)))
    return { type: (p as Projection).name };
  return p;
}

export function namedProjection(p: unknown): Projection & { name: string } {
  const projection = (p && typeof p === 'object' ? p : { type: 'mercator' }) as Projection;
  return { ...projection, name: typeof projection.type === 'string' ? projection.type : 'globe' };
}

// Bare number arrays inside an expression become literals; plain arrays and literals
// stay as they are.
export function literalDashes(value: unknown): unknown {
  if (!Array.isArray(value) || typeof value[0] !== 'string' || value[0] === 'literal') return value;
  return value.map((item, i) => {
    if (i === 0) return item;
    if (Array.isArray(item) && item.length && item.every((n) => typeof n === 'number'))
      return ['literal', item];
    return literalDashes(item);
  });
}

interface DrawTheme {
  paint?: Record<string, unknown>;
}

export function applyMapAdapter(
  library: typeof maplibregl = maplibregl,
  draw: typeof MapboxDraw = MapboxDraw,
): void {
  const proto = library.Map.prototype as unknown as Record<string, unknown>;
  if (proto.__peloraCompat) return;
  Object.defineProperty(proto, '__peloraCompat', { value: true });

  const setProjection = proto.setProjection as (this: unknown, p: unknown) => unknown;
  const getProjection = proto.getProjection as (this: unknown) => unknown;
  proto.setProjection = function (this: unknown, p: unknown) {
    return setProjection.call(this, normalizeProjection(p));
  };
  proto.getProjection = function (this: unknown) {
    return namedProjection(getProjection.call(this));
  };

  const classes = draw.constants.classes as Record<string, string>;
  classes.CANVAS = 'maplibregl-canvas';
  classes.CONTROL_BASE = 'maplibregl-ctrl';
  classes.CONTROL_PREFIX = 'maplibregl-ctrl-';
  classes.CONTROL_GROUP = 'maplibregl-ctrl-group';
  classes.ATTRIBUTION = 'maplibregl-ctrl-attrib';

  for (const layer of draw.lib.theme as DrawTheme[]) {
    const dashes = layer.paint?.['line-dasharray'];
    if (dashes !== undefined) layer.paint!['line-dasharray'] = literalDashes(dashes);
  }

  if (!('accessToken' in library)) {
    try {
      Object.defineProperty(library, 'accessToken', { value: '', writable: true, configurable: true });
    } catch {
      // A frozen module namespace: nothing reads the token on MapLibre anyway.
    }
  }
}
