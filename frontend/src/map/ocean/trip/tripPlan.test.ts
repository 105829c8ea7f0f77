import { describe, expect, it } from 'vitest';

import { configureMapDataHost } from '../mapDataHost';
import { answerKey } from '../offline/cacheKeys';
import { contoursUrl, valuesTileUrl, type Bbox } from '../oceanUrls';
import { testLayerSpec } from '../testing/layerSpec';
import { tilesCovering } from '../tileMath';
import type { LayerInstance } from '../engine/types';
import { valueTileKey } from '../valueTiles';
import { estimateBytes, layerDays, planDays, planItems, type PlanItem, type TripPlan } from './tripPlan';
import { formatDays, formatSize } from './tripTexts';

configureMapDataHost('http://127.0.0.1:9');

// Noon on 10 June 2026, local time.
const NOW = new Date(2026, 5, 10, 12);
const BOX: Bbox = [109.2, 10.1, 110.8, 11.9];

const instance = (
  layerId: string,
  presentation: string,
  more: Partial<LayerInstance> = {},
): LayerInstance => ({
  uid: `${layerId}-${presentation}`,
  layerId,
  presentation,
  visible: true,
  ...more,
});

function plan(
  entries: LayerInstance[],
  specs: ReturnType<typeof testLayerSpec>[],
  more: Partial<TripPlan> = {},
) {
  return {
    bbox: BOX,
    entries,
    specs: Object.fromEntries(specs.map((s) => [s.id, s])),
    days: 3,
    ...more,
  } satisfies TripPlan;
}

const tiles = (items: PlanItem[]) => items.filter((i) => i.kind === 'tile');
const docs = (items: PlanItem[]) => items.filter((i) => i.kind === 'doc');
const param = (url: string, name: string) => new URL(url).searchParams.get(name);

describe('the days a trip fetches', () => {
  it.each([
    ['the last listed day is yesterday: only yesterday', ['2026-06-07', '2026-06-09'], ['2026-06-09']],
    [
      'today and the listed days after it',
      ['2026-06-09', '2026-06-10', '2026-06-11', '2026-06-12', '2026-06-13'],
      ['2026-06-10', '2026-06-11', '2026-06-12'],
    ],
    [
      'today missing: the day before it comes along',
      ['2026-06-08', '2026-06-11'],
      ['2026-06-08', '2026-06-11'],
    ],
    ['only later days: the last listed one', ['2026-06-20', '2026-06-21'], ['2026-06-21']],
  ])('%s', (_, times, expected) => {
    expect(layerDays({ times }, 3, NOW)).toEqual(expected);
  });

  it('a layer without days is fetched once, without a day, and adds none to the shown days', () => {
    const depth = testLayerSpec('depth', { times: [] });
    const sst = testLayerSpec('sst', { times: ['2026-06-10', '2026-06-11'] });
    const p = plan(
      [instance('depth', 'color', { zoomValues: false }), instance('sst', 'color')],
      [depth, sst],
    );
    expect(layerDays(depth, 3, NOW)).toEqual([undefined]);
    expect(planDays(p, NOW)).toEqual(['2026-06-10', '2026-06-11']);
    expect(
      tiles(planItems(p, NOW))
        .filter((i) => i.layerId === 'depth')
        .every((i) => param(i.url, 'time') === null),
    ).toBe(true);
  });
});

describe('plan items', () => {
  const sst = testLayerSpec('sst', { times: ['2026-06-10'], maxNativeZoom: 5 });

  it('cover the box with 256-pixel tiles at zooms 4 to 6, none above the layer’s own detail', () => {
    const items = planItems(plan([instance('sst', 'color', { zoomValues: false })], [sst]), NOW);
    const expected = [4, 5].flatMap((z) => tilesCovering(BOX, z).map(({ x, y }) => `${z}/${x}/${y}`));
    expect(tiles(items).map((i) => /values\/(\d+\/\d+\/\d+)\.png/.exec(i.url)![1])).toEqual(expected);
    expect(items.every((i) => param(i.url, 'size') === '256' && param(i.url, 'time') === '2026-06-10')).toBe(
      true,
    );
    expect(docs(items)).toEqual([]);
  });

  it('a front plans its gradient and its value tiles; a second instance of the layer adds nothing twice', () => {
    const items = planItems(
      plan([instance('sst', 'front'), instance('sst', 'color', { zoomValues: false })], [sst]),
      NOW,
    );
    const fields = tiles(items).map((i) => param(i.url, 'field') ?? 'value');
    expect(new Set(fields)).toEqual(new Set(['gradient', 'value']));
    expect(new Set(items.map((i) => i.url)).size).toBe(items.length);
    expect(fields.filter((f) => f === 'gradient').length).toBe(fields.filter((f) => f === 'value').length);
  });

  it('ask the documents the chart asks for, cut along the tiles one zoom up, with the chart’s cache keys', () => {
    const iso = instance('sst', 'isoline', { isolineDensity: 4, smoothing: 2 });
    const items = docs(
      planItems(
        plan(
          [iso, instance('cur', 'particles'), instance('sst', 'color')],
          [sst, testLayerSpec('cur', { vector: true })],
        ),
        NOW,
      ),
    );
    const contours = items.filter((i) => i.url.includes('/contours'));
    expect(new Set(contours.map((i) => param(i.url, 'zoom')))).toEqual(new Set(['5', '7']));
    expect(contours.filter((i) => param(i.url, 'zoom') === '7').length).toBe(tilesCovering(BOX, 6).length);
    const first = contours[0];
    const chart = contoursUrl('sst', {
      time: '2026-06-10',
      bbox: param(first.url, 'bbox')!.split(',').map(Number) as unknown as Bbox,
      zoom: Number(param(first.url, 'zoom')),
      count: 18,
      smooth: 2,
    });
    expect(first.key).toBe(answerKey(chart)!.key);
    expect(items.filter((i) => i.layerId === 'cur').every((i) => param(i.url, 'density') === '5')).toBe(true);
    const labels = items.filter((i) => i.layerId === 'sst' && i.url.includes('/samples'));
    expect(labels.every((i) => param(i.url, 'zoom') === '7' && param(i.url, 'density') === '3')).toBe(true);
    const pieces = labels.map((i) => param(i.url, 'bbox')!.split(',').map(Number));
    for (const [w, s, e, n] of pieces)
      expect(w >= BOX[0] && s >= BOX[1] && e <= BOX[2] && n <= BOX[3]).toBe(true);
  });

  it('tile keys match the keys of the chart’s own tile addresses', () => {
    const [item] = tiles(
      planItems(plan([instance('sst', 'color', { zoomValues: false, depth: 30 })], [sst]), NOW),
    );
    const chart = valuesTileUrl('sst', { time: '2026-06-10', size: 512 }).replace('{z}/{x}/{y}', '4/12/7');
    expect(item.key.split('|').slice(0, 4)).toEqual(valueTileKey(chart)!.key.split('|').slice(0, 4));
  });

  it.each([
    ['an unavailable layer', testLayerSpec('sst', { available: false })],
    ['a layer whose coverage misses the box', testLayerSpec('sst', { bounds: [120, 20, 125, 25] })],
  ])('leave out %s', (_, spec) => {
    expect(planItems(plan([instance('sst', 'color')], [spec]), NOW)).toEqual([]);
  });

  it('of a multi-depth layer use the instance’s own depth, else the shared one', () => {
    const deep = testLayerSpec('temp', { depths: [0, 30, 100] });
    const own = planItems(
      plan([instance('temp', 'color', { depth: 100, zoomValues: false })], [deep], { depth: 30 }),
      NOW,
    );
    const shared = planItems(
      plan([instance('temp', 'color', { zoomValues: false })], [deep], { depth: 30 }),
      NOW,
    );
    expect(new Set(own.map((i) => param(i.url, 'depth')))).toEqual(new Set(['100']));
    expect(new Set(shared.map((i) => param(i.url, 'depth')))).toEqual(new Set(['30']));
  });
});

describe('the estimate and its words', () => {
  it('100 tiles and 10 documents are about 4.8 MB in 110 parts', () => {
    const items = [
      ...Array.from({ length: 100 }, () => ({ kind: 'tile' }) as PlanItem),
      ...Array.from({ length: 10 }, () => ({ kind: 'doc' }) as PlanItem),
    ];
    expect(estimateBytes(items)).toBe(4_800_000);
    expect(formatSize(estimateBytes(items), 'en')).toBe('4.8 MB');
    expect(formatSize(estimateBytes(items), 'vi')).toBe('4,8 MB');
  });

  it.each([
    [0, 'en', '0 MB'],
    [12_345_678, 'en', '12 MB'],
    [1_234_567_890, 'vi', '1.235 MB'],
    [950_000, 'zh-CN', '1.0 MB'],
  ] as const)('%d bytes in %s read %s', (bytes, language, text) => {
    expect(formatSize(bytes, language)).toBe(text);
  });

  it('days as day/month, more than three as the first and the last', () => {
    expect(formatDays(['2026-06-09', '2026-06-10', '2026-06-11'], 'vi')).toBe('09/06, 10/06, 11/06');
    expect(formatDays(['2026-06-09', '2026-06-10'], 'zh-TW')).toBe('09/06、10/06');
    expect(formatDays(['2026-06-28', '2026-06-29', '2026-06-30', '2026-07-01'], 'en')).toBe('28/06 – 01/07');
  });
});
