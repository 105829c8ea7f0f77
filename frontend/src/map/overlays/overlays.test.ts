import type { LayerSpecification, StyleSpecification } from 'maplibre-gl';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { buildOfflineStyle } from '../basemap/offlineStyle';
import { installStyleHooks } from '../basemap/styleHooks';
import { ensureWaterDark, layerAfterWater } from '../basemap/water';
import { asMap, MapDouble } from '../testing/mapDouble';
import { labelLanguageOfLocale, setLabelLanguage } from './labelLanguage';
import { addReferenceOverlays } from './reference';
import {
  AIS_LAYER_IDS,
  keepReferenceOrder,
  keepVietnamOverlayOrder,
  REFERENCE_ORDER,
  VN_OVERLAY_LAYERS,
} from './stacking';
import { addVietnamIslandsOverlay } from './vnIslands';

const FONTS = { regular: ['Noto Sans Regular'], bold: ['Noto Sans Regular'] };

// An online-like style: water on a vector source, a sea border, a label of its own.
const ONLINE: StyleSpecification = {
  version: 8,
  glyphs: 'https://x/{fontstack}/{range}.pbf',
  sources: { omt: { type: 'vector', url: 'https://x/tiles.json' } },
  layers: [
    { id: 'bg', type: 'background' },
    { id: 'water', type: 'fill', source: 'omt', 'source-layer': 'water' },
    { id: 'landuse', type: 'fill', source: 'omt', 'source-layer': 'landuse' },
    {
      id: 'boundary',
      type: 'line',
      source: 'omt',
      'source-layer': 'boundary',
      filter: ['==', ['get', 'admin_level'], 2],
    },
    {
      id: 'place-label',
      type: 'symbol',
      source: 'omt',
      'source-layer': 'place',
      layout: { 'text-font': ['Noto Sans Bold'] },
    },
  ],
};

const ids = (map: MapDouble) => map.layerIds();

const CUSTOM = { id: 'flow-particles', type: 'custom' } as unknown as LayerSpecification;

afterEach(() => setLabelLanguage(null, 'vi'));

describe('stacking rules', () => {
  it('puts the Vietnamese overlay at the top without AIS layers, and directly below them with', () => {
    const map = new MapDouble({ style: ONLINE });
    addVietnamIslandsOverlay(asMap(map), FONTS);
    expect(ids(map).slice(-6)).toEqual(VN_OVERLAY_LAYERS);
    const withAis = new MapDouble({ style: ONLINE });
    for (const id of AIS_LAYER_IDS.slice(0, 3)) withAis.addLayer({ id, type: 'circle', source: 'omt' });
    addVietnamIslandsOverlay(asMap(withAis), FONTS);
    expect(ids(withAis).slice(-9)).toEqual([...VN_OVERLAY_LAYERS, ...AIS_LAYER_IDS.slice(0, 3)]);
    withAis.moveLayer('sv-vn-zone-fill');
    expect(keepVietnamOverlayOrder(asMap(withAis))).toBe(true);
    expect(ids(withAis).slice(-9)).toEqual([...VN_OVERLAY_LAYERS, ...AIS_LAYER_IDS.slice(0, 3)]);
    expect(keepVietnamOverlayOrder(asMap(withAis))).toBe(false);
    // A custom layer (the style document leaves them out) that comes between them is seen.
    withAis.addLayer(CUSTOM, AIS_LAYER_IDS[0]);
    expect(keepVietnamOverlayOrder(asMap(withAis))).toBe(true);
    expect(ids(withAis).slice(-10)).toEqual([
      'flow-particles',
      ...VN_OVERLAY_LAYERS,
      ...AIS_LAYER_IDS.slice(0, 3),
    ]);
  });

  it('keeps the reference overlays, without the protected areas, directly below the Vietnamese overlay', () => {
    const map = new MapDouble({ style: ONLINE });
    addVietnamIslandsOverlay(asMap(map), FONTS);
    addReferenceOverlays(asMap(map), ['Noto Sans Regular']);
    const present = REFERENCE_ORDER.filter((id) => map.getLayer(id));
    expect(present).toEqual([
      'sv-ref-th-island-dot',
      'sv-ref-th-island-label-minor',
      'sv-ref-th-island-label-major',
    ]);
    expect(ids(map).slice(-9)).toEqual([...present, ...VN_OVERLAY_LAYERS]);
    map.moveLayer('sv-ref-th-island-dot');
    expect(keepReferenceOrder(asMap(map))).toBe(true);
    expect(ids(map).slice(-9)).toEqual([...present, ...VN_OVERLAY_LAYERS]);
    expect(keepReferenceOrder(asMap(map))).toBe(false);
  });

  it('adds nothing the second time on the same style', () => {
    const map = new MapDouble({ style: ONLINE });
    addVietnamIslandsOverlay(asMap(map), FONTS);
    addReferenceOverlays(asMap(map), ['Noto Sans Regular']);
    map.calls = [];
    addVietnamIslandsOverlay(asMap(map), FONTS);
    addReferenceOverlays(asMap(map), ['Noto Sans Regular']);
    expect(
      map.calls.filter((c) => c.op === 'addLayer' || c.op === 'addSource' || c.op === 'moveLayer'),
    ).toEqual([]);
  });
});

describe('label language', () => {
  it.each([
    ['th-TH', 'th'],
    ['en-US', 'en'],
    ['zh-CN', 'en'],
    ['zh-TW', 'en'],
    ['vi-VN', 'vi'],
    ['fr', 'vi'],
  ])('locale %s labels places in %s', (locale, language) =>
    expect(labelLanguageOfLocale(locale)).toBe(language),
  );

  it('relabels the offline places and Thai islands, never the Vietnamese overlay', () => {
    const map = new MapDouble({ style: buildOfflineStyle() });
    addVietnamIslandsOverlay(asMap(map), FONTS);
    addReferenceOverlays(asMap(map), ['Noto Sans Regular']);
    setLabelLanguage(asMap(map), 'th');
    const text = (id: string) => map.getLayoutProperty(id, 'text-field');
    const thai = ['coalesce', ['get', 'name_th'], ['get', 'name_en'], ''];
    for (const id of ['place-city-major', 'place-country', 'sv-ref-th-island-label-major'])
      expect(text(id)).toEqual(thai);
    expect(text('sv-vn-island-labels')).toEqual(['get', 'label']);
  });
});

describe('style-load hooks', () => {
  it('hide the online style labels and sea borders, keep the offline labels, and add the overlays', () => {
    const map = new MapDouble();
    installStyleHooks(asMap(map));
    map.loadStyle(ONLINE);
    expect(map.getLayoutProperty('place-label', 'visibility')).toBe('none');
    expect(map.getFilter('boundary')).toEqual([
      'all',
      ['==', ['get', 'admin_level'], 2],
      ['!=', ['get', 'maritime'], 1],
    ]);
    expect(map.getLayer('sv-vn-archipelago-labels')).toBeDefined();
    expect(
      (map.getLayer('sv-vn-archipelago-labels') as { layout: Record<string, unknown> }).layout['text-font'],
    ).toEqual(['Noto Sans Bold']);
    map.loadStyle(buildOfflineStyle());
    expect(map.getLayoutProperty('place-city-major', 'visibility')).toBeUndefined();
  });

  it('log a failing step and go on with the next', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const map = new MapDouble();
    installStyleHooks(asMap(map));
    const broken = { ...ONLINE, layers: [...ONLINE.layers] };
    map.setLayoutProperty = () => {
      throw new Error('no');
    };
    map.loadStyle(broken);
    expect(warn).toHaveBeenCalledWith('[map] basemap labels/boundaries', expect.any(Error));
    expect(map.getLayer('sv-ref-th-island-dot')).toBeDefined();
    warn.mockRestore();
  });
});

describe('water', () => {
  it('keeps exactly one water-dark directly above the water fill across style switches', () => {
    const map = new MapDouble();
    for (const style of [ONLINE, buildOfflineStyle(), ONLINE]) {
      map.loadStyle(style);
      expect(ensureWaterDark(asMap(map))).toBe(true);
      expect(ensureWaterDark(asMap(map))).toBe(true);
      const order = ids(map);
      expect(order.filter((id) => id === 'water-dark')).toHaveLength(1);
      expect(order[order.indexOf('water') + 1]).toBe('water-dark');
    }
    map.loadStyle({ version: 8, sources: {}, layers: [{ id: 'bg', type: 'background' }] });
    expect(ensureWaterDark(asMap(map))).toBe(false);
  });

  it('goes directly above the water fill also when a custom layer lies there', () => {
    const map = new MapDouble({ style: ONLINE });
    map.addLayer(CUSTOM, 'landuse');
    expect(layerAfterWater(asMap(map))).toBe('flow-particles');
    ensureWaterDark(asMap(map));
    expect(ids(map).slice(0, 4)).toEqual(['bg', 'water', 'water-dark', 'flow-particles']);
  });
});
