import { LngLat, LngLatBounds, type Map as MapLibreMap } from 'maplibre-gl';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { useClosuresStore } from '../map/closures/closuresStore';
import { useMapStore, type LonLat } from '../map/mapStore';
import { useOceanStackStore } from '../map/ocean/stack/stackStore';
import { useWeatherLayerState } from '../map/weather/weatherLayerState';
import { notify } from '../ui/notify';
import { noticesSaid } from '../ui/testing/notices';
import { assistantText } from './assistantTexts';
import { detachZone } from './attachedZone';
import {
  hideCardFromMap,
  OVERLAY_LABEL,
  OVERLAY_LINE,
  OVERLAY_POINT,
  OVERLAY_SOURCE,
  restoreShownCard,
  showCardOnMap,
  useShownCard,
} from './cardOverlay';
import type { MapCard } from './cards/cardTypes';
import { buildMapContext } from './mapContext';
import { moveMapTo } from './mapMoves';
import { usePanelUi } from './panelUi';
import { cancelPick, startPick, usePickMode } from './pickMode';
import { useSpotBook } from './spots/spotBook';
import { buildWorkspaceContext, describeWorkspace } from './workspaceContext';

const chart: { map: MapLibreMap | null } = { map: null };
vi.mock('../map/currentMap', () => ({
  currentMap: () => chart.map,
  subscribeCurrentMap: () => () => undefined,
}));

const pins = vi.hoisted(() => ({ set: vi.fn(), clear: vi.fn() }));
vi.mock('./mapPins', () => ({ setPin: pins.set, clearPin: pins.clear }));

// A chart bounded to the seas the application covers, at zoom 6 over Vũng Tàu.
function fakeMap({ glyphs = true }: { glyphs?: boolean } = {}) {
  const layers = new Map<string, unknown>();
  const sources = new Map<string, { setData: (data: unknown) => void; data: unknown }>();
  const canvas = { clientWidth: 1200, style: { cursor: 'grab' } };
  const clicks = new Set<(event: { lngLat: LngLat }) => void>();
  const map = {
    clicks,
    on: (type: string, listener: (event: { lngLat: LngLat }) => void) =>
      type === 'click' && clicks.add(listener),
    off: (_type: string, listener: (event: { lngLat: LngLat }) => void) => clicks.delete(listener),
    getCenter: () => new LngLat(107, 10),
    getZoom: () => 6,
    getBounds: () => new LngLatBounds([104, 8], [110, 12]),
    getMaxBounds: () => new LngLatBounds([90, -5], [125, 25]),
    getCanvas: () => canvas,
    getStyle: () => (glyphs ? { glyphs: 'fonts/{fontstack}/{range}.pbf' } : {}),
    isStyleLoaded: () => true,
    flyTo: vi.fn(),
    fitBounds: vi.fn(),
    getLayer: (id: string) => layers.get(id),
    addLayer: (layer: { id: string }) => layers.set(layer.id, layer),
    removeLayer: (id: string) => layers.delete(id),
    getSource: (id: string) => sources.get(id),
    addSource: (id: string, source: { data: unknown }) =>
      sources.set(id, { data: source.data, setData: (data) => (sources.get(id)!.data = data) }),
    removeSource: (id: string) => sources.delete(id),
  };
  return { map, layers, sources };
}

const square = (points: number): LonLat[] =>
  [
    [106, 9],
    [107, 9],
    [107, 10],
    [106, 10],
    [106, 9],
  ].slice(0, points) as LonLat[];

beforeEach(() => {
  chart.map = null;
  usePanelUi.setState({ picked: null, zone: null });
  useMapStore.setState({ selectedPolygon: [], activeFishLayerIds: [], timestamp: '2026-12-14T03:00:00Z' });
  useOceanStackStore.setState({ stack: [], depth: undefined });
  useWeatherLayerState.setState({ states: {} });
  useClosuresStore.setState({ on: false });
  useSpotBook.setState({ spots: [] });
  pins.set.mockClear();
  pins.clear.mockClear();
});

afterEach(() => {
  vi.restoreAllMocks();
  hideCardFromMap();
});

describe('map context', () => {
  it('has a view only with a chart, and always the date and the workspace', () => {
    usePanelUi.setState({ picked: [107.5, 10.25] });
    const without = buildMapContext();
    expect(without).not.toHaveProperty('center');
    expect(without).not.toHaveProperty('zoom');
    expect(without).not.toHaveProperty('bounds');
    expect(without).toMatchObject({ date: '2026-12-14', picked: [107.5, 10.25] });
    expect(without.workspace).toMatchObject({ ocean: [], species: [], weather: [], closures: false });

    chart.map = fakeMap().map as unknown as MapLibreMap;
    expect(buildMapContext()).toMatchObject({ center: [107, 10], zoom: 6, bounds: [104, 8, 110, 12] });
  });

  it('attaches a drawn polygon from four points until the fisher removes it', () => {
    useMapStore.setState({ selectedPolygon: square(3) });
    expect(buildMapContext().zone).toBeUndefined();

    useMapStore.setState({ selectedPolygon: [...square(3), [Number.NaN, 9.5]] });
    expect(buildMapContext().zone).toBeUndefined();

    useMapStore.setState({ selectedPolygon: square(4) });
    expect(buildMapContext().zone).toEqual({ name: 'Drawn zone', ring: square(4), drawn: true });

    detachZone();
    expect(buildMapContext().zone).toBeUndefined();
    useMapStore.setState({ selectedPolygon: square(5) });
    expect(buildMapContext().zone).toMatchObject({ drawn: true, ring: square(5) });
  });

  it('prefers a handed-over zone to the drawing', () => {
    useMapStore.setState({ selectedPolygon: square(4) });
    usePanelUi.setState({ zone: { id: '7', name: 'Hòn Khoai', ring: square(3) } });
    expect(buildMapContext().zone).toEqual({ id: '7', name: 'Hòn Khoai', ring: square(3) });
    detachZone();
    expect(usePanelUi.getState().zone).toBeNull();
    expect(buildMapContext().zone).toMatchObject({ drawn: true });
  });
});

describe('workspace', () => {
  it('sends the top 12 ocean layers without habitat ones and names 3 in the line', () => {
    const stack = Array.from({ length: 15 }, (_, i) => ({
      uid: `u${i}`,
      layerId: `layer-${i}`,
      presentation: 'color',
    }));
    stack.push({ uid: 'pelora-habitat-tuna', layerId: 'habitat-tuna', presentation: 'color' });
    stack.push({ uid: 'hidden', layerId: 'hidden-layer', presentation: 'color', visible: false } as never);
    useOceanStackStore.setState({ stack, depth: 50 });
    useMapStore.setState({ activeFishLayerIds: ['ca_ngu_vay_vang', 'not-a-species'] });
    useWeatherLayerState.setState({
      states: {
        'topical-cyclones': { active: true },
        'wind-particles': { active: true, parentId: 'wind-speeds' },
        'wind-speeds': { active: true },
        'wave-heights': { active: true },
        radar: { active: false },
        // The tree's temperatures drawn below the boundaries: still the code "temperatures",
        // named once however many states draw it.
        'temperatures-boundaries': { active: true, weatherId: 'temperatures' },
        temperatures: { active: true, weatherId: 'temperatures' },
      },
    });
    useClosuresStore.setState({ on: true });

    const workspace = buildWorkspaceContext('en');
    expect(workspace.ocean).toHaveLength(12);
    expect(workspace.ocean[0]).toEqual({ id: 'layer-14', name: 'layer-14', presentation: 'color' });
    expect(workspace.ocean.map((entry) => entry.id)).not.toContain('habitat-tuna');
    expect(workspace.species.map((entry) => entry.id)).toEqual(['ca_ngu_vay_vang']);
    expect(workspace.weather.map((entry) => entry.id)).toEqual([
      'tropical-cyclones',
      'wind-speeds',
      'wave-heights',
      'temperatures',
    ]);
    expect(workspace.depth).toBe(50);

    // 9 more ocean layers and 2 more weather layers are left out of the line.
    expect(describeWorkspace(workspace, '2026-12-14', 'en')).toBe(
      'layer-14 · layer-13 · layer-12 · Yellowfin tuna · Tropical cyclones · Wind speed · Closures +11 · Dec 14',
    );
    expect(describeWorkspace(buildWorkspaceContext('vi'), '2026-12-14', 'vi')).toMatch(/ · 14\/12$/);
  });

  it('is empty with nothing on and no date', () => {
    expect(describeWorkspace(buildWorkspaceContext('en'), undefined, 'en')).toBe('');
  });
});

describe('map moves', () => {
  it('puts the focus pin inside the box and stops at the edge beyond it', () => {
    const { map } = fakeMap();
    chart.map = map as unknown as MapLibreMap;
    const info = vi.spyOn(notify, 'info');

    moveMapTo({ lat: 10.5, lon: 107.2, zoom: 9, label: 'Bãi A' });
    expect(pins.set).toHaveBeenCalledWith(map, 'focus', 107.2, 10.5, 'Bãi A');
    expect(map.flyTo).toHaveBeenLastCalledWith(expect.objectContaining({ center: [107.2, 10.5], zoom: 9 }));

    useSpotBook.setState({ spots: [{ id: 's', name: 'Bãi A', lat: 10.5, lon: 107.2 } as never] });
    moveMapTo({ lat: 10.5002, lon: 107.2, zoom: 4, label: 'Bãi A' }, 'proposal');
    expect(pins.set).toHaveBeenLastCalledWith(map, 'focus', 107.2, 10.5002, '');
    expect(map.flyTo).toHaveBeenLastCalledWith(expect.objectContaining({ zoom: 6, duration: 900 }));
    expect(info).not.toHaveBeenCalled();

    pins.set.mockClear();
    moveMapTo({ lat: 40, lon: 140, zoom: 9 });
    expect(map.flyTo).toHaveBeenLastCalledWith(expect.objectContaining({ center: [125, 25] }));
    expect(pins.set).not.toHaveBeenCalled();
    expect(pins.clear).toHaveBeenCalledWith('focus');
    expect(noticesSaid(info).at(-1)).toBe(assistantText('showOnMapBeyond', 'en'));

    moveMapTo({ lat: 40, lon: 140, zoom: 9 }, 'proposal');
    expect(noticesSaid(info).at(-1)).toBe(assistantText('proposalViewBeyond', 'en'));
  });
});

describe('card on the chart', () => {
  const card: MapCard = {
    type: 'map',
    id: 'a1-2',
    title: 'Bãi',
    points: [
      { kind: 'spot', lat: 10, lon: 107, label: 'A' },
      { kind: 'own', lat: 11, lon: 108, label: null },
    ],
    lines: [
      {
        coords: [
          [107, 10],
          [108, 11],
        ],
        label: null,
      },
    ],
  };

  it('adds the source and layers, fits the points and becomes the shown card', async () => {
    const { map, layers, sources } = fakeMap({ glyphs: false });
    chart.map = map as unknown as MapLibreMap;
    const info = vi.spyOn(notify, 'info');
    await showCardOnMap(card);
    expect([...layers.keys()]).toEqual([OVERLAY_LINE, OVERLAY_POINT]);
    const data = sources.get(OVERLAY_SOURCE)!.data as GeoJSON.FeatureCollection;
    expect(data.features.map((feature) => feature.properties)).toEqual([
      { label: '' },
      { label: 'A', color: '#f59e0b' },
      { label: '', color: '#e2b657' },
    ]);
    expect(map.fitBounds).toHaveBeenCalledWith(
      [
        [107, 10],
        [108, 11],
      ],
      { duration: 900, maxZoom: 10, padding: { top: 90, bottom: 140, right: 80, left: 60 } },
    );
    expect(info).not.toHaveBeenCalled();
    expect(useShownCard.getState().id).toBe('a1-2');

    // Another style drops the overlay: it comes back without moving the chart again.
    layers.clear();
    sources.clear();
    restoreShownCard(map as unknown as MapLibreMap);
    expect([...layers.keys()]).toEqual([OVERLAY_LINE, OVERLAY_POINT]);
    expect(map.fitBounds).toHaveBeenCalledTimes(1);

    hideCardFromMap();
    expect(layers.size + sources.size).toBe(0);
    expect(useShownCard.getState().id).toBeNull();
    restoreShownCard(map as unknown as MapLibreMap);
    expect(sources.size).toBe(0);
  });

  it('labels with glyphs and fits the inside points when some lie beyond the box', async () => {
    const { map, layers } = fakeMap();
    chart.map = map as unknown as MapLibreMap;
    const info = vi.spyOn(notify, 'info');
    await showCardOnMap({
      ...card,
      points: [...card.points, { kind: 'point', lat: 40, lon: 140, label: 'far' }],
    });
    expect(layers.has(OVERLAY_LABEL)).toBe(true);
    expect(map.fitBounds.mock.calls[0][0]).toEqual([
      [107, 10],
      [108, 11],
    ]);
    expect(noticesSaid(info)).toContain(assistantText('mapCardBeyond', 'en'));
  });

  it('says the chart is not ready without one', async () => {
    const warning = vi.spyOn(notify, 'warning');
    await showCardOnMap(card);
    expect(warning).toHaveBeenCalledTimes(1);
    expect(useShownCard.getState().id).toBeNull();
  });
});

describe('pick mode', () => {
  it('takes the next click on the chart, and Escape or a second start ends the earlier pick', () => {
    const { map } = fakeMap();
    chart.map = map as unknown as MapLibreMap;
    const canvas = map.getCanvas();

    startPick();
    expect(canvas.style.cursor).toBe('crosshair');
    expect(usePickMode.getState().picking).toBe(true);
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }));
    expect(canvas.style.cursor).toBe('grab');
    expect(map.clicks.size).toBe(0);
    expect(usePanelUi.getState().picked).toBeNull();

    startPick();
    startPick();
    expect(map.clicks.size).toBe(1);
    for (const click of [...map.clicks]) click({ lngLat: new LngLat(107.25, 10.5) });
    expect(usePanelUi.getState().picked).toEqual([107.25, 10.5]);
    expect(canvas.style.cursor).toBe('grab');
    expect(usePickMode.getState().picking).toBe(false);
    cancelPick();
  });

  it('says the chart is not ready without one', () => {
    const warning = vi.spyOn(notify, 'warning');
    startPick();
    expect(noticesSaid(warning)).toEqual([assistantText('mapNotReady', 'en')]);
    expect(usePickMode.getState().picking).toBe(false);
  });
});
