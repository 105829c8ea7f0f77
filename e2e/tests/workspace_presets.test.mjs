// Workspace presets in the real window over the stand-in services: the tuna preset chosen
// from the picker puts its layers in the ocean stack and on the chart and turns its
// species on; a preset saved from the picker is there again after a restart and is marked
// edited once the map no longer matches it.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { startApp, startStandin, waitFor } from '../driver/app.mjs';
import { chartScript } from '../driver/chart.mjs';
import { waitForOceanHook } from '../driver/ocean.mjs';

const chartReady = (app) =>
  waitFor(() => chartScript(app, () => !!window.__PELORA_CHART__?.loaded()), 90000, 'the chart');

const storedStack = (app) =>
  app.browser.execute(() => JSON.parse(localStorage.getItem('sv.ocean.v1') ?? '{}').state?.stack ?? []);

const pickerLabel = (app) =>
  app.browser.execute(() => document.querySelector('.wsf-picker')?.getAttribute('aria-label'));

async function choosePreset(app, name) {
  await app.browser.$('.wsf-picker').click();
  const row = await app.browser.$(`//button[contains(@class,"wsf-row-main")][.//span[text()="${name}"]]`);
  await row.waitForDisplayed({ timeout: 5000 });
  await row.click();
}

test('the tuna preset fills the stack and the chart; a saved preset survives a restart and shows edited', async () => {
  const standin = await startStandin();
  const env = { PELORA_MAPDATA_URL: standin.url };
  const name = 'Lưới đêm Côn Đảo';
  try {
    const first = await startApp({ backendUrl: standin.url, env });
    try {
      await first.openWorkspace();
      await first.chooseLanguage('vi-VN');
      await chartReady(first);
      await choosePreset(first, 'Câu cá ngừ đại dương');

      const wanted = ['ocean-temp-depth:color', 'ocean-chlorophyll:front', 'ocean-currents:particles'];
      const stack = await waitFor(
        async () => {
          const layers = (await storedStack(first)).map((e) => `${e.layerId}:${e.presentation}`);
          return wanted.every((w) => layers.includes(w)) ? layers : null;
        },
        15000,
        'the tuna layers in the stored stack',
      );
      // The stand-in host has no sea-level layer: that one is skipped, not invented.
      assert.ok(!stack.some((entry) => entry.startsWith('ocean-sla')));
      const drawn = await waitFor(
        () =>
          first.browser.execute(() => {
            const engine = window.__PELORA_OCEAN__?.engine();
            const map = window.__PELORA_CHART__;
            const stored = JSON.parse(localStorage.getItem('sv.ocean.v1')).state.stack;
            // A colour field is added once its statistics are there: every entry waits.
            const each = stored.map((e) => engine?.handlerOf(e.uid)?.layerIds() ?? []);
            const layers = each.flat();
            return each.every((ids) => ids.length > 0) && layers.every((id) => map.getLayer(id))
              ? layers.length
              : null;
          }),
        20000,
        'the preset drawn by the engine',
      );
      assert.ok(drawn >= 3);
      const species = await waitFor(
        () =>
          first.browser.execute(() =>
            ['ca_ngu_dai_duong', 'ca_ngu_vay_vang'].every((id) =>
              document.querySelector(
                `.pl-rail-entry[data-group="fish"][data-layer-id="${id}"][data-active="true"]`,
              ),
            ),
          ),
        15000,
        'both tuna species on',
      );
      assert.ok(species);
      assert.match(await pickerLabel(first), /^Bộ mẫu: Câu cá ngừ đại dương ·/);
      await first.fontsLoaded();
      await first.screenshot('presets-tuna-vi');

      // Saved from the picker's footer.
      await first.browser.$('.wsf-picker').click();
      await first.browser.$('.wsf-save-current').click();
      const input = await first.browser.$('.wsf-field input');
      await input.waitForDisplayed({ timeout: 5000 });
      // The proposed name is replaced as a user does it: all of it selected, then typed over.
      await input.click();
      await first.browser.keys(['Control', 'a']);
      await first.browser.keys('Delete');
      await input.addValue(name);
      await waitFor(async () => (await input.getValue()) === name, 5000, 'the typed name');
      await first.browser.$('//*[contains(@class,"wsf-dialog")]//button[normalize-space()="Lưu"]').click();
      await waitFor(
        async () => (await pickerLabel(first))?.startsWith(`Bộ mẫu: ${name} ·`),
        15000,
        'the saved preset current',
      );
    } finally {
      await first.quit();
    }

    const second = await startApp({ backendUrl: standin.url, env });
    try {
      await second.openWorkspace();
      await second.chooseLanguage('en-US');
      await chartReady(second);
      await waitFor(
        async () => (await pickerLabel(second))?.startsWith(`Presets: ${name} ·`),
        15000,
        'the saved preset after a restart',
      );
      assert.doesNotMatch(await pickerLabel(second), /edited/);
      // One layer hidden: the map no longer matches the preset. The picker names the
      // preset from the stored setup, before the ocean engine is up.
      await waitForOceanHook(second);
      await second.browser.execute(() => {
        const stored = JSON.parse(localStorage.getItem('sv.ocean.v1')).state.stack;
        window.__PELORA_OCEAN__.setStack(stored.map((e, i) => (i === 0 ? { ...e, visible: false } : e)));
      });
      await waitFor(async () => /\(edited\)/.test(await pickerLabel(second)), 10000, 'the edited mark');
      await second.browser.$('.wsf-picker').click();
      await second.browser.$('.wsf-menu').waitForDisplayed({ timeout: 5000 });
      await second.fontsLoaded();
      await second.screenshot('presets-menu-en');
    } finally {
      await second.quit();
    }
  } finally {
    await standin.stop();
  }
});
