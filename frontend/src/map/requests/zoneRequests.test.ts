import { beforeEach, describe, expect, it, vi } from 'vitest';

import type { InternalAxiosRequestConfig } from 'axios';

import { setMapDataBaseAddress } from '../../http/addresses';
import { httpError } from '../../http/httpError';
import { networkAnswer } from '../../http/networkAnswer';
import { refusalMessage } from '../../http/routingAdapter';
import { routeAddress } from '../../http/routing';
import { unreadableAnswer } from '../../http/unreadableAnswer';
import { failureWord } from '../ocean/hostAnswer';
import { isOffline, noteNetworkSuccess, onNetworkBack } from '../ocean/networkState';
import { refusedForGood } from './hostRequest';

const calls: Array<{ url: string; options: Record<string, unknown> }> = [];
let answer: unknown = null;
// What the request function fails with, in place of `answer`.
let failure: (() => unknown) | null = null;
vi.mock('../../http/pageRequest', () => ({
  pageRequest: async (url: string, options: Record<string, unknown> = {}) => {
    calls.push({ url, options });
    if (failure) throw failure();
    return answer;
  },
}));

const {
  fishingClosures,
  listSavedZones,
  createSavedZone,
  deleteSavedZone,
  speciesHabitat,
  unwrapAnswer,
  zoneSummary,
} = await import('./zoneRequests');

beforeEach(() => {
  calls.length = 0;
  answer = null;
  failure = null;
  noteNetworkSuccess();
  setMapDataBaseAddress('http://127.0.0.1:9/data//');
});

describe('zone, habitat and closure requests', () => {
  it.each([
    [{ result: [1], data: [2] }, [1]],
    [{ data: { a: 1 } }, { a: 1 }],
    [{ result: null }, null],
    [[3], [3]],
    ['text', 'text'],
  ])('unwraps %j', (body, expected) => {
    expect(unwrapAnswer(body)).toEqual(expected);
  });

  it('lists saved zones from a wrapped or bare list, else fails, through the backend proxy', async () => {
    for (const [body, list] of [
      [{ result: [{ id: 'z1' }] }, [{ id: 'z1' }]],
      [[{ id: 'z2' }], [{ id: 'z2' }]],
    ] as const) {
      answer = body;
      expect(await listSavedZones()).toEqual(list);
    }
    answer = { result: {} };
    await expect(listSavedZones()).rejects.toThrow('Không đọc được phản hồi');
    expect(routeAddress(calls[0].url)).toEqual({ kind: 'backend', path: '/api/v1/fishing-zones' });
  });

  it('creates and deletes a saved zone with the members the backend expects', async () => {
    answer = { result: { id: 'z9' } };
    expect(await createSavedZone({ name: 'Bãi A', coordinates: [[1, 2]] })).toEqual({ id: 'z9' });
    expect(calls[0].options).toMatchObject({
      method: 'POST',
      data: { name: 'Bãi A', coordinates: [[1, 2]], autoSummary: true },
    });
    expect(calls[0].options.data).not.toHaveProperty('metadata');
    expect(await deleteSavedZone('a/b c')).toBe(true);
    expect(routeAddress(calls[1].url)).toEqual({ kind: 'backend', path: '/api/v1/fishing-zones/a%2Fb%20c' });
  });

  it('sends a zone summary with depth 0 and without empty layer ids, members in order', async () => {
    answer = { result: { layerSummaries: [] } };
    await zoneSummary({
      zone: { polygonGeoJson: { type: 'Polygon' }, areaKm2: 0, id: 'z1' },
      depth: 0,
      layerIds: [],
      max: 0,
    });
    expect(calls[0].url).toBe('http://127.0.0.1:9/data/api/mobile-marine/fishing-zones/summary');
    const body = calls[0].options.data as Record<string, unknown>;
    expect(Object.keys(body)).toEqual(['zone', 'depth', 'max']);
    expect(Object.keys(body.zone as object)).toEqual(['id', 'areaKm2', 'polygonGeoJson']);
  });

  it('asks for a species habitat and the closures with their parameters', async () => {
    answer = { result: { layers: {} } };
    await speciesHabitat({ speciesId: 'cá/ngừ', time: '2026-12-01T00:00:00Z' });
    expect(calls[0]).toMatchObject({
      url: 'http://127.0.0.1:9/data/api/species/c%C3%A1%2Fng%E1%BB%AB',
      options: { params: { time: '2026-12-01T00:00:00Z', layer: 'both' } },
    });
    answer = { type: 'FeatureCollection', features: [], kept: true };
    expect(await fishingClosures({ date: '2026-12-13', bbox: [102.123456, 8, 109.99999, 12.5] })).toEqual(
      answer,
    );
    expect(calls[1].options.params).toEqual({
      date: '2026-12-13',
      bbox: '102.1235,8,110,12.5',
      include_reference: true,
    });
  });
});

// The map-data host's answers reach these requests as the request function fails with
// them (the general proxy's reply, built by the routing adapter's own helpers): read by
// status and body as every answer of the host is. Each failure carries its word: its
// refusal for good and its failure in its own words (the `detail`), the network's answer
// and a cut link as they came, for a notice to word as the link's; all but its refusal
// leave the request to be asked again once the host is back.
describe('the map-data host’s answers to the zone, habitat and closure requests', () => {
  const config = { url: 'http://127.0.0.1:9/data/api/species/x', headers: {} } as InternalAxiosRequestConfig;
  const BODIES = {
    'its JSON with detail': { detail: 'Unknown species x' },
    'a page': '<html><body>Blocked</body></html>',
    'an empty body': null,
    'JSON of another shape': { error: 'blocked' },
  } as const;
  type Body = keyof typeof BODIES;
  // As the routing adapter fails for a status of the general proxy's reply.
  const replied = (status: number, body: Body) => () => {
    const data = BODIES[body];
    return status >= 400
      ? httpError(refusalMessage('', status), config, data, status)
      : networkAnswer('Không kết nối được máy chủ Solvane', config, status);
  };
  type Word = 'refused' | 'failing' | 'network' | 'cut';
  const rows: Array<[string, () => unknown, Word]> = [
    ...[400, 403, 404, 422].map((s): [string, () => unknown, Word] => [
      `${s}, its JSON with detail`,
      replied(s, 'its JSON with detail'),
      'refused',
    ]),
    ...[401, 408, 429, 500, 503].map((s): [string, () => unknown, Word] => [
      `${s}, its JSON with detail`,
      replied(s, 'its JSON with detail'),
      'failing',
    ]),
    ['407, JSON with detail', replied(407, 'its JSON with detail'), 'network'],
    ...([403, 404, 429, 503] as const).flatMap((s) =>
      (['a page', 'an empty body', 'JSON of another shape'] as const).map(
        (body): [string, () => unknown, Word] => [`${s}, ${body}`, replied(s, body), 'network'],
      ),
    ),
    ['a redirect', replied(302, 'an empty body'), 'network'],
    ['a page with 200', () => unreadableAnswer(config, '<html></html>', 200), 'network'],
    ['a cut link (the general proxy’s failure)', () => 'Không kết nối được máy chủ Solvane', 'cut'],
  ];

  it.each(rows)('%s: %s', async (_name, fails, word) => {
    failure = fails;
    const back = vi.fn();
    const stop = onNetworkBack(back);
    const error = await speciesHabitat({ speciesId: 'x' }).then(
      () => null,
      (caught: unknown) => caught,
    );
    const said = (thrown: unknown) => (thrown instanceof Error ? thrown.message : thrown);
    const seen = {
      word: failureWord(error),
      refusedForGood: refusedForGood(error),
      said: said(error),
      offline: isOffline(),
      askedAgainOnceBack: (noteNetworkSuccess(), back.mock.calls.length > 0),
    };
    stop();
    expect(seen).toEqual({
      word,
      refusedForGood: word === 'refused',
      said: word === 'refused' || word === 'failing' ? 'Unknown species x' : said(fails()),
      offline: word === 'cut',
      askedAgainOnceBack: word !== 'refused',
    });
  });

  it('shows the host’s detail of a refused zone summary, and notes the host back with its data', async () => {
    failure = replied(422, 'its JSON with detail');
    await expect(zoneSummary({ zone: { id: 'z1' } })).rejects.toThrow(/^Unknown species x$/);
    failure = replied(503, 'its JSON with detail');
    await expect(zoneSummary({ zone: { id: 'z1' } })).rejects.toThrow(/^Unknown species x$/);
    failure = null;
    const back = vi.fn();
    const stop = onNetworkBack(back);
    answer = { result: { layerSummaries: [] } };
    await zoneSummary({ zone: { id: 'z1' } });
    expect(back).toHaveBeenCalledTimes(1);
    stop();
  });

  it.each([
    [
      'a habitat without its layers',
      () => speciesHabitat({ speciesId: 'x' }),
      { result: { speciesId: 'x' } },
    ],
    ['closures without their areas', () => fishingClosures({ date: '2026-12-13' }), { result: [] }],
  ])('fails for %s, the network’s answer, which is not the host back', async (_name, ask, body) => {
    answer = body;
    const back = vi.fn();
    const stop = onNetworkBack(back);
    await expect(ask()).rejects.toMatchObject({ word: 'network', message: 'Không đọc được phản hồi' });
    expect(back).not.toHaveBeenCalled();
    // What it kept away is asked again once the host answers.
    noteNetworkSuccess();
    expect(back).toHaveBeenCalledTimes(1);
    stop();
  });
});
