// The kit's controls in the real window, in Vietnamese and English: the AIS source kind
// as a named radio group the arrow keys choose in, the suggestion card kept off the layer
// rail's mode switch while the AIS sheet narrows the chart, a search field's clear button
// and Escape, and the chart's right-click menu taking the focus.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { chartScript, rightClickOnChart, waitForChart } from '../driver/chart.mjs';
import { startApp, waitFor } from '../driver/app.mjs';

let app;

before(async () => {
  app = await startApp();
  await app.openWorkspace();
  await waitForChart(app, 'Pelora offline');
});

after(async () => {
  if (app) await app.quit();
});

const WORDS = {
  'vi-VN': { kind: 'Kiểu kết nối', clear: 'Xóa', mode: 'Chế độ lớp' },
  'en-US': { kind: 'Connection type', clear: 'Clear', mode: 'Layer mode' },
};

// The boxes of two elements overlap.
function overlapping(a, b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

const box = (selector) =>
  app.browser.execute((s) => {
    const element = document.querySelector(s);
    if (!element) return null;
    const { left, top, right, bottom } = element.getBoundingClientRect();
    return { left, top, right, bottom };
  }, selector);

// The radio group's name and which choice is checked and focused.
const kinds = () =>
  app.browser.execute(() => {
    const group = document.querySelector('[data-testid="ais-add-form"] [role="radiogroup"]');
    const name = document.getElementById(group.getAttribute('aria-labelledby'))?.textContent;
    const radios = [...group.querySelectorAll('[role="radio"]')];
    return {
      name,
      checked: radios.find((r) => r.getAttribute('aria-checked') === 'true')?.textContent,
      focused: document.activeElement?.textContent,
      port: !!document.querySelector('[data-testid="ais-add-form"] input[inputmode="numeric"]'),
    };
  });

for (const tag of ['vi-VN', 'en-US']) {
  const lang = tag.slice(0, 2);
  const words = WORDS[tag];

  test(`${tag}: the AIS source kind is a named radio group; the tip card keeps off the rail`, async () => {
    if ((await app.shownLanguage()) !== tag) await app.chooseLanguage(tag);
    await app.clickTab('ais');
    const fold = await app.browser.$('.sv-ais-details button');
    await fold.waitForClickable({ timeout: 10000 });
    if (!(await app.browser.$('[data-testid="ais-add-form"]').isDisplayed())) await fold.click();
    await app.browser.$('[data-testid="ais-add-form"]').waitForDisplayed({ timeout: 5000 });

    await app.browser.$('[data-testid="ais-add-form"] [role="radio"][data-value="tcp"]').click();
    const start = await kinds();
    assert.equal(start.name, words.kind);
    assert.equal(start.checked, 'TCP / WiFi');
    await app.browser.keys('ArrowRight');
    await waitFor(async () => (await kinds()).checked === 'USB', 5000, 'USB chosen with the arrow');
    assert.equal((await kinds()).focused, 'USB');
    await app.browser.keys('ArrowLeft');
    await app.browser.keys('ArrowLeft');
    await waitFor(async () => (await kinds()).checked === 'UDP', 5000, 'UDP chosen with the arrows');
    await app.browser.execute(() => document.querySelector('[data-testid="ais-add-form"]').scrollIntoView());
    await app.screenshot(`kit-ais-kinds-${lang}`);

    // The first-run tip shows on a fresh profile once the page has settled.
    await app.browser.$('.wsf-tray').waitForExist({ timeout: 20000 });
    const mode = await app.browser.$(`[role="radiogroup"][aria-label="${words.mode}"]`);
    await mode.waitForDisplayed({ timeout: 5000 });
    await waitFor(
      async () => {
        const tray = await box('.wsf-tray > *');
        const rail = await box('.pl-mode-switch');
        return tray && rail && !overlapping(tray, rail);
      },
      5000,
      'the suggestion tray clear of the mode switch',
    );
    await app.screenshot(`kit-rail-ais-sheet-${lang}`);
    await app.clickTab('map');
  });

  test(`${tag}: a search field clears from its button and with Escape before the guide closes`, async () => {
    await app.browser.keys('F1');
    const field = await app.browser.$('[data-testid="guide-dialog"] input[type="search"]');
    await field.waitForDisplayed({ timeout: 5000 });
    await field.setValue('AIS');
    const clear = await app.browser.$(`[data-testid="guide-dialog"] button[aria-label="${words.clear}"]`);
    await clear.waitForDisplayed({ timeout: 5000 });
    await app.screenshot(`kit-search-clear-${lang}`);
    await clear.click();
    assert.equal(await field.getValue(), '');
    assert.equal(await app.browser.execute(() => document.activeElement?.type), 'search');

    await field.setValue('gió');
    await app.browser.keys('Escape');
    await waitFor(async () => (await field.getValue()) === '', 5000, 'Escape empties the field');
    assert.ok(await app.browser.$('[data-testid="guide-dialog"]').isDisplayed(), 'the guide stays open');
    await app.browser.keys('Escape');
    await app.browser.$('[data-testid="guide-dialog"]').waitForDisplayed({ reverse: true, timeout: 5000 });
  });

  test(`${tag}: the chart's right-click menu takes the focus and moves with the arrows`, async () => {
    await chartScript(app, () => {
      window.__PELORA_CHART__.jumpTo({ center: [110, 10], zoom: 5 });
    });
    await waitForChart(app, 'Pelora offline');
    await rightClickOnChart(app, [110, 9]);
    const menu = await app.browser.$('.sv-autofilter[role="menu"]');
    await menu.waitForDisplayed({ timeout: 5000 });
    await waitFor(
      () => app.browser.execute(() => !!document.activeElement?.closest('.sv-autofilter')),
      5000,
      'the focus in the menu',
    );
    await app.browser.keys('ArrowDown');
    await waitFor(
      () =>
        app.browser.execute(
          () => document.activeElement?.querySelector('.sv-autofilter-radius')?.dataset.km === '5',
        ),
      5000,
      'the first radius highlighted',
    );
    await app.screenshot(`kit-autofilter-${lang}`);
    await app.browser.keys('Escape');
    await menu.waitForDisplayed({ reverse: true, timeout: 5000 });
  });
}
