// The ocean panel over a fake engine and a catalog the test hands it.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import type { Map as MapLibreMap } from 'maplibre-gl';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import type { SampleAnswer } from '../engine/oceanEngine';
import type { EngineEvents, LayerFailure, LayerInstance } from '../engine/types';
import { emptyRuntime, useOceanRuntimeStore } from '../stack/runtimeStore';
import { OCEAN_STORAGE_KEY } from '../stack/stackStorage';
import { reloadOceanStackStore, useOceanStackStore } from '../stack/stackStore';
import { OCEAN_EN } from '../texts/en';
import { testLayerSpec } from '../testing/layerSpec';
import { basemapStyle, CATALOG, LINES, STATS } from '../engine/engineFixtures';
import { OceanEngine } from '../engine/oceanEngine';
import { setOfflineStore } from '../offlineStore';
import { forgetServed } from '../servedDays';
import { asMap, MapDouble } from '../../testing/mapDouble';
import { HostFailure } from '../hostAnswer';
import type { OceanCatalog } from '../types';
import { useCursorSampleStore } from '../readout/cursorSampleStore';
import { SAMPLE_INTERVAL_MS, type LngLat } from '../readout/cursorSampler';
import { chooseOption } from '../../../ui/testing/choose';
import { OceanApp, type OceanAppProps } from './OceanApp';
import { CATALOG_REFRESH_GAP_MS } from '../catalogKeeper';
import { FISHERS_ZONE, inTimeZone } from '../../testing/timeZone';
import { retryDelay } from '../../../http/retryDelay';
import { noteNetworkSuccess, noteStoreStoodIn, onNetworkBack } from '../networkState';

// The catalogs the test says the offline store gave in the host's place.
const storeCatalogs = vi.hoisted(() => new WeakSet<object>());
vi.mock('../oceanClient', async (original) => ({
  ...(await original<typeof import('../oceanClient')>()),
  answeredFromStore: (answer: unknown) =>
    typeof answer === 'object' && answer !== null && storeCatalogs.has(answer),
}));

const s = OCEAN_EN;
const palettes = [
  {
    id: 'p',
    name: 'Sea',
    stops: [
      { t: 0, color: '#0000ff' },
      { t: 1, color: '#ff0000' },
    ],
  },
  {
    id: 'algae',
    name: 'Algae',
    stops: [
      { t: 0, color: '#00ff00' },
      { t: 1, color: '#003300' },
    ],
  },
];
const temperature = testLayerSpec('ocean-temp-depth', {
  label: { en: 'Sea temperature' },
  unit: '°C',
  decimals: 1,
  scaleBounds: [-2, 36],
  defaultRange: [20, 32],
  presentations: ['color', 'footprint', 'isoline', 'front'],
  depths: [0.5, 60],
});
const sla = testLayerSpec('ocean-sla', { presentations: ['color', 'isoline'] });
const fsle = testLayerSpec('ocean-fsle-backward', { unit: '1/day', presentations: ['color', 'front'] });
// A single-depth layer whose own palette is not the catalog's first.
const chlorophyll = testLayerSpec('ocean-chlorophyll', { unit: 'mg/m³', defaultPalette: 'algae' });
const catalogWith = (...layers: OceanCatalog['layers']): OceanCatalog => ({ layers, palettes });

function fakeEngine() {
  const layers: LayerInstance[][] = [];
  const listeners = new Map<string, (payload: never) => void>();
  // Cursor samples, answered only when the test says so.
  const samples: { at: LngLat; resolve(answer: SampleAnswer): void; reject(error: Error): void }[] = [];
  const engine = {
    sampleAt: (at: LngLat) =>
      new Promise<SampleAnswer>((resolve, reject) => samples.push({ at, resolve, reject })),
    on: (event: string, listener: (payload: never) => void) => {
      listeners.set(event, listener);
      return () => listeners.delete(event);
    },
    setView: vi.fn(),
    setLayers: (stack: LayerInstance[]) => layers.push(stack),
    destroy: vi.fn(),
  };
  const emit = <K extends keyof EngineEvents>(event: K, payload: EngineEvents[K]) =>
    act(() => (listeners.get(event) as ((p: EngineEvents[K]) => void) | undefined)?.(payload));
  return { engine: engine as unknown as OceanEngine, layers, emit, samples };
}

const layer = (uid: string, extra: Partial<LayerInstance> = {}): LayerInstance => ({
  uid,
  layerId: 'ocean-temp-depth',
  presentation: 'color',
  visible: true,
  opacity: 1,
  paletteId: 'p',
  rangeMode: 'manual',
  range: [24, 30],
  ...extra,
});

// Enough of a map for the panel's own statistics round.
const fakeMap = () =>
  ({
    getBounds: () => ({ getWest: () => 100, getSouth: () => 5, getEast: () => 115, getNorth: () => 20 }),
    on: vi.fn(),
    off: vi.fn(),
  }) as unknown as MapLibreMap;

function renderApp(catalogs: OceanCatalog[], props: Partial<OceanAppProps> = {}) {
  const fake = fakeEngine();
  let call = 0;
  const loadCatalog = vi.fn(async () => catalogs[Math.min(call++, catalogs.length - 1)]);
  const view = render(
    <OceanApp
      lang="en"
      map={fakeMap()}
      loadCatalog={loadCatalog}
      createEngine={() => fake.engine}
      {...props}
    />,
  );
  return { ...view, fake, loadCatalog };
}

// A sample answer at `at` with `value` for the row `uid`.
const answerAt = (at: LngLat, uid: string, value: number): SampleAnswer => ({
  lat: at.lat,
  lon: at.lng,
  time: null,
  depth: 0,
  values: {},
  entries: { [uid]: { value, unit: '', date: null, depth: 0 } },
});

// The cursor over the chart with a sample that has `value` for the row `uid`.
function cursorOn(uid: string, value: number) {
  const at = { lng: 110, lat: 9 };
  act(() => {
    useCursorSampleStore.getState().setPosition(at);
    useCursorSampleStore.getState().setSample(answerAt(at, uid, value), at);
  });
}

// The mouse over the chart of `map`, or off it without a place.
function mouse(map: MapLibreMap, at: LngLat | null) {
  const type = at ? 'mousemove' : 'mouseout';
  const listener = vi
    .mocked(map.on)
    .mock.calls.filter((call) => call[0] === type)
    .at(-1)?.[1] as unknown as ((event: unknown) => void) | undefined;
  act(() => listener?.({ lngLat: at }));
}

beforeEach(() => {
  vi.stubGlobal(
    'fetch',
    vi.fn(async () => new Response('{}', { status: 503 })),
  );
  localStorage.clear();
  reloadOceanStackStore();
  useOceanStackStore.setState({ seeded: true });
  useOceanRuntimeStore.setState(emptyRuntime());
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  useCursorSampleStore.setState(useCursorSampleStore.getInitialState());
});

describe('the ocean panel', () => {
  it('shows the empty-stack text and an add button that opens the add-layer dialog', async () => {
    renderApp([catalogWith(temperature)]);
    expect(await screen.findByText(s.emptyStack)).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: s.addLayer }));
    expect(await screen.findByRole('dialog', { name: s.addLayer })).toBeTruthy();
  });

  it('seeds the default preset on the first catalog of a first run', async () => {
    useOceanStackStore.setState({ seeded: false });
    renderApp([catalogWith(temperature, sla)]);
    await waitFor(() => expect(useOceanStackStore.getState().seeded).toBe(true));
    expect(useOceanStackStore.getState().stack.map((i) => i.layerId)).toEqual([
      'ocean-temp-depth',
      'ocean-sla',
    ]);
    expect(useOceanStackStore.getState().lastPresetId).toBe('tz-default');
  });

  it('marks a layer the refreshed catalog lost and keeps it from the engine', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    useOceanStackStore
      .getState()
      .setStack([layer('t'), layer('s', { layerId: 'ocean-sla', presentation: 'isoline' })]);
    const { fake, loadCatalog } = renderApp([catalogWith(temperature, sla), catalogWith(temperature)]);
    await waitFor(() => expect(fake.layers.at(-1)?.map((i) => i.uid)).toEqual(['t', 's']));

    // A focus within five minutes of the last load asks nothing.
    act(() => void window.dispatchEvent(new Event('focus')));
    expect(loadCatalog).toHaveBeenCalledTimes(1);
    vi.setSystemTime(Date.now() + CATALOG_REFRESH_GAP_MS + 1000);
    act(() => void window.dispatchEvent(new Event('focus')));

    expect(await screen.findByText(s.notInCatalog)).toBeTruthy();
    expect(fake.layers.at(-1)?.map((i) => i.uid)).toEqual(['t']);
  });

  it('asks again for a catalog the store gave as soon as the host answers, and not for the host’s', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    const told = vi.fn();
    const stopListening = onNetworkBack(told);
    const stored = catalogWith(temperature);
    storeCatalogs.add(stored);
    useOceanStackStore.getState().setStack([layer('t'), layer('s', { layerId: 'ocean-sla' })]);
    const { fake, loadCatalog } = renderApp([stored, catalogWith(temperature, sla)]);
    await waitFor(() => expect(loadCatalog).toHaveBeenCalledTimes(1));
    await waitFor(() => expect(fake.layers.at(-1)?.map((i) => i.uid)).toEqual(['t']));

    // The host answers again within the five minutes that hold a refresh back.
    noteStoreStoodIn();
    act(() => noteNetworkSuccess());
    await waitFor(() => expect(fake.layers.at(-1)?.map((i) => i.uid)).toEqual(['t', 's']));
    expect(loadCatalog).toHaveBeenCalledTimes(2);

    // The host's own catalog is not asked again at the next sign of it, told once the
    // wait after the last one has passed.
    vi.setSystemTime(Date.now() + retryDelay(1));
    noteStoreStoodIn();
    act(() => noteNetworkSuccess());
    expect(told).toHaveBeenCalledTimes(2);
    expect(loadCatalog).toHaveBeenCalledTimes(2);
    stopListening();
  });

  // The row says whose word the failure was, and shows it while the layer has nothing to
  // draw: the engine tells when it draws again; its statistics alone are no sign of it.
  it.each<[string, LayerFailure, string]>([
    [
      'the host’s refusal',
      {
        reason: 'host',
        layerId: 'ocean-temp-depth',
        word: 'refused',
        detail: 'This layer is not in your plan.',
      },
      'Sea temperature: This layer is not in your plan.',
    ],
    [
      'a cut link',
      { reason: 'link', layerId: 'ocean-temp-depth' },
      'Sea temperature: Cannot reach the map-data service.',
    ],
  ])('shows %s on its row until the layer draws again', async (_, failure, said) => {
    useOceanStackStore.getState().setStack([layer('t', { rangeMode: 'auto' })]);
    const { fake } = renderApp([catalogWith(temperature)]);
    await waitFor(() => expect(document.querySelector('[data-uid="t"] .sv-ocean-row-name')).not.toBeNull());
    const warning = () =>
      document.querySelector('[data-uid="t"] .sv-ocean-row-warning')?.getAttribute('aria-label') ?? null;
    fake.emit('error', { uid: 't', message: 'failed', failure });
    expect(warning()).toBe(said);
    fake.emit('range', { uid: 't', range: [25, 30], stats: STATS });
    expect(warning()).toBe(said);
    fake.emit('recovered', { uid: 't' });
    expect(warning()).toBeNull();
  });

  it('shows the depth selector for two levels and clears the shared depth on the first', async () => {
    useOceanStackStore.getState().setStack([layer('t')], undefined, 60);
    renderApp([catalogWith(temperature)]);
    const select = await screen.findByRole('combobox', { name: s.depth });
    expect(select.textContent).toBe('60.0 m');
    chooseOption(select, '0.5 m · surface');
    expect(useOceanStackStore.getState().depth).toBeUndefined();
    expect(select.textContent).toBe('0.5 m · surface');
  });

  it("opens a row's menu on a right click: presentations but the current one, moves, removal", async () => {
    useOceanStackStore.getState().setStack([layer('low'), layer('top', { presentation: 'isoline' })]);
    renderApp([catalogWith(temperature)]);
    await waitFor(() => expect(document.querySelector('[data-uid="top"]')).not.toBeNull());
    const openMenu = (uid: string) => {
      fireEvent.contextMenu(document.querySelector(`[data-uid="${uid}"]`)!, { clientX: 5, clientY: 5 });
      return screen.getByRole('menu');
    };
    const menu = openMenu('top');
    const entries = [...menu.querySelectorAll('[role=menuitem]')].map(
      (item) => `${item.textContent}${item.hasAttribute('data-disabled') ? ' (off)' : ''}`,
    );
    expect(menu.textContent).toContain(s.changePresentation);
    expect(entries).toEqual([
      s.presColor,
      s.presFootprint,
      `${s.presIsoline} (off)`,
      s.presFront,
      `${s.moveUp} (off)`,
      s.moveDown,
      s.remove,
    ]);
    fireEvent.click(within(menu).getByRole('menuitem', { name: s.moveDown }));
    expect(useOceanStackStore.getState().stack.map((i) => i.uid)).toEqual(['top', 'low']);
    expect(screen.queryByRole('menu')).toBeNull();

    fireEvent.click(within(openMenu('low')).getByRole('menuitem', { name: s.presFront }));
    expect(useOceanStackStore.getState().stack[1]).toMatchObject({ uid: 'low', presentation: 'front' });
    fireEvent.click(within(openMenu('low')).getByRole('menuitem', { name: s.remove }));
    expect(useOceanStackStore.getState().stack.map((i) => i.uid)).toEqual(['top']);
  });

  it('hides the depth selector while only one level is on the map', async () => {
    useOceanStackStore.getState().setStack([layer('s', { layerId: 'ocean-sla' })]);
    renderApp([catalogWith(temperature, sla)]);
    await waitFor(() => expect(document.querySelector('[data-uid="s"]')).not.toBeNull());
    expect(screen.queryByRole('combobox', { name: s.depth })).toBeNull();
  });

  it('shows each row its own value under the cursor, dimmed once the cursor left the chart', async () => {
    useOceanStackStore.getState().setStack([layer('t'), layer('u', { visible: false })]);
    renderApp([catalogWith(temperature)]);
    await waitFor(() => expect(document.querySelector('[data-uid="t"]')).not.toBeNull());
    const value = (uid: string) => document.querySelector(`[data-uid="${uid}"] .sv-ocean-live`)!;
    cursorOn('t', 28.34);
    expect(value('t').textContent).toBe('28.3');
    expect(value('u').textContent).toBe('—');
    act(() => useCursorSampleStore.getState().setLive(false));
    expect(value('t').className).toContain('is-dim');
  });

  it("never shows another place's value as the value under the cursor, as the readout does", async () => {
    // The sampler's pace on a fake clock: nothing here waits on how fast the machine is.
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] });
    useOceanStackStore.getState().setStack([layer('t')]);
    const map = fakeMap();
    const { fake } = renderApp([catalogWith(temperature)], { map });
    // The catalog, the engine and the readout listening on the map, before the mouse moves.
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(map.on).toHaveBeenCalledWith('mousemove', expect.any(Function));
    const live = () => document.querySelector<HTMLElement>('[data-uid="t"] .sv-ocean-live')!;
    const shown = () => ({ text: live().textContent, dim: live().classList.contains('is-dim') });
    const here = { lng: 110, lat: 9 };
    mouse(map, here);
    await act(() => vi.advanceTimersByTimeAsync(SAMPLE_INTERVAL_MS));
    expect(fake.samples).toHaveLength(1);
    await act(async () => fake.samples[0].resolve(answerAt(here, 't', 28.34)));
    expect(shown()).toEqual({ text: '28.3', dim: false });

    // The link hangs: the next place waits for its own answer.
    mouse(map, { lng: 110.5, lat: 9.25 });
    expect(shown()).toEqual({ text: '…', dim: true });
    await act(() => vi.advanceTimersByTimeAsync(SAMPLE_INTERVAL_MS));
    expect(fake.samples).toHaveLength(2);

    // Its sample fails: the last value comes back dimmed, saying where it is from.
    await act(async () => fake.samples[1].reject(new Error('engine gone')));
    expect(shown()).toEqual({ text: '28.3', dim: true });
    expect(live().title).toBe('Values at 9°00.00′N 110°00.00′E');

    // Off the chart, the last value stays dimmed.
    mouse(map, null);
    expect(shown()).toEqual({ text: '28.3', dim: true });
  });

  it.each([
    // A front's value under the cursor is the layer's value, in the layer's unit.
    ['a temperature front', layer('f', { presentation: 'front' }), 28.34, '28.3 °C'],
    ['a colour layer', layer('f'), 28.34, '28.3'],
    [
      'a front on a unitless layer',
      layer('f', { layerId: 'ocean-fsle-backward', presentation: 'front' }),
      0.52,
      '0.52',
    ],
  ])('writes the live value of %s in its own unit', async (_, instance, value, text) => {
    useOceanStackStore.getState().setStack([instance]);
    renderApp([catalogWith(temperature, fsle)]);
    await waitFor(() => expect(document.querySelector('[data-uid="f"]')).not.toBeNull());
    cursorOn('f', value);
    expect(document.querySelector('[data-uid="f"] .sv-ocean-live')!.textContent).toBe(text);
  });

  it("paints a row's tile and range track with the palette the map uses, the layer's own by default", async () => {
    useOceanStackStore
      .getState()
      .setStack([
        layer('own', { layerId: 'ocean-chlorophyll', paletteId: undefined }),
        layer('named', { layerId: 'ocean-chlorophyll', paletteId: 'p' }),
      ]);
    renderApp([catalogWith(temperature, chlorophyll)]);
    await waitFor(() => expect(document.querySelector('[data-uid="own"]')).not.toBeNull());
    const paints = (uid: string) =>
      ['.sv-ocean-tile-face', '.sv-ocean-dual-fill'].map(
        (part) => (document.querySelector(`[data-uid="${uid}"] ${part}`) as HTMLElement).style.background,
      );
    for (const paint of paints('own')) expect(paint).toMatch(/rgb\(0, 255, 0\)|#00ff00/i);
    for (const paint of paints('named')) expect(paint).toMatch(/rgb\(0, 0, 255\)|#0000ff/i);
  });

  it("measures the view for manual scales at each layer's own depth, and a single-depth layer at none", async () => {
    useOceanStackStore
      .getState()
      .setStack(
        [layer('deep', { depth: 60 }), layer('shared'), layer('flat', { layerId: 'ocean-chlorophyll' })],
        undefined,
        0.5,
      );
    renderApp([catalogWith(temperature, chlorophyll)]);
    const asked = () =>
      (fetch as unknown as ReturnType<typeof vi.fn>).mock.calls
        .map(([url]) => new URL(String(url), 'http://host.invalid'))
        .filter((url) => url.pathname.endsWith('/stats'))
        .map((url) => `${url.pathname.split('/').at(-2)} ${url.searchParams.get('depth')}`)
        .sort();
    await waitFor(() => expect(asked()).toHaveLength(3));
    expect(asked()).toEqual(['ocean-chlorophyll null', 'ocean-temp-depth 0.5', 'ocean-temp-depth 60']);
  });

  it('offers a reset after a rendering failure that forgets the stored stack', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    useOceanStackStore.getState().setStack([layer('t')]);
    localStorage.setItem(OCEAN_STORAGE_KEY, JSON.stringify({ version: 1, state: { stack: [layer('t')] } }));
    const hideRow = (instance: LayerInstance) => {
      if (instance.uid === 't') throw new Error('row broke');
      return false;
    };
    renderApp([catalogWith(temperature)], { hideRow });
    const alert = await screen.findByRole('alert');
    expect(alert.textContent).toContain(s.crashed);
    fireEvent.click(within(alert).getByRole('button', { name: s.resetWorkspace }));
    expect(localStorage.getItem(OCEAN_STORAGE_KEY)).toBeNull();
    expect(useOceanStackStore.getState()).toMatchObject({
      stack: [],
      expandedUid: null,
      lastPresetId: undefined,
    });
    // Drawn again from a first run: the default preset, without the broken layer.
    await waitFor(() => expect(document.querySelector('.sv-ocean-stack')).not.toBeNull());
    expect(screen.queryByRole('alert')).toBeNull();
    expect(useOceanStackStore.getState().stack.some((i) => i.uid === 't')).toBe(false);
  });

  // Its title says why as every failure of the host reads: its own words, or the link's.
  it.each<[string, () => unknown, string]>([
    [
      'the host’s failure',
      () => new HostFailure('failing', 'Catalog is being rebuilt.', 503),
      'Catalog is being rebuilt.',
    ],
    [
      'a filter’s page',
      () => new HostFailure('network', '403 Forbidden', 403),
      'Cannot reach the map-data service.',
    ],
    ['a cut link', () => new TypeError('Load failed'), 'Cannot reach the map-data service.'],
    ['a fault of the page', () => new Error('invalid catalog'), 'invalid catalog'],
  ])('shows a retry pill while the catalog fails with %s, and loads on retry', async (_, failure, title) => {
    let fail = true;
    const loadCatalog = vi.fn(async () => {
      if (fail) throw failure();
      return catalogWith(temperature);
    });
    render(<OceanApp lang="en" map={null} loadCatalog={loadCatalog} />);
    const pill = await screen.findByRole('alert');
    expect(pill.textContent).toContain(s.catalogFailed);
    expect(pill.getAttribute('title')).toBe(title);
    fail = false;
    fireEvent.click(within(pill).getByRole('button', { name: s.retry }));
    expect(await screen.findByText(s.emptyStack)).toBeTruthy();
  });
});

// A chart without a map date left open at sea: the rows and legends of layers the
// offline store draws from another day, on either side of the fishers' midnight.
describe('the day a layer draws', () => {
  inTimeZone(FISHERS_ZONE);
  // Wednesday 17 December 2025, 23:50 in Vietnam.
  const LATE = Date.UTC(2025, 11, 17, 16, 50);
  const timed = { ...temperature, times: ['2025-12-13', '2025-12-17', '2025-12-18', '2025-12-19'] };
  const row = (uid: string) => document.querySelector(`.sv-ocean-row[data-uid="${uid}"]`)!;
  const marks = () =>
    [...document.querySelectorAll('.sv-ocean-row-day, .sv-legend-day')].map((el) => el.textContent);
  const warning = (uid: string) =>
    row(uid).querySelector('.sv-ocean-row-warning')?.getAttribute('aria-label') ?? null;

  it('names the day drawn in the row and the legend while it is not the map’s day, today’s included', async () => {
    vi.useFakeTimers({ now: LATE, toFake: ['Date'] });
    useOceanStackStore.getState().setStack([layer('t')]);
    const { fake } = renderApp([catalogWith(timed)]);
    await waitFor(() => expect(document.querySelector('[data-uid="t"] .sv-ocean-row-name')).not.toBeNull());
    expect(marks()).toEqual([]);

    fake.emit('served', { uid: 't', day: '2025-12-16' });
    expect(marks()).toEqual(['data of Tue 16/12', 'data of Tue 16/12']);
    expect(row('t').querySelector('.sv-ocean-row-day')!.getAttribute('title')).toBe(s.dataOfDayHint);
    // The settings say it in words, for a screen without a pointer to hover.
    fireEvent.click(row('t').querySelector('.sv-ocean-row-title')!);
    expect(screen.getByText(`data of Tue 16/12: ${s.dataOfDayHint}`)).toBeTruthy();
    fake.emit('served', { uid: 't', day: '2025-12-17' });
    expect(marks()).toEqual([]);

    // Past midnight the chart's day is the 18th, and the data drawn is still the 17th's.
    vi.setSystemTime(LATE + 20 * 60_000);
    act(() => void window.dispatchEvent(new Event('focus')));
    expect(marks()).toEqual(['data of Wed 17/12', 'data of Wed 17/12']);
    fake.emit('served', { uid: 't', day: null });
    expect(marks()).toEqual([]);
  });

  it.each([
    ['the store draws a day four days before today', '2025-12-13', undefined, 'Data is 4 days'],
    ['the catalog ends five days before today', undefined, ['2025-12-10', '2025-12-12'], 'Data is 5 days'],
    ['the store draws the day before today', '2025-12-16', undefined, null],
    ['the catalog has today', undefined, undefined, null],
  ])('warns of stale data without a map date when %s', async (_, storeDay, times, text) => {
    vi.useFakeTimers({ now: LATE, toFake: ['Date'] });
    useOceanStackStore.getState().setStack([layer('t')]);
    const { fake } = renderApp([catalogWith({ ...timed, times: times ?? timed.times })]);
    await waitFor(() => expect(document.querySelector('[data-uid="t"] .sv-ocean-row-name')).not.toBeNull());
    if (storeDay) fake.emit('served', { uid: 't', day: storeDay });
    if (text === null) expect(warning('t')).toBeNull();
    else expect(warning('t')).toContain(text);
  });
});

// The panel over the real engine on the map double and the real client: what an engine
// told the rows goes with it, so the engine made for a new catalog shows only what it
// tells.
describe('a new engine for a new catalog', () => {
  const STORED_DAY = '2025-06-01';
  const oneDayMore: OceanCatalog = {
    ...CATALOG,
    layers: CATALOG.layers.map((l) =>
      l.id === 'ocean-temp-depth' ? { ...l, times: [...l.times, '2025-06-03'] } : l,
    ),
  };
  let hostUp = false;

  beforeEach(() => {
    vi.useFakeTimers({ now: Date.UTC(2025, 5, 2, 3), toFake: ['Date'] });
    noteNetworkSuccess();
    forgetServed();
    hostUp = false;
    vi.stubGlobal(
      'fetch',
      vi.fn(async (url: string) =>
        hostUp
          ? new Response(JSON.stringify(url.includes('/stats?') ? STATS : LINES), {
              headers: { 'content-type': 'application/json' },
            })
          : new Response('{"detail":"Model store unavailable"}', {
              status: 500,
              headers: { 'content-type': 'application/json' },
            }),
      ),
    );
    // The store holds the lines at 60 m only.
    setOfflineStore({
      cachedOceanAnswer: async (url) =>
        url.includes('depth=60') ? { answer: structuredClone(LINES), day: STORED_DAY } : undefined,
      storeOceanAnswer: async () => undefined,
      storeValueTile: async () => undefined,
      offlineValueTile: async () => undefined,
    });
  });
  afterEach(() => setOfflineStore(null));

  const lines = (uid: string, depth: number) =>
    layer(uid, { presentation: 'isoline', depth, rangeMode: undefined, range: undefined });
  const warning = (uid: string) =>
    document.querySelector(`[data-uid="${uid}"] .sv-ocean-row-warning`)?.getAttribute('aria-label') ?? null;
  const dayMark = (uid: string) =>
    document.querySelector(`[data-uid="${uid}"] .sv-ocean-row-day`)?.textContent ?? null;

  it.each([
    ['lines failed by the host’s own 500 and lines drawn from the store', true],
    ['nothing failed', false],
  ])('the host’s catalog with a day more, the host back: %s leave nothing on the rows', async (_, outage) => {
    hostUp = !outage;
    useOceanStackStore.getState().setStack([lines('failed', 0), lines('stored', 60)]);
    const map = new MapDouble({ style: basemapStyle() });
    const engines: OceanEngine[] = [];
    const { loadCatalog } = renderApp([CATALOG, oneDayMore], {
      map: asMap(map),
      time: '2025-06-02',
      createEngine: (m, catalog) => {
        const engine = new OceanEngine(m, { catalog, tileSize: 256, reducedMotion: null });
        engines.push(engine);
        return engine;
      },
    });
    if (outage) {
      await waitFor(() => expect(warning('failed')).toBe('Water temperature: Model store unavailable'));
      await waitFor(() => expect(dayMark('stored')).toBe('data of Sun 01/06'));
    } else {
      const drawn = () =>
        (map.getSource('oceano-stored-iso-src') as { data?: typeof LINES } | undefined)?.data;
      await waitFor(() => expect(drawn()?.features).toHaveLength(1));
    }

    hostUp = true;
    vi.setSystemTime(Date.now() + CATALOG_REFRESH_GAP_MS + 1000);
    act(() => void window.dispatchEvent(new Event('focus')));
    await waitFor(() => expect(loadCatalog).toHaveBeenCalledTimes(2));
    await waitFor(() => expect(engines).toHaveLength(2));
    await act(async () => await new Promise((resolve) => setTimeout(resolve, 20)));
    expect([warning('failed'), warning('stored'), dayMark('failed'), dayMark('stored')]).toEqual([
      null,
      null,
      null,
      null,
    ]);
    const runtime = useOceanRuntimeStore.getState();
    expect([runtime.errors, runtime.served]).toEqual([{}, {}]);
  });
});
