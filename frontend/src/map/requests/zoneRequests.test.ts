import { beforeEach, describe, expect, it, vi } from 'vitest';

import { setMapDataBaseAddress } from '../../http/addresses';
import { routeAddress } from '../../http/routing';

const calls: Array<{ url: string; options: Record<string, unknown> }> = [];
let answer: unknown = null;
vi.mock('../../http/pageRequest', () => ({
  pageRequest: async (url: string, options: Record<string, unknown> = {}) => {
    calls.push({ url, options });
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
    await speciesHabitat({ speciesId: 'cá/ngừ', time: '2026-12-01T00:00:00Z' });
    expect(calls[0]).toMatchObject({
      url: 'http://127.0.0.1:9/data/api/species/c%C3%A1%2Fng%E1%BB%AB',
      options: { params: { time: '2026-12-01T00:00:00Z', layer: 'both' } },
    });
    answer = { result: 'kept' };
    expect(await fishingClosures({ date: '2026-12-13', bbox: [102.123456, 8, 109.99999, 12.5] })).toEqual({
      result: 'kept',
    });
    expect(calls[1].options.params).toEqual({
      date: '2026-12-13',
      bbox: '102.1235,8,110,12.5',
      include_reference: true,
    });
  });
});
