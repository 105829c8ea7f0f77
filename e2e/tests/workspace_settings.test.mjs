// The Settings tab's customise overlay in the real window, in Vietnamese and English:
// every switch and choice changes what the workspace shows, and changes it back.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { startApp, waitFor } from '../driver/app.mjs';

const LABELS = {
  'vi-VN': {
    title: 'Tùy chỉnh không gian làm việc',
    left: 'Thanh lớp bên trái',
    right: 'Bảng bên phải',
    density: 'Mật độ',
    play: 'Phát',
    pause: 'Tạm dừng',
  },
  'en-US': {
    title: 'Customise the workspace',
    left: 'Left layer bar',
    right: 'Right panel',
    density: 'Density',
    play: 'Play',
    pause: 'Pause',
  },
};

let app;

before(async () => {
  app = await startApp();
  await app.openWorkspace();
});

after(async () => {
  if (app) await app.quit();
});

// Whether an element matching `selector` is drawn: in the document, with a size.
const drawn = (selector) =>
  app.browser.execute((s) => {
    const element = document.querySelector(s);
    if (!element) return false;
    const rect = element.getBoundingClientRect();
    return rect.width > 0 && rect.height > 0;
  }, selector);

async function becomes(selector, wanted, what) {
  await waitFor(
    async () => (await drawn(selector)) === wanted,
    5000,
    `${what} ${wanted ? 'shown' : 'hidden'}`,
  );
}

const overlay = '[data-testid="customise-overlay"]';

async function openOverlay(labels) {
  await app.clickTab('settings');
  await app.browser.$(overlay).waitForDisplayed({ timeout: 5000 });
  assert.equal(await app.browser.$(`${overlay} h2`).getText(), labels.title);
}

const flip = (id) => app.browser.$(`${overlay} #${id}`).click();
const choose = (group, value) =>
  app.browser.$(`${overlay} [role="radiogroup"][aria-label="${group}"] [data-value="${value}"]`).click();
const rootAttribute = (name) => app.browser.execute((n) => document.documentElement.getAttribute(n), name);

for (const tag of ['vi-VN', 'en-US']) {
  test(`${tag}: the time bar switch hides and brings back the day bar and the colour scales`, async () => {
    await app.chooseLanguage(tag);
    // The default preset's layers have their legends once the ocean engine is up.
    await becomes('.sv-ocean-legends .sv-legend', true, 'the ocean legend');
    await becomes('.svd-day-timeline-slot', true, 'the time bar');
    const date = await app.browser.execute(
      () => document.querySelector('[data-testid="day-label"]')?.textContent,
    );

    await openOverlay(LABELS[tag]);
    await flip('ws-time');
    assert.equal(await rootAttribute('data-ws-time'), 'off');
    await becomes('.svd-day-timeline-slot', false, 'the time bar');
    await becomes('.sv-ocean-legends .sv-legend', false, 'the ocean legend');
    await becomes('.sv-map-legends', false, 'the map legends');

    await flip('ws-time');
    await becomes('.svd-day-timeline-slot', true, 'the time bar');
    await becomes('.sv-ocean-legends .sv-legend', true, 'the ocean legend');
    // Hidden, not taken down: the day the bar showed is still the map's.
    assert.equal(
      await app.browser.execute(() => document.querySelector('[data-testid="day-label"]')?.textContent),
      date,
    );
    await app.browser.keys('Escape');
  });

  // Hidden, the bar stays mounted: a play it had started must not go on stepping the
  // ocean layers' day with no control on screen to stop it.
  test(`${tag}: hiding the time bar stops the day bar's play, and showing it leaves it stopped`, async () => {
    await app.chooseLanguage(tag);
    const labels = LABELS[tag];
    await becomes('.svd-day-timeline-slot', true, 'the time bar');
    const bar = () =>
      app.browser.execute(() => ({
        day: document.querySelector('[data-testid="day-label"]')?.textContent,
        offset: document
          .querySelector('[data-testid="day-timeline"] [role="slider"]')
          ?.getAttribute('aria-valuenow'),
        button: document
          .querySelector('[data-testid="day-timeline"] .svd-day-play')
          ?.getAttribute('aria-label'),
      }));
    const before = await bar();
    await app.browser.$(`[data-testid="day-timeline"] button[aria-label="${labels.play}"]`).click();
    await waitFor(async () => (await bar()).day !== before.day, 5000, 'the bar playing a day on');
    assert.equal((await bar()).button, labels.pause);
    await app.screenshot(`day-bar-playing-${tag}`);

    await openOverlay(labels);
    await flip('ws-time');
    await becomes('.svd-day-timeline-slot', false, 'the time bar');
    const hidden = await bar();
    await app.browser.pause(3200);
    assert.deepEqual(await bar(), { ...hidden, button: labels.play });

    await flip('ws-time');
    await becomes('.svd-day-timeline-slot', true, 'the time bar');
    await app.browser.pause(3200);
    assert.deepEqual(await bar(), { ...hidden, button: labels.play });
    await app.browser.keys('Escape');
    await app.browser.$(overlay).waitForDisplayed({ reverse: true, timeout: 5000 });
    await app.screenshot(`day-bar-shown-again-${tag}`);
  });

  test(`${tag}: the layer bar, right panel, suggestions, pinning and density choices each change the workspace`, async () => {
    await app.chooseLanguage(tag);
    const labels = LABELS[tag];
    await openOverlay(labels);

    await choose(labels.left, 'icons');
    await becomes('.sv-left-zone.is-icons', true, 'the icon bar');
    await choose(labels.left, 'hidden');
    await becomes('.sv-left-zone', false, 'the left bar');
    await becomes('.sv-left-handle', true, 'the left handle');
    // The overlay follows the left edge of the window.
    await waitFor(
      async () => (await app.browser.$(overlay).getLocation('x')) === 12,
      5000,
      'the overlay at the window edge',
    );
    await choose(labels.left, 'full');
    await becomes('.sv-left-zone:not(.is-icons)', true, 'the full bar');

    await choose(labels.right, 'collapsed');
    await becomes('.sv-right-zone.is-collapsed', true, 'the collapsed right panel');
    await choose(labels.right, 'open');
    await becomes('.sv-right-tabs', true, 'the right panel tabs');

    await flip('ws-tray');
    assert.equal(await rootAttribute('data-ws-tray'), 'off');
    await becomes('.sv-tray-host', false, 'the suggestion tray');
    await flip('ws-tray');
    assert.equal(await rootAttribute('data-ws-tray'), 'on');

    // Pinned blocks take a wider left bar, wider still in the comfortable density.
    const leftWidth = () =>
      app.browser.execute(() => document.querySelector('.sv-left-zone')?.getBoundingClientRect().width);
    const leftBecomes = (width, what) =>
      waitFor(async () => (await leftWidth()) === width, 5000, `the left bar ${width} px wide ${what}`);
    await leftBecomes(244, 'at first');
    await flip('ws-pinned');
    await leftBecomes(248, 'pinned');
    await choose(labels.density, 'comfortable');
    assert.equal(await rootAttribute('data-ws-density'), 'comfortable');
    await leftBecomes(268, 'pinned and comfortable');
    await choose(labels.density, 'compact');
    assert.equal(await rootAttribute('data-ws-density'), 'compact');
    await leftBecomes(248, 'pinned and compact');
    await flip('ws-pinned');
    await leftBecomes(244, 'unpinned');
    await app.browser.keys('Escape');
  });
}
