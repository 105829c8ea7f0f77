// The layer rail in the real window: ocean and fish layers switched from the rail change
// the chart at a sea point while the weather engine, which no machine here may reach,
// reports itself unavailable; and the page's content security policy refuses scripts it
// did not ship.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { chartDrawn, chartPixels, waitForChart } from '../driver/chart.mjs';
import { startApp, waitFor } from '../driver/app.mjs';

let app;

// Open sea east of Vietnam, clear of labels and coasts.
const SEA = [110, 9];

const railButton = (layerId) => `.pl-rail-entry[data-layer-id="${layerId}"] .pl-rail-button`;

function pressed(layerId) {
  return app.browser.execute(
    (selector) => document.querySelector(selector)?.getAttribute('aria-pressed') ?? null,
    railButton(layerId),
  );
}

async function clickRail(layerId) {
  const button = await app.browser.$(railButton(layerId));
  await button.waitForClickable({ timeout: 30000 });
  const before = await pressed(layerId);
  await button.click();
  await waitFor(async () => (await pressed(layerId)) !== before, 10000, `${layerId} switched`);
}

// The sea pixel once the chart is idle and two reads in a row agree.
async function seaPixel() {
  let last = null;
  return waitFor(
    async () => {
      const idle = await app.browser.execute(() => {
        const map = window.__PELORA_CHART__;
        return map.loaded() && map.areTilesLoaded();
      });
      if (!idle) return null;
      const now = JSON.stringify((await chartPixels(app, [SEA]))[0]);
      const steady = now === last;
      last = now;
      return steady ? JSON.parse(now) : null;
    },
    30000,
    'a steady sea pixel',
  );
}

async function closeDrawer() {
  await app.browser.$('.sv-weather-drawer > header > button:last-child').click();
  await app.browser.$('.sv-weather-drawer').waitForExist({ reverse: true, timeout: 5000 });
}

const differs = (a, b) => a.some((c, i) => Math.abs(c - b[i]) > 6);

async function pixelChangedFrom(baseline, what) {
  return waitFor(
    async () => {
      const pixel = await seaPixel();
      return differs(pixel, baseline) ? pixel : null;
    },
    30000,
    what,
  );
}

async function pixelBackTo(baseline, what) {
  return waitFor(async () => !differs(await seaPixel(), baseline), 30000, what);
}

before(async () => {
  app = await startApp();
  await app.openWorkspace({ bareChart: true });
  await app.chooseLanguage('en-US');
  await waitForChart(app, 'Pelora offline');
  await app.browser.execute((centre) => {
    window.__PELORA_CHART__.jumpTo({ center: centre, zoom: 5 });
  }, SEA);
  await waitForChart(app, 'Pelora offline');
  await app.browser.$('.pl-rail-column').waitForExist({ timeout: 30000 });
});

after(async () => {
  if (app) await app.quit();
});

test('the weather group says the weather could not load, with Retry, and never loads the engine', async () => {
  const status = await app.browser.$('.pl-rail-group-head .svb-weather-status.is-down');
  await status.waitForExist({ timeout: 30000 });
  assert.match(await status.getText(), /^Weather could not load · Retry$/);
  const unavailable = await app.browser.$$('.svb-unavailable .pl-rail-entry[data-group="weather"]');
  assert.equal(unavailable.length, 3);
  assert.equal((await app.standinRequests('/api/v1/xweather/mapsgl-credentials')).length >= 1, true);
  // A manual retry asks for the keys again and ends unavailable again.
  const asked = (await app.standinRequests('/api/v1/xweather/mapsgl-credentials')).length;
  await app.browser.$('.svb-weather-status .svb-link').click();
  await waitFor(
    async () => (await app.standinRequests('/api/v1/xweather/mapsgl-credentials')).length > asked,
    15000,
    'the keys asked again',
  );
  await app.browser.$('.svb-weather-status.is-down').waitForExist({ timeout: 15000 });
  const engineLoaded = await app.browser.execute(() =>
    performance.getEntriesByType('resource').some((entry) => entry.name.includes('WeatherEngineHost')),
  );
  assert.equal(engineLoaded, false, 'the weather engine is never loaded without keys');

  await app.browser.$('.pl-rail-all-layers').click();
  const card = await app.browser.$('[data-testid="marine-layers-drawer"] .svb-weather-card');
  await card.waitForExist({ timeout: 5000 });
  assert.match(
    await card.getText(),
    /Weather could not load[\s\S]*Ocean and fish layers, AIS and the fishing grounds log still work/,
  );
  assert.ok(await card.$('button.svb-retry').isExisting());
  await app.screenshot('layer-rail-weather-down-en');
  await closeDrawer();
  await app.chooseLanguage('vi-VN');
  await app.browser.$('.svb-weather-status.is-down').waitForExist({ timeout: 15000 });
  await app.screenshot('layer-rail-vi');
  await app.browser.$('.pl-rail-all-layers').click();
  await app.browser.$('.svb-weather-card').waitForExist({ timeout: 5000 });
  await app.screenshot('layer-rail-weather-down-vi');
  await closeDrawer();
  await app.chooseLanguage('en-US');
});

test('the rail turns a temperature layer and a species habitat on and off at a sea point', async () => {
  await app.screenshot('layer-rail-en');
  const baseline = await seaPixel();

  await clickRail('ocean-temp-depth');
  assert.equal(await pressed('ocean-temp-depth'), 'true');
  await pixelChangedFrom(baseline, 'the temperature field at the sea point');
  await clickRail('ocean-temp-depth');
  await pixelBackTo(baseline, 'the sea point without the temperature field');

  // A species with a habitat grid shows it through the Ocean stack.
  await clickRail('ca_thu');
  await waitFor(
    () => app.browser.execute(() => !!window.__PELORA_OCEAN__?.engine()?.handlerOf('pelora-habitat-ca_thu')),
    30000,
    'the habitat grid of the Spanish mackerel',
  );
  await pixelChangedFrom(baseline, 'the habitat grid at the sea point');
  await app.browser.$('.pl-habitat-legend').waitForExist({ timeout: 5000 });
  await app.screenshot('layer-rail-habitat-en');
  await clickRail('ca_thu');
  await pixelBackTo(baseline, 'the sea point without the habitat grid');
  assert.equal(await app.browser.$('.pl-habitat-legend').isExisting(), false);

  // A species without a grid draws its zones from the habitat answer.
  await clickRail('muc');
  await waitFor(
    () =>
      app.browser.execute(
        () => window.__PELORA_CHART__.getLayoutProperty('fish-muc-habitat-fill', 'visibility') === 'visible',
      ),
    30000,
    'the squid habitat zones',
  );
  // Its settings popover: the zones drawn again with the opacity let go of.
  const fillOpacity = () =>
    app.browser.execute(() =>
      JSON.stringify(window.__PELORA_CHART__.getPaintProperty('fish-muc-habitat-fill', 'fill-opacity')),
    );
  const settings = '.pl-rail-entry[data-layer-id="muc"] .pl-rail-settings-button';
  await app.browser.$(settings).click();
  const popover = await app.browser.$('.pl-fish-popover');
  await popover.waitForExist({ timeout: 5000 });
  assert.match(await popover.getText(), /^Squid · Habitat suitability[\s\S]*Opacity 80%/);
  assert.match(await fillOpacity(), /0\.7\b/);
  await app.screenshot('layer-rail-fish-settings-en');
  await app.browser.execute(() => document.querySelector('.pl-fish-popover [role="slider"]').focus());
  await app.browser.keys(['ArrowLeft']);
  // 0.75 of the starting 0.8: the top of the score range at 0.7 × 0.75 / 0.8.
  await waitFor(async () => /0\.656\b/.test(await fillOpacity()), 10000, 'the zones at 75 %');
  await app.browser.keys(['Escape']);
  await popover.waitForExist({ reverse: true, timeout: 5000 });
  await app.chooseLanguage('vi-VN');
  await app.browser.$(settings).click();
  await app.browser.$('.pl-fish-popover').waitForExist({ timeout: 5000 });
  assert.match(
    await app.browser.$('.pl-fish-popover').getText(),
    /^Mực · Mức phù hợp sinh cảnh[\s\S]*Độ đậm 75%/,
  );
  await app.screenshot('layer-rail-fish-settings-vi');
  await app.browser.keys(['Escape']);
  await app.chooseLanguage('en-US');

  // The link goes. Two days on the day bar have no zones; back on today by its keys, the
  // zones held for today are drawn again, today's own: the legend names no other day.
  await app.standin.call('POST', '/__standin/scenario', {
    rules: [{ method: 'GET', pathPrefix: '/api/species/', times: null, drop: true }],
  });
  const zonesDrawn = () =>
    app.browser.execute(() => !!window.__PELORA_CHART__.getLayer('fish-muc-habitat-fill'));
  await app.browser.execute(() =>
    document.querySelector('[data-testid="day-timeline"] [role="slider"]').focus(),
  );
  await app.browser.keys(['ArrowRight', 'ArrowRight']);
  await waitFor(async () => !(await zonesDrawn()), 20000, 'no zones for a day that cannot be had');
  await app.browser.keys(['ArrowLeft', 'ArrowLeft']);
  await waitFor(zonesDrawn, 10000, 'the zones held for today, back on today');
  const legendDay = () =>
    app.browser.execute(() => document.querySelector('.pl-habitat-legend-day')?.textContent ?? null);
  assert.equal(await legendDay(), null);
  await chartDrawn(app, 1);
  await app.fontsLoaded();
  await app.screenshot('habitat-back-today-offline-en');
  await app.chooseLanguage('vi-VN');
  await chartDrawn(app, 1);
  await app.fontsLoaded();
  await app.screenshot('habitat-back-today-offline-vi');
  await app.chooseLanguage('en-US');
  await app.standin.call('DELETE', '/__standin/scenario');

  await clickRail('muc');
  await waitFor(
    () => app.browser.execute(() => !window.__PELORA_CHART__.getLayer('fish-muc-habitat-fill')),
    10000,
    'the squid zones removed',
  );
});

test('the page policy refuses an injected inline script and a script from another origin', async () => {
  const outcome = await app.browser.executeAsync((foreign, done) => {
    const violations = [];
    document.addEventListener('securitypolicyviolation', (event) =>
      violations.push({ directive: event.effectiveDirective, blocked: event.blockedURI }),
    );
    const inline = document.createElement('script');
    inline.textContent = 'window.__injectedInline = true;';
    document.head.append(inline);
    const remote = document.createElement('script');
    remote.src = foreign;
    remote.onerror = () =>
      setTimeout(() => done({ inline: window.__injectedInline === true, violations }), 50);
    remote.onload = () => done({ inline: window.__injectedInline === true, violations, loaded: true });
    document.head.append(remote);
  }, `${app.standin.url}/__standin/requests?path=/x.js`);
  assert.equal(outcome.inline, false, 'the inline script did not run');
  assert.equal(outcome.loaded, undefined, 'the foreign script did not load');
  assert.deepEqual(
    outcome.violations.map((v) => [
      v.directive.replace(/-elem$/, ''),
      v.blocked.replace(app.standin.url, 'foreign'),
    ]),
    [
      ['script-src', 'inline'],
      ['script-src', 'foreign/__standin/requests?path=/x.js'],
    ],
  );
});
