// What a fisher types that the page will not guess at, in the real window: a depth that
// reads two ways ("1.200": 1.2 m or 1200 m), a 13th species for a fishing ground, and a
// narrow colour range on the ocean panel's compact bar moved by the arrow keys.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { startApp, waitFor } from '../driver/app.mjs';
import { chartScript, openChartAt } from '../driver/chart.mjs';
import { OPEN_SEA_CENTRE as CENTRE, setOceanStack } from '../driver/ocean.mjs';

const TWELVE = Array.from({ length: 12 }, (_, i) => `Loài ${i + 1}`);
const WORDS = {
  'vi-VN': {
    twoWays: '“1.200” có thể hiểu hai cách: viết 1200 hoặc 1,2',
    full: 'Mỗi ngư trường lưu tối đa 12 loài: bỏ bớt một loài để thêm loài khác',
  },
  'en-US': {
    twoWays: '“1.200” reads two ways: write 1200 or 1.2',
    full: 'A fishing ground keeps at most 12 species: remove one to add another',
  },
};

let app;
const $ = (selector) => app.browser.$(selector);

before(async () => {
  app = await startApp();
  // Before the workspace, which reads the book once when it starts.
  const created = await app.invoke('spots_create', {
    input: { name: 'Gò Hòn Tre', lat: 12.25, lon: 109.3, species: TWELVE },
  });
  assert.equal(created.resolved?.species.length, 12, JSON.stringify(created));
  await openChartAt(app, CENTRE);
});

after(async () => {
  if (!app) return;
  try {
    for (const { id } of (await app.invoke('spots_list')).resolved ?? [])
      await app.invoke('spots_delete', { id });
  } finally {
    await app.quit();
  }
});

test('a narrow manual range on the compact bar widens with the arrow keys', async () => {
  await setOceanStack(
    app,
    [
      {
        uid: 'narrow',
        layerId: 'ocean-temp-depth',
        presentation: 'color',
        visible: true,
        opacity: 1,
        paletteId: 'thermal',
        rangeMode: 'manual',
        range: [27, 27.1],
      },
    ],
    { depth: 0.5 },
  );
  const range = () =>
    chartScript(
      app,
      () => window.__PELORA_OCEAN__?.engine()?.colorScaleOf('ocean-temp-depth')?.range ?? null,
    );
  await waitFor(async () => JSON.stringify(await range()) === '[27,27.1]', 30000, 'the narrow range');
  for (const language of ['en-US', 'vi-VN']) {
    await app.chooseLanguage(language);
    const before = (await range())[1];
    // Two presses of → on the high end's thumb, as the keyboard sends them.
    let thumbs = 0;
    for (let press = 0; press < 2; press++)
      thumbs = await app.browser.execute(() => {
        const found = document.querySelectorAll(
          '.sv-ocean-row[data-uid="narrow"] .sv-ocean-compact [role="slider"]',
        );
        // The thumb takes the keys once it has the focus (here without a focused window).
        found[1]?.focus();
        found[1]?.dispatchEvent(new FocusEvent('focusin', { bubbles: true }));
        found[1]?.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowRight', bubbles: true }));
        return found.length;
      });
    assert.equal(thumbs, 2);
    await waitFor(async () => (await range())[1] >= before + 0.2 - 1e-9, 5000, 'the high end moved up');
    const [low, high] = await range();
    assert.ok(low < high, `the range ${low}…${high} is not empty`);
    await app.screenshot(`compact-range-bar-${language}`);
  }
});

test('the spot form refuses a depth that reads two ways and keeps a 13th species with the reason', async () => {
  await app.openAssistant();
  for (const language of ['vi-VN', 'en-US']) {
    await app.chooseLanguage(language);
    await $('[data-testid="assistant-tab-spots"]').click();
    await waitFor(
      () => app.browser.execute(() => document.querySelectorAll('.sv-as-spot-actions button').length > 2),
      10000,
      'the spot in the list',
    );
    await app.browser.execute(() => document.querySelectorAll('.sv-as-spot-actions button')[2].click());
    await $('#sv-as-spot-name').waitForDisplayed({ timeout: 5000 });
    await $('#sv-as-spot-depth').setValue('1.200');
    await $('#sv-as-spot-species').setValue('Mực lá');
    await app.browser.keys('Enter');
    await $('[data-testid="spot-form-save"]').click();
    const shown = await app.browser.execute(() => ({
      text: document.querySelector('.sv-as-spot-form')?.textContent ?? '',
      species: document.querySelector('#sv-as-spot-species')?.value,
    }));
    assert.ok(shown.text.includes(WORDS[language].twoWays), shown.text);
    assert.ok(shown.text.includes(WORDS[language].full), shown.text);
    assert.equal(shown.species, 'Mực lá');
    await app.screenshot(`spot-form-refusals-${language}`);
    // Nothing was sent: the book still holds the spot as it was.
    const [stored] = (await app.invoke('spots_list')).resolved;
    assert.equal(stored.depthM, null);
    assert.equal(stored.species.length, 12);
    await app.browser.keys('Escape');
    await waitFor(
      () => app.browser.execute(() => !document.querySelector('#sv-as-spot-name')),
      5000,
      'the form to close',
    );
  }
});
