// The ocean panel in the real window over the stand-in map-data host, used as a fisher
// would: a preset from the menu, a layer added through the dialog, its range typed and
// its depth switched with the colours on the chart following, and the stack found again
// after a restart.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { chartPixels, waitForOceanLayer, waitForChart } from '../driver/chart.mjs';
import { startApp, waitFor } from '../driver/app.mjs';
import { OPEN_SEA_CENTRE as CENTRE, OPEN_SEA_POINTS as SEA_POINTS } from '../driver/ocean.mjs';

const STORAGE_KEY = 'sv.ocean.v1';

let app;

async function openChart(which) {
  await which.openWorkspace();
  await waitForChart(which, 'Pelora offline');
  await which.browser.execute((centre) => {
    window.__PELORA_CHART__.jumpTo({ center: centre, zoom: 5 });
  }, CENTRE);
  await waitForChart(which, 'Pelora offline');
}

const rowUids = (which = app) =>
  which.browser.execute(() => [...document.querySelectorAll('.sv-ocean-row')].map((row) => row.dataset.uid));

const waitForLayer = (uid, what) => waitForOceanLayer(app, uid, what);

// The colours at the sea points once two reads in a row agree (tiles fade in).
async function steadyPixels() {
  let last = null;
  return waitFor(
    async () => {
      const now = JSON.stringify(await chartPixels(app, SEA_POINTS));
      const steady = now === last;
      last = now;
      return steady ? now : null;
    },
    15000,
    'steady pixels',
  );
}

async function clickText(selector, text) {
  const element = await app.browser.$(`//${selector}[contains(normalize-space(.), "${text}")]`);
  await element.waitForDisplayed({ timeout: 5000 });
  await element.click();
}

async function typeInto(selector, text) {
  const field = await app.browser.$(selector);
  await field.waitForDisplayed({ timeout: 5000 });
  await field.click();
  await field.clearValue();
  await field.setValue(text);
  await app.browser.keys('Enter');
}

// A right click on the row's live value. The driver lets the right button go as the left
// one (a click follows), so the press lands where a click does nothing.
async function openRowMenu(uid) {
  await (await app.browser.$(`.sv-ocean-row[data-uid="${uid}"] .sv-ocean-live`)).click({ button: 'right' });
  await (await app.browser.$('[role="menu"]')).waitForDisplayed({ timeout: 5000 });
}

const textOf = (selector) =>
  app.browser.execute((css) => document.querySelector(css)?.textContent ?? '', selector);

before(async () => {
  app = await startApp();
  await openChart(app);
  await app.chooseLanguage('en-US');
});

after(async () => {
  if (app) await app.quit();
});

test('a first run starts from the default preset; a preset from the menu replaces the stack', async () => {
  // The stand-in has no sea-level layer: the default preset keeps temperature and currents.
  await waitFor(async () => (await rowUids()).length === 2, 20000, 'the default preset in the panel');
  assert.match(await textOf('.sv-ocean-presets-button'), /Presets: Default/);

  await (await app.browser.$('.sv-ocean-presets-button')).click();
  await clickText('*[@role="menuitemradio"]', 'Thermal front');
  await waitFor(
    () =>
      app.browser
        .execute(() => [...document.querySelectorAll('.sv-ocean-row-name')].map((name) => name.textContent))
        .then((names) => names.length === 2 && names.every((name) => name.startsWith('SST')) && names),
    10000,
    'the thermal-front layers',
  );
  assert.doesNotMatch(await textOf('.sv-ocean-presets-button'), /edited/);
  await app.screenshot('ocean-panel-preset-en-US');
});

// The sub-menu under the pointer, as a user opens it.
async function openPresetsSubMenu(index) {
  await (await app.browser.$('.sv-ocean-presets-button')).click();
  const triggers = await app.browser.$$('[role="menu"] [role="menuitem"][aria-haspopup="menu"]');
  await triggers[index].moveTo();
  await waitFor(async () => (await app.browser.$$('[role="menu"]')).length === 2, 5000, 'the sub-menu');
}

test('the presets menu marks the current preset and lists the user presets in its rename and delete sub-menus', async () => {
  await (await app.browser.$('.sv-ocean-presets-button')).click();
  await clickText('*[@role="menuitem"]', 'Save current layers');
  const name = await app.browser.$('.sv-ocean-name-field input');
  await name.waitForDisplayed({ timeout: 5000 });
  await name.setValue('Front at dawn');
  await app.browser.keys('Enter');
  await waitFor(async () => !(await name.isExisting()), 5000, 'the name dialog to close');

  for (const tag of ['en-US', 'vi-VN']) {
    await app.chooseLanguage(tag);
    await openPresetsSubMenu(1);
    const checked = await app.browser.execute(() =>
      [...document.querySelectorAll('[role="menuitemradio"][aria-checked="true"]')].map(
        (item) => item.textContent,
      ),
    );
    assert.equal(checked.length, 1, `one preset marked: ${checked}`);
    await app.screenshot(`ocean-presets-menu-${tag}`);
    await app.browser.keys('Escape');
    await waitFor(
      async () => (await app.browser.$$('[role="menu"]')).length === 0,
      5000,
      'the menu to close',
    );
  }
  await app.chooseLanguage('en-US');
  await openPresetsSubMenu(1);
  await clickText('*[@role="menu"]//*[@role="menuitem"]', 'Front at dawn');
  await waitFor(
    () => app.browser.execute(() => JSON.stringify(localStorage).includes('Front at dawn') === false),
    5000,
    'the preset deleted',
  );
  // The tests after this one start from the thermal front.
  await (await app.browser.$('.sv-ocean-presets-button')).click();
  await clickText('*[@role="menuitemradio"]', 'Thermal front');
  await waitFor(
    async () => /Presets: Thermal front/.test(await textOf('.sv-ocean-presets-button')),
    5000,
    'the thermal front again',
  );
});

test('a layer added through the dialog recolours with its typed range and redraws at 60 m', async () => {
  await (await app.browser.$('.sv-ocean-add')).click();
  await (await app.browser.$('[data-presentation="color"]')).click();
  await app.screenshot('ocean-add-layer-en-US');
  await (await app.browser.$('[data-layer="ocean-temp-depth"]')).click();

  const uid = await waitFor(
    () => app.browser.execute(() => document.querySelector('.sv-ocean-row.is-expanded')?.dataset.uid ?? null),
    5000,
    'the new layer expanded',
  );
  assert.equal((await rowUids())[0], uid, 'the new layer is on top');
  await waitForLayer(uid, 'the new temperature field');
  const automatic = await steadyPixels();

  await typeInto('.sv-ocean-row.is-expanded input[type="text"][aria-label="Min"]', '20,5');
  await typeInto('.sv-ocean-row.is-expanded input[type="text"][aria-label="Max"]', '31');
  const stored = await waitFor(
    () =>
      app.browser.execute((id) => {
        const state = JSON.parse(localStorage.getItem('sv.ocean.v1') ?? '{}').state;
        const layer = state?.stack?.find((l) => l.uid === id);
        return layer?.range?.[0] === 20.5 && layer.range[1] === 31 && layer.rangeMode === 'manual'
          ? layer
          : null;
      }, uid),
    5000,
    'the typed range stored',
  );
  assert.deepEqual(stored.range, [20.5, 31]);
  await waitForLayer(uid, 'the field with the typed range');
  const narrow = await waitFor(
    async () => {
      const now = await steadyPixels();
      return now !== automatic ? now : null;
    },
    15000,
    'the colours to follow the typed range',
  );

  await (
    await app.browser.$('.sv-ocean-row.is-expanded [role="combobox"][aria-label="Layer depth"]')
  ).click();
  const level = await app.browser.$('[role="option"][data-value="60"]');
  await level.waitForDisplayed({ timeout: 5000 });
  await app.screenshot('ocean-layer-depth-en-US');
  await level.click();
  await waitFor(
    async () => /SWT \(°C\) · 60\.0 m/.test(await textOf('.sv-ocean-row.is-expanded .sv-ocean-row-name')),
    5000,
    'the title at 60 m',
  );
  await waitForLayer(uid, 'the field at 60 m');
  await waitFor(
    async () => {
      const now = await steadyPixels();
      return now !== narrow ? now : null;
    },
    15000,
    'the field redrawn at 60 m',
  );
  assert.match(await textOf('.sv-ocean-presets-button'), /edited/);
  await app.screenshot('ocean-settings-en-US');
  await app.browser.execute(() =>
    document
      .querySelector('.sv-ocean-row.is-expanded [role="slider"][aria-label="Opacity"]')
      .scrollIntoView(),
  );
  await app.screenshot('ocean-settings-opacity-en-US');
});

test("a row's right-click menu moves the layer down and up again; Escape closes it", async () => {
  const [top, second] = await rowUids();
  await openRowMenu(top);
  await app.screenshot('ocean-row-menu-en-US');
  assert.equal(
    await app.browser.execute(
      () => document.querySelector('[role="menu"] [data-presentation="color"]')?.dataset.disabled,
    ),
    '',
    'the current presentation is not offered',
  );
  await clickText('*[@role="menuitem"]', 'Move down');
  await waitFor(async () => (await rowUids())[1] === top, 5000, 'the layer one down');
  assert.equal((await rowUids())[0], second);

  await openRowMenu(top);
  await clickText('*[@role="menuitem"]', 'Move up');
  await waitFor(async () => (await rowUids())[0] === top, 5000, 'the layer on top again');

  await openRowMenu(top);
  await app.browser.keys('Escape');
  await waitFor(
    () => app.browser.execute(() => !document.querySelector('[role="menu"]')),
    5000,
    'the menu closed',
  );
});

test('the stack is found again after a restart, also in Vietnamese', async () => {
  const before = await rowUids();
  await waitFor(
    () =>
      app.browser.execute(
        (key, uids) => {
          const state = JSON.parse(localStorage.getItem(key) ?? '{}').state;
          return JSON.stringify(state?.stack?.map((l) => l.uid).reverse()) === JSON.stringify(uids);
        },
        STORAGE_KEY,
        before,
      ),
    5000,
    'the stack stored',
  );
  await app.quitFromPage();
  await app.quit();
  app = await startApp();
  await openChart(app);
  await app.chooseLanguage('en-US');
  await app.chooseLanguage('en-US');
  await waitFor(async () => (await rowUids()).length === before.length, 20000, 'the stack after the restart');
  assert.deepEqual(await rowUids(), before);
  const title = await app.browser.execute(() => document.querySelector('.sv-ocean-row-name').textContent);
  assert.match(title, /60\.0 m/);

  await app.chooseLanguage('vi-VN');
  await waitFor(
    async () => (await textOf('.sv-ocean-add')).includes('Thêm lớp'),
    5000,
    'the panel in Vietnamese',
  );
  // The expanded row is kept too; open it where the restart found it closed.
  if (!(await app.browser.execute(() => !!document.querySelector('.sv-ocean-row.is-expanded'))))
    await (await app.browser.$('.sv-ocean-row-title')).click();
  await app.screenshot('ocean-settings-vi-VN');
  await openRowMenu((await rowUids())[0]);
  assert.ok(
    await app.browser.execute(() => !!document.querySelector('.sv-ocean-row.is-expanded')),
    'the row stays open under its menu',
  );
  await app.screenshot('ocean-row-menu-vi-VN');
  await app.browser.keys('Escape');
  await (await app.browser.$('.sv-ocean-add')).click();
  await (await app.browser.$('[data-presentation="isoline"]')).click();
  await app.screenshot('ocean-add-layer-vi-VN');
});
