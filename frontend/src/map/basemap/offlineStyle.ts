// The offline chart, built in code: sea and coast from the archive among the page's
// files, land borders, and the place labels the page carries.
import type { LayerSpecification, StyleSpecification } from 'maplibre-gl';

import fontLicenceUrl from '../../../geodata/OFL.txt?url';
import { dataset } from '../overlays/geodata';
import { LOCALIZED_LABEL_KEY, localizedLabel, OFFLINE_LABEL_KEY } from '../overlays/labelLanguage';
import { ARCHIVE_KEY, GLYPH_PROTOCOL, registerPageProtocols } from './protocols';

export const OFFLINE_FONT = 'Noto Sans Regular';
const HALO = 'rgba(0, 0, 0, 0.75)';
const LABEL_METADATA = { [OFFLINE_LABEL_KEY]: true, [LOCALIZED_LABEL_KEY]: true };

export const OSM_ATTRIBUTION =
  '<a href="https://www.openstreetmap.org/copyright" target="_blank" rel="noopener">&copy; OpenStreetMap contributors</a>';
export const GEONAMES_ATTRIBUTION =
  '<a href="https://www.geonames.org/" target="_blank" rel="noopener">GeoNames</a> (CC BY 4.0)';

function placeLayers(): LayerSpecification[] {
  const byRank = (cls: string, rank: number) =>
    ['all', ['==', ['get', 'class'], cls], ['==', ['get', 'rank'], rank]] as const;
  const layers: LayerSpecification[] = [];
  for (const [suffix, rank] of [
    ['-major', 1],
    ['', 2],
  ] as const) {
    layers.push({
      id: `place-country${suffix}`,
      type: 'symbol',
      source: 'sv-offline-places',
      minzoom: rank === 1 ? 0 : 6,
      maxzoom: 8,
      filter: byRank('country', rank) as never,
      metadata: LABEL_METADATA,
      layout: {
        'text-field': localizedLabel(),
        'text-font': [OFFLINE_FONT],
        'text-size': ['interpolate', ['linear'], ['zoom'], 4, 11, 7, 14],
        'text-transform': 'uppercase',
        'text-letter-spacing': 0.08,
        'text-max-width': 8,
      },
      paint: { 'text-color': 'rgb(125,125,125)', 'text-halo-color': HALO, 'text-halo-width': 1.2 },
    });
  }
  for (const [suffix, rank] of [
    ['-major', 1],
    ['', 2],
  ] as const) {
    layers.push({
      id: `place-city-dot${suffix}`,
      type: 'circle',
      source: 'sv-offline-places',
      minzoom: rank === 1 ? 4.5 : 6,
      filter: byRank('city', rank) as never,
      paint: {
        'circle-radius': ['interpolate', ['linear'], ['zoom'], 5, 1.8, 10, 3],
        'circle-color': 'rgb(150,150,150)',
        'circle-stroke-color': HALO,
        'circle-stroke-width': 1,
      },
    });
  }
  for (const [suffix, rank] of [
    ['-major', 1],
    ['', 2],
  ] as const) {
    const [from, to] = rank === 1 ? [12, 14] : [11, 12.5];
    layers.push({
      id: `place-city${suffix}`,
      type: 'symbol',
      source: 'sv-offline-places',
      minzoom: rank === 1 ? 4.5 : 6,
      filter: byRank('city', rank) as never,
      metadata: LABEL_METADATA,
      layout: {
        'text-field': localizedLabel(),
        'text-font': [OFFLINE_FONT],
        'text-size': ['interpolate', ['linear'], ['zoom'], 5, from, 10, to],
        'text-variable-anchor': ['left', 'right', 'top', 'bottom'],
        'text-radial-offset': 0.6,
        'text-justify': 'auto',
        'text-max-width': 9,
        'text-padding': 2,
      },
      paint: { 'text-color': 'rgb(160,160,160)', 'text-halo-color': HALO, 'text-halo-width': 1.3 },
    });
  }
  return layers;
}

// Built with the label language current at this moment.
export function buildOfflineStyle(): StyleSpecification {
  registerPageProtocols();
  return {
    version: 8,
    name: 'Pelora offline',
    metadata: { 'pelora:font-licence': fontLicenceUrl },
    glyphs: `${GLYPH_PROTOCOL}://{fontstack}/{range}`,
    sources: {
      openmaptiles: { type: 'vector', url: `pmtiles://${ARCHIVE_KEY}`, attribution: OSM_ATTRIBUTION },
      'sv-offline-places': {
        type: 'geojson',
        data: dataset('places') ?? { type: 'FeatureCollection', features: [] },
        attribution: GEONAMES_ATTRIBUTION,
      },
    },
    layers: [
      { id: 'background', type: 'background', paint: { 'background-color': 'rgb(12,12,12)' } },
      {
        id: 'water',
        type: 'fill',
        source: 'openmaptiles',
        'source-layer': 'water',
        paint: { 'fill-color': 'rgb(27,27,29)', 'fill-antialias': false },
      },
      {
        id: 'coastline',
        type: 'line',
        source: 'openmaptiles',
        'source-layer': 'water',
        layout: { 'line-join': 'round' },
        paint: {
          'line-color': 'hsl(0,0%,32%)',
          'line-width': ['interpolate', ['linear'], ['zoom'], 4, 0.5, 10, 1.1],
        },
      },
      {
        id: 'boundary-country',
        type: 'line',
        source: 'openmaptiles',
        'source-layer': 'boundary',
        filter: ['==', ['get', 'admin_level'], 2],
        layout: { 'line-cap': 'round', 'line-join': 'round' },
        paint: {
          'line-color': 'hsl(0,0%,23%)',
          'line-blur': ['interpolate', ['linear'], ['zoom'], 0, 0.4, 22, 4],
          'line-width': ['interpolate', ['exponential', 1.1], ['zoom'], 3, 1, 22, 20],
        },
      },
      ...placeLayers(),
    ],
  };
}
