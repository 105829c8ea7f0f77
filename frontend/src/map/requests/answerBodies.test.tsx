// Behind a harbour's network a request is answered 200 with a sign-in page, a body cut
// off after its head, an empty body, or JSON of another shape, or is turned away by a
// redirect that the native proxies do not follow. None of them is the peer's answer: each
// caller of the page's requests takes its failure path (its notice, the
// last answer kept on the chart, the request asked again), through the real request
// helper and routing adapter over the application's bridge as the native proxies answer.
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { setMapDataBaseAddress } from '../../http/addresses';
import { pageRequest } from '../../http/pageRequest';
import type { DesktopApiReply, PeloraApiReply } from '../../http/routingAdapter';
import { desktopApiReply, installFakeBridge, removeFakeBridge } from '../../http/testing/fakeBridge';
import { LocaleProvider } from '../../i18n/LocaleProvider';
import { setUiLanguage } from '../../i18n/locale';
import { notify } from '../../ui/notify';
import { noticesSaid } from '../../ui/testing/notices';
import { BasemapSwitcher } from '../basemap/switcher';
import { ClosuresLegend } from '../closures/ClosuresLegend';
import { CLOSURES_SOURCE } from '../closures/closuresLayer';
import { useClosuresStore } from '../closures/closuresStore';
import { useClosuresOverlay } from '../closures/useClosuresOverlay';
import { registerMap, resetCurrentMapForTests } from '../currentMap';
import { installHabitatZones } from '../fish/habitatZones';
import { forgetHabitatAnswers, useZoneDays, zoneIds } from '../fish/zoneLayers';
import { useMapStore } from '../mapStore';
import { asMap, MapDouble } from '../testing/mapDouble';
import { FISHERS_ZONE, inTimeZone } from '../testing/timeZone';
import { ZoneDrawer } from '../zones/ZoneDrawer';
import { ASK_AGAIN_MS } from './askAgain';

// The popups read the map's canvas, which the double has not; they ask for nothing.
vi.mock('../closures/closurePopups', () => ({ attachClosurePopups: () => () => {} }));

const PAGE =
  '<!doctype html><html><head><title>Wi-Fi</title></head><body><form>Accept the terms</form></body></html>';
const NOT_READ = 'Không đọc được phản hồi';
const NOT_READ_EN = 'The answer could not be read';
const BACKEND_UNREACHABLE_EN =
  'Cannot reach the Pelora server. Check the network (Internet/VSAT) and try again.';

// A body that stops after a few bytes, as fetch reads a link that drops after the head.
function cutResponse(): Response {
  const body = new ReadableStream<Uint8Array>({
    start(controller) {
      controller.enqueue(new TextEncoder().encode('{"version":8,"sour'));
      controller.error(new TypeError('terminated'));
    },
  });
  return new Response(body, { headers: { 'content-type': 'application/json' } });
}

interface Row {
  name: string;
  // What `pelora_api` answers for a backend path.
  pelora: PeloraApiReply;
  // What `desktop_api` answers for a map-data path (a failure it throws).
  desktop: () => DesktopApiReply;
  // What the web view's fetch hands the basemap probe.
  style: () => Response;
  // The request helper alone, for a backend path and for a maker's host: the failure
  // notice it shows, or null where it hands the body on (its shape is the caller's to judge).
  helperSays: { backend: string | null; maker: string | null };
  // An archive expects no answer: an empty body, or any JSON, stays a success.
  archived: boolean;
  // What a zone's save, list or archive says when it fails on the row.
  says: string;
}

// A harbour portal turning the request away: a redirect with an empty body.
const redirect = (status: number): Row => ({
  name: `a ${status} with an empty body`,
  pelora: { status, json: null, body: 'empty' },
  desktop: () => desktopApiReply({ status, text: '' }),
  style: () => new Response(null, { status }),
  helperSays: { backend: BACKEND_UNREACHABLE_EN, maker: 'Cannot reach the Solvane server' },
  archived: false,
  says: BACKEND_UNREACHABLE_EN,
});

const ROWS: Row[] = [
  {
    name: 'an HTML page with 200',
    pelora: { status: 200, json: null, body: 'unreadable' },
    desktop: () => desktopApiReply({ contentType: 'text/html; charset=utf-8', text: PAGE }),
    style: () => new Response(PAGE, { headers: { 'content-type': 'text/html' } }),
    helperSays: { backend: NOT_READ_EN, maker: NOT_READ_EN },
    archived: false,
    says: NOT_READ_EN,
  },
  {
    name: 'an empty body',
    pelora: { status: 200, json: null, body: 'empty' },
    desktop: () => desktopApiReply({ text: '' }),
    style: () => new Response(''),
    helperSays: { backend: null, maker: null },
    archived: true,
    says: NOT_READ_EN,
  },
  {
    name: 'a body cut after the head',
    pelora: { status: 200, json: null, body: 'unreadable' },
    desktop: () => {
      throw NOT_READ;
    },
    style: cutResponse,
    // The general proxy refuses a cut body itself, as a failed command.
    helperSays: { backend: NOT_READ_EN, maker: 'The request could not be completed' },
    archived: false,
    says: NOT_READ_EN,
  },
  {
    name: '{"ok":true}',
    pelora: { status: 200, json: { ok: true }, body: 'json' },
    desktop: () => desktopApiReply({ contentType: 'application/json', json: { ok: true } }),
    style: () => new Response('{"ok":true}', { headers: { 'content-type': 'application/json' } }),
    helperSays: { backend: null, maker: null },
    archived: true,
    says: NOT_READ_EN,
  },
  {
    // A native that does not say how it read the body: a page reads as no body.
    name: 'an HTML page through a native that does not name the body',
    pelora: { status: 200, json: null },
    desktop: () => desktopApiReply({ contentType: 'text/html', text: PAGE }),
    style: () => new Response(PAGE, { headers: { 'content-type': 'text/html' } }),
    helperSays: { backend: null, maker: NOT_READ_EN },
    archived: true,
    says: NOT_READ_EN,
  },
  ...[302, 303, 307].map(redirect),
];

// The peer's own answers, which every test starts from.
const ring = [
  [104.8, 8.4],
  [105.0, 8.4],
  [105.0, 8.6],
  [104.8, 8.4],
];
const ZONE = {
  id: 'zone_0001',
  name: 'Bãi Hòn Khoai',
  areaKm2: 120.5,
  polygonGeoJson: { type: 'Polygon', coordinates: [ring] },
};
const SUMMARY = {
  generatedAt: '2026-12-15T03:00:00Z',
  areaKm2: 120.5,
  layerSummaries: [
    { layerId: 'ocean-temp-depth', success: true, stats: { min: 27.456, max: 30.1, mean: 28 }, unit: '°C' },
  ],
};
const SUMMARY_LINE = 'Min 27.46 °C • Max 30.10 °C • Mean 28.00 °C';
const area = (id: string) => ({
  type: 'Feature' as const,
  id,
  geometry: { type: 'Polygon' as const, coordinates: [ring] },
  properties: {},
});
const TUESDAY: GeoJSON.FeatureCollection = { type: 'FeatureCollection', features: [area('tuesday')] };
const HABITAT = {
  result: {
    speciesId: 'ca_thu',
    layers: { habitat: { geojson: { type: 'FeatureCollection', features: [area('tuesday')] } } },
  },
};

const peloraOk = (json: unknown): PeloraApiReply => ({ status: 200, json, body: 'json' });
const desktopOk = (json: unknown) => desktopApiReply({ contentType: 'application/json', json });

// The bridge: `answer` for each command, recorded.
let answer: (command: string, args: Record<string, unknown>) => unknown;
let calls: Array<{ command: string; args: Record<string, unknown> }>;
const addressOf = (call: { command: string; args: Record<string, unknown> }) =>
  call.command === 'pelora_api'
    ? `${call.args.method as string} ${call.args.path as string}`
    : `${(call.args.call as { method: string }).method} ${(call.args.call as { url: string }).url}`;
const asked = (part: string) => calls.filter((call) => addressOf(call).includes(part)).length;
const errorsSaid = () => noticesSaid(vi.mocked(notify.error));

inTimeZone(FISHERS_ZONE);

beforeEach(() => {
  window.localStorage.setItem('umi_locale', 'en-US');
  setUiLanguage('en-US', false);
  setMapDataBaseAddress('https://data.solvane.example');
  calls = installFakeBridge((command, args) => answer(command, args));
  vi.spyOn(notify, 'error');
  vi.spyOn(notify, 'success');
  vi.spyOn(notify, 'open');
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.spyOn(console, 'info').mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
  removeFakeBridge();
  resetCurrentMapForTests();
  forgetHabitatAnswers();
  useClosuresStore.setState({ on: false, userChose: false, lists: {}, asked: null, failed: false });
  useMapStore.setState({
    timestamp: undefined,
    activeFishLayerIds: [],
    selectedPolygon: [],
    openPolygonDrawer: false,
    polygonClearRequestId: 0,
  });
  window.localStorage.clear();
});

const useFakeClock = (at: string) => {
  vi.useFakeTimers({ toFake: ['Date', 'setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] });
  vi.setSystemTime(new Date(at));
};
const settle = () => act(async () => void (await vi.advanceTimersByTimeAsync(0)));

// The zone drawer open on the account's one zone, over a chart.
async function openDrawer(map: MapDouble, rest: (command: string, args: Record<string, unknown>) => unknown) {
  answer = (command, args) =>
    command === 'pelora_api' && args.method === 'GET' && args.path === '/api/v1/fishing-zones'
      ? peloraOk({ result: [ZONE] })
      : rest(command, args);
  useMapStore.setState({ openPolygonDrawer: true });
  render(
    <LocaleProvider>
      <ZoneDrawer map={asMap(map)} />
    </LocaleProvider>,
  );
  await waitFor(() => expect(screen.getByText('Bãi Hòn Khoai')).toBeTruthy());
}
const zonesOnChart = (map: MapDouble) =>
  (
    (map.getSource('pelora-zones-source') as { data?: GeoJSON.FeatureCollection } | undefined)?.data
      ?.features ?? []
  ).map((feature) => feature.properties?.id);

// The closures layer on `map`, with its legend, as the chart shows them.
function renderClosures(map: MapDouble) {
  function Chart() {
    useClosuresOverlay(asMap(map));
    return <ClosuresLegend />;
  }
  render(
    <LocaleProvider>
      <Chart />
    </LocaleProvider>,
  );
}

describe.each(ROWS)('answered with $name', (row) => {
  it('the request helper fails where the body is not JSON, with the proxies’ words in the page’s language', async () => {
    answer = (command) => (command === 'pelora_api' ? row.pelora : row.desktop());
    for (const [route, address] of [
      ['backend', 'https://api.solvane.example/api/v1/me/profile'],
      ['maker', 'https://data.solvane.example/api/pelora/closures'],
    ] as const) {
      vi.mocked(notify.error).mockClear();
      const failed = await pageRequest(address).then(
        () => false,
        () => true,
      );
      const said = row.helperSays[route];
      expect([route, failed, errorsSaid()]).toEqual([route, said !== null, said === null ? [] : [said]]);
    }
  });

  it('closures: nothing is held for the day, the areas drawn stay under their day, and the day is asked again', async () => {
    useFakeClock('2026-12-16T10:00:00+07:00');
    // A web view without a 2D canvas: the active areas get a plain fill.
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
    const map = new MapDouble({ loaded: true });
    answer = (command) => (command === 'pelora_api' ? row.pelora : row.desktop());
    useClosuresStore.setState({ on: true, userChose: true, lists: { '2026-12-15': TUESDAY } });
    renderClosures(map);
    await settle();
    expect(asked('/api/pelora/closures?date=2026-12-16')).toBe(1);
    expect(Object.keys(useClosuresStore.getState().lists)).toEqual(['2026-12-15']);
    expect((map.getSource(CLOSURES_SOURCE) as { data?: unknown }).data).toBe(TUESDAY);
    expect(document.querySelector('.pl-closures-legend-day')?.textContent).toBe(
      'Showing the list for Tue, Dec 15: statuses as of that day',
    );
    expect(noticesSaid(vi.mocked(notify.open))).toEqual([
      'Could not load fishing closures. Showing the areas for Tue, Dec 15.',
    ]);
    await act(async () => void (await vi.advanceTimersByTimeAsync(ASK_AGAIN_MS)));
    expect(asked('/api/pelora/closures?date=2026-12-16')).toBe(2);
  });

  it('habitat zones: the new day’s miss is not kept, the zones drawn stay under their day, and it is asked again', async () => {
    useFakeClock('2026-12-15T23:59:30+07:00');
    const map = new MapDouble({ loaded: true });
    registerMap(asMap(map));
    answer = (command, args) => {
      const url = (args.call as { url?: string } | undefined)?.url ?? '';
      if (command === 'desktop_api' && url.includes('/api/species/ca_thu') && asked('/api/species/') === 1)
        return desktopOk(HABITAT);
      return command === 'pelora_api' ? row.pelora : row.desktop();
    };
    useMapStore.setState({ activeFishLayerIds: ['ca_thu'], timestamp: '2026-12-14T12:00:00Z' });
    const uninstall = installHabitatZones();
    try {
      // Today's zones, the latest, drawn without a map date.
      useMapStore.setState({ timestamp: undefined });
      await vi.advanceTimersByTimeAsync(0);
      expect(asked('/api/species/ca_thu')).toBe(1);
      const source = () =>
        (map.getSource(zoneIds('ca_thu').habitatSource) as { data?: unknown } | undefined)?.data;
      const tuesdays = source();
      expect(tuesdays).toEqual(HABITAT.result.layers.habitat.geojson);
      // Midnight: Wednesday's are asked for and answered with the row.
      await vi.advanceTimersByTimeAsync(60_000);
      expect(asked('/api/species/ca_thu')).toBe(2);
      expect(source()).toBe(tuesdays);
      expect(useZoneDays.getState().days).toEqual({ ca_thu: '2026-12-15' });
      await vi.advanceTimersByTimeAsync(ASK_AGAIN_MS);
      expect(asked('/api/species/ca_thu')).toBe(3);
      expect(source()).toBe(tuesdays);
    } finally {
      uninstall();
    }
  });

  // The zone may have been made all the same: the list is asked again before the drawing
  // can be saved again, and tells.
  const drawing = ring.slice(0, 3) as [number, number][];
  const MADE = { id: 'zone_0002', name: 'Bãi mới', coordinates: drawing.map(([lng, lat]) => ({ lng, lat })) };
  async function saveDrawing(map: MapDouble, listedAfter: Promise<PeloraApiReply>) {
    useMapStore.setState({ selectedPolygon: drawing });
    await openDrawer(map, (command) => (command === 'pelora_api' ? row.pelora : row.desktop()));
    const before = answer;
    answer = (command, args) =>
      args.method === 'GET' && args.path === '/api/v1/fishing-zones' ? listedAfter : before(command, args);
    fireEvent.change(screen.getByLabelText('Fishing zone name (required)'), { target: { value: 'Bãi mới' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save zone' }));
    await waitFor(() => expect(errorsSaid()).toEqual([row.says]));
    expect(asked('POST /api/v1/fishing-zones')).toBe(1);
  }

  it('a zone saved: the failure notice, and the drawing kept to save again once the list was asked again', async () => {
    let listed = () => {};
    const list = new Promise<PeloraApiReply>(
      (resolve) => (listed = () => resolve(peloraOk({ result: [ZONE] }))),
    );
    await saveDrawing(new MapDouble({ loaded: true }), list);
    const button = screen.getByRole('button', { name: 'Save zone' }) as HTMLButtonElement;
    await waitFor(() => expect(asked('GET /api/v1/fishing-zones')).toBe(2));
    expect(button.disabled).toBe(true);
    listed();
    await waitFor(() => expect(button.disabled).toBe(false));
    expect(notify.success).not.toHaveBeenCalled();
    expect(notify.open).not.toHaveBeenCalled();
    expect(useMapStore.getState()).toMatchObject({ selectedPolygon: drawing, polygonClearRequestId: 0 });
    expect((screen.getByLabelText('Fishing zone name (required)') as HTMLInputElement).value).toBe('Bãi mới');
  });

  it('a zone saved and then listed: saved after all, its notice in place of the failure, the drawing gone', async () => {
    await saveDrawing(new MapDouble({ loaded: true }), Promise.resolve(peloraOk({ result: [ZONE, MADE] })));
    await waitFor(() => expect(noticesSaid(vi.mocked(notify.open))).toEqual(['Fishing zone saved.']));
    expect(vi.mocked(notify.open).mock.calls[0][0]).toMatchObject({
      key: vi.mocked(notify.error).mock.results[0].value,
      type: 'success',
    });
    expect(useMapStore.getState()).toMatchObject({ selectedPolygon: [], polygonClearRequestId: 1 });
    expect(screen.getByText('Bãi mới')).toBeTruthy();
    expect(asked('POST /api/v1/fishing-zones')).toBe(1);
  });

  it('the zone list: the zones listed and drawn stay, and the drawer says the list could not be refreshed', async () => {
    const map = new MapDouble({ loaded: true });
    await openDrawer(map, () => {
      throw new Error('not asked');
    });
    expect(zonesOnChart(map)).toEqual(['zone_0001']);
    answer = (command) => (command === 'pelora_api' ? row.pelora : row.desktop());
    fireEvent.click(screen.getByRole('button', { name: 'Refresh' }));
    await waitFor(() => expect(errorsSaid()).toEqual([row.says]));
    expect(screen.getByText('Bãi Hòn Khoai')).toBeTruthy();
    expect(screen.queryByText('No saved zones yet. Max 2 active zones per account.')).toBeNull();
    expect(screen.getByTestId('zone-list-failed').textContent).toBe(
      'Could not refresh the list; showing the zones loaded earlier.',
    );
    expect(zonesOnChart(map)).toEqual(['zone_0001']);
  });

  it('a zone summary: the one read before is shown again, not replaced', async () => {
    const map = new MapDouble({ loaded: true });
    await openDrawer(map, (command) =>
      command === 'desktop_api' ? desktopOk({ result: SUMMARY }) : row.pelora,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Summary' }));
    await waitFor(() => expect(screen.getByText(SUMMARY_LINE)).toBeTruthy());
    fireEvent.keyDown(document.activeElement ?? document.body, { key: 'Escape' });
    await waitFor(() => expect(screen.queryByText(SUMMARY_LINE)).toBeNull());
    answer = (command) => (command === 'pelora_api' ? row.pelora : row.desktop());
    fireEvent.click(screen.getByRole('button', { name: 'Summary' }));
    await waitFor(() => expect(asked('/fishing-zones/summary')).toBe(2));
    await waitFor(() => expect(screen.getByText(SUMMARY_LINE)).toBeTruthy());
    expect(screen.queryByText('No summary data available.')).toBeNull();
  });

  it(`a zone archived: ${row.archived ? 'done, as an answer that holds nothing is' : 'the failure notice, and the zone kept'}`, async () => {
    const map = new MapDouble({ loaded: true });
    await openDrawer(map, (command) => (command === 'pelora_api' ? row.pelora : row.desktop()));
    fireEvent.click(screen.getByRole('button', { name: 'Delete' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Archive' }));
    await waitFor(() => expect(asked('DELETE /api/v1/fishing-zones/zone_0001')).toBe(1));
    if (row.archived) {
      await waitFor(() => expect(noticesSaid(vi.mocked(notify.success))).toEqual(['Zone archived.']));
      return;
    }
    await waitFor(() => expect(errorsSaid()).toEqual([row.says]));
    expect(notify.success).not.toHaveBeenCalled();
    expect(screen.getByText('Bãi Hòn Khoai')).toBeTruthy();
  });

  it('the basemap: the link is not back, the offline chart stays and the style is asked again', async () => {
    useFakeClock('2026-12-15T10:00:00+07:00');
    const map = new MapDouble();
    const fetchImpl = vi.fn(() => Promise.resolve(row.style()));
    const offline = { version: 8 as const, sources: {}, layers: [] };
    const switcher = new BasemapSwitcher(asMap(map), 'http://127.0.0.1:9/styles/dark.json', 'offline', {
      offlineStyle: () => offline,
      fetchImpl: fetchImpl as unknown as typeof fetch,
      window: new EventTarget() as unknown as Window,
    });
    await vi.advanceTimersByTimeAsync(30_000);
    expect(fetchImpl).toHaveBeenCalledTimes(1);
    expect(switcher.mode).toBe('offline');
    expect(map.calls.filter((call) => call.op === 'setStyle')).toEqual([]);
    await vi.advanceTimersByTimeAsync(30_000);
    expect(fetchImpl).toHaveBeenCalledTimes(2);
    expect(switcher.mode).toBe('offline');
    switcher.stop();
  });
});

// The map-data host's own words, through the same request helper and general proxy: its
// refusal for good (a species or a day it does not know) is not asked again every few
// minutes, and a notice shows its `detail`; its failure is asked again.
describe.each([
  { name: 'its own 404 with detail', status: 404, askedAgain: false, notice: 'Unknown species ca_thu' },
  { name: 'its own 503 with detail', status: 503, askedAgain: true, notice: 'Unknown species ca_thu' },
  // Its 401 is no call to sign in. These requests carry no data token, so no token mends
  // it: it is the host's refusal in its own words, and the summary, which nothing asks
  // again by itself, says how to ask again.
  {
    name: 'its own 401 with detail',
    status: 401,
    askedAgain: true,
    notice: 'Unknown species ca_thu. Press “Summary” to ask again.',
  },
])('the map-data host answering $name', ({ status, askedAgain, notice }) => {
  const hostSays = () =>
    desktopApiReply({ status, contentType: 'application/json', json: { detail: 'Unknown species ca_thu' } });

  it(`habitat zones: ${askedAgain ? 'asked again' : 'not asked again'} after a few minutes`, async () => {
    useFakeClock('2026-12-15T10:00:00+07:00');
    const map = new MapDouble({ loaded: true });
    registerMap(asMap(map));
    answer = (command) => (command === 'desktop_api' ? hostSays() : peloraOk(null));
    useMapStore.setState({ activeFishLayerIds: ['ca_thu'], timestamp: undefined });
    const uninstall = installHabitatZones();
    try {
      useMapStore.setState({ timestamp: '2026-12-14T12:00:00Z' });
      await vi.advanceTimersByTimeAsync(0);
      expect(asked('/api/species/ca_thu')).toBe(1);
      await vi.advanceTimersByTimeAsync(ASK_AGAIN_MS);
      expect(asked('/api/species/ca_thu')).toBe(askedAgain ? 2 : 1);
    } finally {
      uninstall();
    }
  });

  it(`closures: the warning, and the day ${askedAgain ? 'asked again' : 'not asked again'} after a few minutes`, async () => {
    useFakeClock('2026-12-16T10:00:00+07:00');
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
    const map = new MapDouble({ loaded: true });
    answer = (command) => (command === 'desktop_api' ? hostSays() : peloraOk(null));
    useClosuresStore.setState({ on: true, userChose: true, lists: {} });
    renderClosures(map);
    await settle();
    expect(asked('/api/pelora/closures?date=2026-12-16')).toBe(1);
    expect(noticesSaid(vi.mocked(notify.open))).toEqual(['Could not load fishing closures']);
    await act(async () => void (await vi.advanceTimersByTimeAsync(ASK_AGAIN_MS)));
    expect(asked('/api/pelora/closures?date=2026-12-16')).toBe(askedAgain ? 2 : 1);
  });

  it('a zone summary: the notice says what the host said', async () => {
    const map = new MapDouble({ loaded: true });
    await openDrawer(map, (command) => (command === 'desktop_api' ? hostSays() : peloraOk(null)));
    fireEvent.click(screen.getByRole('button', { name: 'Summary' }));
    await waitFor(() => expect(asked('/fishing-zones/summary')).toBe(1));
    await waitFor(() => expect(errorsSaid()).toEqual([notice]));
    // Nothing asks it again by itself; the fisher's press does.
    fireEvent.click(screen.getByRole('button', { name: 'Summary' }));
    await waitFor(() => expect(asked('/fishing-zones/summary')).toBe(2));
  });
});

// The network answering in the host's place has no words of the host's: a filter's JSON
// message is not shown as if the host had said it, nor a page's status; the notice says
// the map-data service could not be reached, as a cut link does.
describe.each([
  {
    name: 'a filter’s JSON message with 403',
    reply: () =>
      desktopApiReply({ status: 403, contentType: 'application/json', json: { message: 'Blocked' } }),
  },
  { name: 'a proxy’s page with 502', reply: () => desktopApiReply({ status: 502, text: PAGE }) },
  { name: 'a sign-in page with 200', reply: () => desktopApiReply({ contentType: 'text/html', text: PAGE }) },
])('the network answering in the host’s place with $name', ({ reply }) => {
  it('a zone summary: the notice says the link’s words', async () => {
    const map = new MapDouble({ loaded: true });
    await openDrawer(map, (command) => (command === 'desktop_api' ? reply() : peloraOk(null)));
    fireEvent.click(screen.getByRole('button', { name: 'Summary' }));
    await waitFor(() => expect(asked('/fishing-zones/summary')).toBe(1));
    await waitFor(() => expect(errorsSaid()).toEqual(['Cannot reach the map-data service.']));
  });
});
