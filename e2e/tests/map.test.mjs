import assert from 'node:assert/strict';
import { test } from 'node:test';

import { brightestBetween, chartPixels, placeLabels, waitForChart } from '../driver/chart.mjs';
import { withApp } from '../driver/app.mjs';

// A point of the South China Sea and one in north-eastern Cambodia, both in the
// chart's first view and clear of labels.
const SEA = [110, 9];
const LAND = [106.3, 13.3];

test('the offline chart shows sea, coast and place labels, and relabels places with the language', async () => {
  await withApp(async (app) => {
    // The chart lives in the workspace, behind the sign-in gate.
    await app.openWorkspace();
    await app.chooseLanguage('vi-VN');
    // The online style's address does not resolve here: the chart goes offline.
    await waitForChart(app, 'Pelora offline');
    const [sea, land] = await chartPixels(app, [SEA, LAND]);
    // The sea is painted black under the data layers; land is the dark background.
    assert.deepEqual(sea, [0, 0, 0, 255]);
    assert.deepEqual(land, [12, 12, 12, 255]);
    assert.ok((await brightestBetween(app, [108.5, 12], [110, 12])) >= 40, 'the coast of Khánh Hòa');

    const vi = await placeLabels(app);
    assert.ok(vi.includes('Campuchia') && vi.includes('TP. Hồ Chí Minh'), vi.join());
    await app.screenshot('chart-vi');

    await app.chooseLanguage('en-US');
    await waitForChart(app, 'Pelora offline');
    const en = await placeLabels(app);
    assert.ok(en.includes('Cambodia') && en.includes('Ho Chi Minh City'), en.join());
    assert.ok(!en.includes('Campuchia'), en.join());
    await app.screenshot('chart-en');
  });
});
