import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  brightestBetween,
  chartPixels,
  hideLabels,
  moveChart,
  pointsOnChart,
  waitForChart,
} from '../driver/chart.mjs';
import { withApp } from '../driver/app.mjs';

// The offline style's colours: the sea is painted black, land is the dark background.
const SEA = [0, 0, 0, 255];
const LAND = [12, 12, 12, 255];
const drawnAs = (colour) => (String(colour) === String(SEA) ? 'water' : 'land');

// Inland points of the large islands, each well clear of coasts and borders, and points of
// the open seas between them.
const LAND_POINTS = {
  Sabah: [116.9, 5.4],
  Sarawak: [113.3, 2.6],
  Kalimantan: [114, -0.8],
  Palawan: [117.9, 9.05],
  Luzon: [121.2, 16.5],
  Mindanao: [125, 7.6],
  Samar: [125, 12.15],
  Hainan: [109.8, 19.2],
  Sulawesi: [120.3, -2.2],
  Sumatra: [102, -0.5],
  Java: [110.5, -7.3],
  Taiwan: [121, 23.7],
};
const SEA_POINTS = {
  'South China Sea': [114, 12],
  'Sulu Sea': [120.5, 8.5],
  'Celebes Sea': [123, 4],
  'Java Sea': [111, -5],
  'Philippine Sea': [128, 14],
  'Gulf of Thailand': [101.5, 9],
  'Andaman Sea': [96, 11],
  'Makassar Strait': [118, -3],
  'Gulf of Tonkin': [107.5, 19.5],
};

// The chart's colour at every point at `zoom`: it is centred on a point not read yet, and
// reads every point not read yet that it then shows.
async function coloursAt(app, zoom, points) {
  const colours = new Map();
  for (const [, lonLat] of points) {
    if (colours.has(lonLat)) continue;
    await moveChart(app, { center: lonLat, zoom });
    const shown = await pointsOnChart(
      app,
      points.map(([, p]) => p).filter((p) => !colours.has(p)),
    );
    const read = await chartPixels(app, shown);
    shown.forEach((p, i) => colours.set(p, read[i]));
  }
  return points.map(([name, lonLat]) => [name, colours.get(lonLat)]);
}

test('the offline chart draws the large islands as land and the seas between them as sea at zooms 4 to 6', async () => {
  await withApp(async (app) => {
    await app.openWorkspace({ bareChart: true });
    await waitForChart(app, 'Pelora offline');
    // Labels move with the view; the colours asked for are those of land and sea.
    await hideLabels(app);
    const points = [...Object.entries(LAND_POINTS), ...Object.entries(SEA_POINTS)];
    const expected = points.map(([name]) => [name, name in LAND_POINTS ? LAND : SEA]);
    for (const zoom of [4, 5, 6]) {
      const read = await coloursAt(app, zoom, points);
      assert.deepEqual(
        read.map(([name, colour]) => `z${zoom} ${name}: ${colour}`),
        expected.map(([name, colour]) => `z${zoom} ${name}: ${colour}`),
      );
    }
  });
});

// The Mekong delta and the highlands of northern Borneo as the chart opens out to zoom 4,
// where one tile holds the whole delta: every polygon of the tile must be filled as its
// rings say (stray triangles of sea once covered the delta from Cà Mau to the river mouths,
// and a thin wedge of sea crossed Borneo from Brunei to Sabah's east coast), and the seas
// beside them stay sea.
const DELTA_LAND = {
  'Cà Mau': [105.15, 9.18],
  'U Minh': [105.3, 9.5],
  'Sóc Trăng': [105.85, 9.5],
  'Thoại Sơn': [105.5, 10.1],
  'Đồng Tháp Mười': [105.9, 10.6],
  'Long Pasia (Sabah)': [115.85, 4.35],
  'Borneo highlands east of Long Pasia': [116.15, 4.2],
};
const DELTA_SEA = {
  'South China Sea off the delta': [107.5, 8.5],
  'Gulf of Thailand off Cà Mau': [104, 9],
};

test('the offline chart draws the Mekong delta and the Borneo highlands as land at zooms 4 and 4.5', async () => {
  await withApp(async (app) => {
    await app.openWorkspace({ bareChart: true });
    await waitForChart(app, 'Pelora offline');
    await hideLabels(app);
    const points = [...Object.entries(DELTA_LAND), ...Object.entries(DELTA_SEA)];
    const read = [];
    for (const zoom of [4, 4.5]) {
      for (const [name, colour] of await coloursAt(app, zoom, points))
        read.push(`z${zoom} ${name}: ${drawnAs(colour)}`);
    }
    assert.deepEqual(
      read,
      [4, 4.5].flatMap((zoom) =>
        points.map(([name]) => `z${zoom} ${name}: ${name in DELTA_LAND ? 'land' : 'water'}`),
      ),
    );
  });
});

// Lakes are water: the chart paints them black like the sea, their islands stay land.
const LAKE_CASES = [
  ['Tonle Sap', [104.1, 12.85], [6, 8, 10], SEA],
  ['Lake Toba', [98.6, 2.73], [8, 10], SEA],
  ['Laguna de Bay', [121.3, 14.4], [8, 10], SEA],
  ['Taihu', [120.2, 31.2], [6, 8, 10], SEA],
  ['Xishan island in Taihu', [120.254, 31.11], [10], LAND],
];

// Coastal lagoons are water on the chart too, and the towns on their shores stay land
// (a town is drawn in the built-up area's grey, so land here is anything but the sea's black).
const LAGOON_CASES = [
  ['Tam Giang', [107.505, 16.62], [8, 9, 10], SEA],
  ['Cầu Hai', [107.849, 16.327], [8, 9, 10], SEA],
  ['Thị Nại', [109.245, 13.83], [8, 9, 10], SEA],
  ['Ô Loan', [109.278, 13.274], [9, 10], SEA],
  ['Thale Sap Songkhla', [100.482, 7.198], [8, 9, 10], SEA],
  ['Huế', [107.59546, 16.4619], [9, 10], LAND],
  ['Quy Nhơn', [109.22367, 13.77648], [10], LAND],
  ['Songkhla', [100.5951, 7.19882], [10], LAND],
];

test('the offline chart draws lakes and lagoons as water, and the islands and shore towns as land', async () => {
  await withApp(async (app) => {
    await app.openWorkspace({ bareChart: true });
    await waitForChart(app, 'Pelora offline');
    await hideLabels(app);
    const cases = [...LAKE_CASES, ...LAGOON_CASES];
    const read = [];
    for (const [name, lonLat, zooms] of cases) {
      for (const zoom of zooms) {
        await moveChart(app, { center: lonLat, zoom });
        const [colour] = await chartPixels(app, [lonLat]);
        read.push(`z${zoom} ${name}: ${drawnAs(colour)}`);
      }
    }
    assert.deepEqual(
      read,
      cases.flatMap(([name, , zooms, colour]) => zooms.map((zoom) => `z${zoom} ${name}: ${drawnAs(colour)}`)),
    );
  });
});

// Lines from the sea into a lagoon: across its mouth, where boats go in and out, and, to
// show the chart's coast is seen where there is one, across the sand bar beside it.
const MOUTH_CASES = [
  ['Thuận An mouth', [107.6193, 16.5725], [107.6193, 16.564], 'open'],
  ['Tư Hiền mouth', [107.9213, 16.3575], [107.9215, 16.351], 'open'],
  ['Tư Hiền sand bar', [107.93, 16.36], [107.93, 16.345], 'coast'],
  ['Songkhla lake mouth', [100.5754, 7.2281], [100.5805, 7.222], 'open'],
  ['Songkhla lake sand bar', [100.59, 7.225], [100.583, 7.214], 'coast'],
];
// The coast is drawn grey over the black sea; a pixel of the line, even at its faint
// edge, is far brighter than the sea or the land.
const COAST_SEEN = 40;
// The zooms a boat comes in at; the mouths are a few hundred metres wide, under two
// pixels at zoom 10, where the coast's lines on either side of a mouth blur into it.
const MOUTH_ZOOMS = [11, 12];

test('the offline chart draws no coast across the mouths of lagoons open to the sea', async () => {
  await withApp(async (app) => {
    await app.openWorkspace({ bareChart: true });
    await waitForChart(app, 'Pelora offline');
    await hideLabels(app);
    const read = [];
    for (const [name, from, to] of MOUTH_CASES) {
      for (const zoom of MOUTH_ZOOMS) {
        const center = [(from[0] + to[0]) / 2, (from[1] + to[1]) / 2];
        await moveChart(app, { center, zoom });
        if (zoom === 11 && name.endsWith('mouth'))
          await app.screenshot(`lagoon-${name.replace(/\W+/g, '-')}-z11`);
        const brightest = await brightestBetween(app, from, to);
        read.push(`z${zoom} ${name}: ${brightest >= COAST_SEEN ? 'coast' : 'open'} (${brightest})`);
      }
    }
    assert.deepEqual(
      read.map((line) => line.replace(/ \(\d+\)$/, '')),
      MOUTH_CASES.flatMap(([name, , , seen]) => MOUTH_ZOOMS.map((zoom) => `z${zoom} ${name}: ${seen}`)),
      read.join('\n'),
    );
  });
});
