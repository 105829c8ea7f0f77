// The weather layers in the real window. No machine here may reach the weather service,
// so the page first shows the engine unavailable (the Marine Layers drawer holds only the
// status card); then the page's test hook hands it an engine double that records what
// the page asks of it, and the drawer shows the layer tree, the rail entries their
// settings, and a double-click on the chart the weather at that point, which the page
// asks of the stand-in's weather service with the keys the stand-in then hands out.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { doubleClickOnChart, waitForChart } from '../driver/chart.mjs';
import { startApp, waitFor } from '../driver/app.mjs';

let app;

const SEA = [110, 9];

before(async () => {
  app = await startApp();
  await app.openWorkspace({ bareChart: true });
  await app.chooseLanguage('en-US');
  await waitForChart(app, 'Pelora offline');
  await app.browser.execute((centre) => {
    window.__PELORA_CHART__.jumpTo({ center: centre, zoom: 5 });
  }, SEA);
  await app.browser.$('.pl-rail-column').waitForExist({ timeout: 30000 });
});

after(async () => {
  if (app) await app.quit();
});

// Builds the engine double inside the page and hands it to the weather layers.
function useEngineDouble() {
  return app.browser.execute(() => {
    const layers = new Map();
    const calls = (window.__weatherCalls = []);
    const noop = () => {};
    const controller = {
      container: document.querySelector('.maplibregl-map'),
      addWeatherLayer(code, overrides) {
        const id = overrides && typeof overrides.id === 'string' ? overrides.id : code;
        calls.push(`add ${id} ${JSON.stringify(overrides ?? null)}`);
        layers.set(id, overrides);
      },
      removeWeatherLayer(id) {
        calls.push(`remove ${id}`);
        layers.delete(id);
      },
      hasLayer: (id) => layers.has(id),
      setPaintProperty: (id, name, value) => calls.push(`paint ${id} ${name} ${value}`),
      weatherProvider: {
        getWeatherLayerConfig: (code) =>
          code === 'precip' ? ['precip-rate'] : { layer: { type: 'sample' } },
      },
      timeline: timelineDouble(calls),
      addLegendControl: () => (calls.push('legend'), {}),
      removeLegendControl: noop,
      addDataInspectorControl: (options) => (
        calls.push(`inspector ${options.event}`),
        { enable: noop, disable: noop }
      ),
      removeDataInspectorControl: () => calls.push('inspector removed'),
    };
    window.__PELORA_WEATHER__.useEngine(controller);

    // The engine's clock as the engine keeps it: a go-to lands inside the window and
    // says "advance" from inside the call; play moves it an hour a tick.
    function timelineDouble(calls) {
      const listeners = new Map();
      const emit = (name) => (listeners.get(name) ?? []).forEach((listener) => listener({ type: name }));
      let state = 'stopped';
      let ticker = null;
      const timeline = {
        startDate: new Date(Date.now() - 72 * 3600e3),
        endDate: new Date(Date.now() + 168 * 3600e3),
        currentDate: new Date(),
        goToDate(date) {
          calls.push(`timeline ${date.toISOString()}`);
          const at = Math.min(
            timeline.endDate.getTime(),
            Math.max(timeline.startDate.getTime(), date.getTime()),
          );
          timeline.currentDate = new Date(at);
          emit('advance');
        },
        on: (name, listener) => listeners.set(name, [...(listeners.get(name) ?? []), listener]),
        off: (name, listener) =>
          listeners.set(
            name,
            (listeners.get(name) ?? []).filter((l) => l !== listener),
          ),
        get isAnimating() {
          return state === 'playing';
        },
        get isPaused() {
          return state === 'paused';
        },
        play() {
          calls.push('timeline play');
          state = 'playing';
          tick();
          emit('play');
        },
        pause() {
          calls.push('timeline pause');
          state = 'paused';
          emit('pause');
        },
        resume() {
          calls.push('timeline resume');
          state = 'playing';
          tick();
          emit('resume');
        },
        enable: noop,
      };
      function tick() {
        ticker ??= setInterval(() => {
          if (state !== 'playing') return;
          timeline.currentDate = new Date(timeline.currentDate.getTime() + 3600e3);
          emit('advance');
        }, 400);
      }
      window.__stopTimelineDouble = () => {
        clearInterval(ticker);
        ticker = null;
      };
      window.__timelineDouble = timeline;
      return timeline;
    }
  });
}

// The close button of the open weather drawer (the kit sheet's, last in its head).
async function closeDrawer() {
  await app.browser.$('.sv-weather-drawer > header > button:last-child').click();
  await app.browser.$('.sv-weather-drawer').waitForExist({ reverse: true, timeout: 5000 });
}

const calls = () => app.browser.execute(() => window.__weatherCalls ?? []);

async function textsOf(selector) {
  return app.browser.execute(
    (s) => [...document.querySelectorAll(s)].map((n) => n.textContent.trim()),
    selector,
  );
}

async function textsOfAttr(selector, name) {
  return app.browser.execute(
    (s, a) => [...document.querySelectorAll(s)].map((n) => n.getAttribute(a)),
    selector,
    name,
  );
}

async function check(selector) {
  const box = await app.browser.$(selector);
  await box.waitForClickable({ timeout: 10000 });
  await box.click();
}

test('the drawer shows the status card while the engine is unavailable, then the layer tree', async () => {
  await app.browser.$('.svb-weather-status.is-down').waitForExist({ timeout: 30000 });
  // Several data layers at once: the drawer's and the rail's stay on together.
  await app.browser.$('.pl-mode-option[data-value="multi"]').click();
  await app.browser.$('.pl-rail-all-layers').click();
  await app.browser
    .$('[data-testid="marine-layers-drawer"] .svb-weather-card')
    .waitForExist({ timeout: 5000 });
  assert.equal(await app.browser.$('.sv-weather-tree').isExisting(), false);

  await useEngineDouble();
  const tree = await app.browser.$('[data-testid="marine-layers-drawer"] .sv-weather-tree');
  await tree.waitForExist({ timeout: 10000 });
  assert.equal(await app.browser.$('.svb-weather-card').isExisting(), false);
  assert.deepEqual(await textsOf('.sv-tree-multi-head'), ['Winds', 'Waves', 'Swell', 'Ocean Currents']);
  assert.deepEqual((await textsOf('.sv-tree-group-head')).slice(0, 5), [
    'Conditions',
    'Severe',
    'Other',
    'Maritime',
    'Wind',
  ]);
  // The engine start turned the cyclones on, the legend is the kit's, the timeline stands
  // at the map's date. The page does these in its effects, which may run a task after the
  // tree is drawn: read once they are all there, or the wait is over.
  const cyclones = 'add topical-cyclones {"id":"topical-cyclones"}';
  let started = [];
  await waitFor(
    async () => {
      started = await calls();
      return (
        started.includes(cyclones) &&
        started.includes('legend') &&
        started.some((c) => c.startsWith('timeline '))
      );
    },
    10000,
    'the engine start',
  ).catch(() => {});
  assert.ok(started.includes(cyclones), started.join('\n'));
  assert.ok(started.includes('legend'));
  assert.ok(started.some((c) => c.startsWith('timeline ')));

  // Waves is a multi-select item: heights and their flow together.
  await check('[data-tree-node="wave-heights"] [role="checkbox"]');
  await check('[data-tree-node="wave-particles"] [role="checkbox"]');
  await check('[data-tree-node="temperatures"] [role="checkbox"]');
  await app.browser.$('[data-layer-controls="wave-heights"]').waitForExist({ timeout: 5000 });
  const on = await calls();
  assert.ok(on.includes('add wave-heights {"paint":{"opacity":0.6}}'), on.join('\n'));
  assert.ok(on.includes('add wave-particles {"paint":{"opacity":0.9}}'), on.join('\n'));
  await app.browser.execute(() => {
    document.querySelector('.sv-weather-drawer-body').scrollTop = 0;
  });
  await app.screenshot('weather-drawer-en');

  const engineLoaded = await app.browser.execute(() =>
    performance.getEntriesByType('resource').some((entry) => entry.name.includes('WeatherEngineHost')),
  );
  assert.equal(engineLoaded, false, 'the weather engine is never loaded without keys');
  await closeDrawer();
});

// The page's clock set `ms` ahead (0: back to the computer's) for all the page reads of
// the time, as after an hour gone by or a machine asleep; its timers are left alone.
function movePageClock(ms) {
  return app.browser.execute((by) => {
    const Real = (window.__realDate ??= Date);
    window.Date = by
      ? class extends Real {
          constructor(...args) {
            if (args.length) super(...args);
            else super(Real.now() + by);
          }
          static now() {
            return Real.now() + by;
          }
          static [Symbol.hasInstance](value) {
            return value instanceof Real;
          }
        }
      : Real;
  }, ms);
}

// The hour the engine shows, the label, and the hour now as the label would name it.
function engineHourNow() {
  return app.browser.execute(() => {
    const timeline = window.__timelineDouble;
    const hour = Math.floor(Date.now() / 3600e3) * 3600e3;
    const name = new Intl.DateTimeFormat(document.documentElement.lang, {
      weekday: 'short',
      day: 'numeric',
      month: 'short',
      hour: '2-digit',
      minute: '2-digit',
      hourCycle: 'h23',
    }).format(new Date(hour));
    return {
      lang: document.documentElement.lang,
      engine: timeline.currentDate.toISOString(),
      label: document.querySelector('[data-testid="engine-timeline-label"]')?.textContent,
      now: new Date(hour).toISOString(),
      name,
      // How far the window's start lies from three days before now.
      startOff: Math.abs(timeline.startDate.getTime() - (Date.now() - 72 * 3600e3)),
    };
  });
}

const atHourNow = (shown) => shown.engine === shown.now && shown.label === shown.name;

// A chart left open with no map date: when the page comes back to the front an hour on,
// the weather layers and the label are the new hour's, on a window around it.
test('with no map date, the engine and its label go on to the hour now', async () => {
  await app.browser.$('[data-testid="engine-timeline"]').waitForExist({ timeout: 5000 });
  const before = await waitFor(
    async () => {
      const shown = await engineHourNow();
      return atHourNow(shown) ? shown : null;
    },
    5000,
    'the engine on the hour now',
  ).catch(async () => engineHourNow());
  assert.ok(atHourNow(before), JSON.stringify(before));

  const nextHour = Math.floor(Date.now() / 3600e3) * 3600e3 + 3600e3;
  await movePageClock(nextHour + 5 * 60e3 - Date.now());
  await app.browser.execute(() => window.dispatchEvent(new Event('focus')));
  const after = await waitFor(
    async () => {
      const shown = await engineHourNow();
      return atHourNow(shown) && shown.now !== before.now ? shown : null;
    },
    5000,
    'the engine on the next hour',
  ).catch(async () => engineHourNow());
  assert.ok(atHourNow(after) && after.now !== before.now, JSON.stringify({ before, after }));
  assert.ok(after.startOff < 60e3, JSON.stringify(after));
  await app.browser.$('[data-testid="engine-timeline"]').click();
  await app.browser.$('[data-testid="engine-timeline"] [role="slider"]').waitForExist({ timeout: 5000 });
  await app.screenshot('engine-timeline-next-hour-en');

  await app.chooseLanguage('vi-VN');
  const vi = await waitFor(
    async () => {
      const shown = await engineHourNow();
      return atHourNow(shown) && shown.lang === 'vi-VN' ? shown : null;
    },
    5000,
    'the label in Vietnamese',
  ).catch(async () => engineHourNow());
  assert.ok(atHourNow(vi) && vi.lang === 'vi-VN' && vi.now === after.now, JSON.stringify(vi));
  await app.screenshot('engine-timeline-next-hour-vi');
  await app.chooseLanguage('en-US');
  await app.browser.$('[data-testid="engine-timeline"] button[aria-expanded="true"]').click();

  // The computer's clock again, and an engine started on it for the tests that follow.
  await movePageClock(0);
  await useEngineDouble();
  await waitFor(async () => atHourNow(await engineHourNow()), 5000, 'a new engine on the hour now');
});

test('a rail entry turns on with its fixed configuration and offers its settings', async () => {
  const button = await app.browser.$('.pl-rail-entry[data-layer-id="wind-gusts"] .pl-rail-button');
  await button.waitForClickable({ timeout: 10000 });
  await button.click();
  await waitFor(
    async () => (await calls()).some((c) => c.startsWith('add wind-particles')),
    10000,
    'wind gusts with their flow',
  );
  const all = await calls();
  assert.ok(
    all.includes('add wind-gusts {"paint":{"sample":{"colorscale":{"range":{"min":0,"max":60}}}}}'),
    all.join('\n'),
  );
  // The drawer's layer stays on while the rail draws again.
  assert.ok(!all.includes('remove temperatures'), all.join('\n'));
  await app.browser.$('.pl-rail-entry[data-layer-id="wind-gusts"] .pl-rail-settings-button').click();
  const popover = await app.browser.$('.sv-weather-popover');
  await popover.waitForExist({ timeout: 5000 });
  assert.match(await popover.getText(), /^Winds[\s\S]*Opacity[\s\S]*Range \(kn\)/);
  await app.screenshot('weather-rail-settings-en');
});

test('the toolbar switches the data inspector, and the legend has its slot', async () => {
  const titles = await textsOfAttr('.svd-map-toolbar .svd-map-tool', 'title');
  assert.deepEqual(titles.slice(0, 3), [
    'Projection: 2D (click to switch to Globe)',
    'Show Data Inspector',
    'Go to my location',
  ]);
  const inspector = await app.browser.$('.svd-map-tool[title="Show Data Inspector"]');
  await inspector.click();
  await app.browser.$('.svd-map-tool[title="Hide Data Inspector"]').waitForExist({ timeout: 5000 });
  assert.ok((await calls()).includes('inspector move'));
  await app.screenshot('weather-toolbar-en');
  await app.browser.$('.svd-map-tool[title="Hide Data Inspector"]').click();
  assert.ok((await calls()).includes('inspector removed'));
  assert.equal(await app.browser.$('#map_legend.sv-wx-legend').isExisting(), true);
  assert.ok((await calls()).includes('legend'));
});

test("the engine's timeline takes the day bar's place, collapsed, and opens to a scrubber with play", async () => {
  assert.equal(await app.browser.$('[data-testid="day-timeline"]').isExisting(), false);
  const collapsed = await app.browser.$('[data-testid="engine-timeline"]');
  await collapsed.waitForExist({ timeout: 5000 });
  assert.equal(await collapsed.getAttribute('aria-expanded'), 'false');
  assert.match(
    await collapsed.getAttribute('aria-label'),
    /^Open the weather timeline: \w{3}, \w{3} \d+, \d\d:00$/,
  );
  await app.screenshot('engine-timeline-collapsed-en');
  await collapsed.click();
  const scrubber = await app.browser.$('[data-testid="engine-timeline"] [role="slider"]');
  await scrubber.waitForExist({ timeout: 5000 });
  assert.equal(await scrubber.getAttribute('aria-label'), 'Weather layers hour');
  assert.equal(await scrubber.getAttribute('aria-valuemin'), '0');
  // The engine's whole hours, three days back to a week ahead; now stands three days in.
  assert.ok(['239', '240'].includes(await scrubber.getAttribute('aria-valuemax')));
  const before = Number(await scrubber.getAttribute('aria-valuenow'));
  assert.ok(before === 71 || before === 72, String(before));
  await app.screenshot('engine-timeline-open-en');

  // A scrubbed hour moves the engine there.
  await scrubber.click();
  await app.browser.keys(['ArrowRight']);
  await waitFor(
    async () => Number(await scrubber.getAttribute('aria-valuenow')) !== before,
    5000,
    'the scrubber moved',
  );
  const moved = (await calls()).filter((c) => c.startsWith('timeline 2'));
  assert.match(moved.at(-1), /^timeline \d{4}-\d\d-\d\dT\d\d:00:00\.000Z$/);

  // The engine plays, and its hours come back to the control.
  await app.browser.$('[data-testid="engine-timeline"] button[aria-label="Play"]').click();
  assert.ok((await calls()).includes('timeline play'));
  const playedFrom = Number(await scrubber.getAttribute('aria-valuenow'));
  await waitFor(
    async () => Number(await scrubber.getAttribute('aria-valuenow')) >= playedFrom + 2,
    10000,
    'played hours',
  );
  await app.browser.$('[data-testid="engine-timeline"] button[aria-label="Pause"]').click();
  assert.ok((await calls()).includes('timeline pause'));
  await app.browser.execute(() => window.__stopTimelineDouble());

  // The played hours came back as the map date; a scrub forward and back again takes the
  // engine back with the label, to the hour it played last.
  const played = await waitFor(
    async () => {
      const now = await engineAndLabel();
      return now.engine === now.label ? now : null;
    },
    5000,
    'the engine and the label on the hour played last',
  );
  await app.browser.execute(() =>
    document.querySelector('[data-testid="engine-timeline"] [role="slider"]').focus(),
  );
  for (const key of ['ArrowRight', 'ArrowLeft']) {
    const from = await scrubber.getAttribute('aria-valuenow');
    await app.browser.keys([key]);
    await waitFor(async () => (await scrubber.getAttribute('aria-valuenow')) !== from, 5000, key);
  }
  // The engine follows the map date once the page has drawn it.
  await waitFor(
    async () => JSON.stringify(await engineAndLabel()) === JSON.stringify(played),
    5000,
    'the engine back on the hour played last',
  ).catch(() => {});
  assert.deepEqual(await engineAndLabel(), played);
  await app.screenshot('engine-timeline-scrubbed-back-en');

  await app.chooseLanguage('vi-VN');
  await app.browser
    .$('[data-testid="engine-timeline"] button[aria-label="Phát"]')
    .waitForExist({ timeout: 5000 });
  assert.equal(await scrubber.getAttribute('aria-label'), 'Giờ của lớp thời tiết');
  await app.screenshot('engine-timeline-scrubbed-back-vi');
  await app.browser.$('[data-testid="engine-timeline"] button[aria-label="Thu gọn dòng thời gian"]').click();
  const closed = await app.browser.$('[data-testid="engine-timeline"][aria-expanded="false"]');
  await closed.waitForExist({ timeout: 5000 });
  assert.match(await closed.getAttribute('aria-label'), /^Mở dòng thời gian thời tiết: /);
  await app.screenshot('engine-timeline-collapsed-vi');
  await app.chooseLanguage('en-US');
});

// "Time bar and colour scale" off hides the engine's timeline, still mounted (and the
// engine's legend control with it): a play it had started must not go on moving the
// weather layers with nothing on screen to stop it.
test("hiding the time bar pauses the engine's play, and showing it again leaves it paused", async () => {
  const collapsed = await app.browser.$('[data-testid="engine-timeline"][aria-expanded="false"]');
  if (await collapsed.isExisting()) await collapsed.click();
  const scrubber = await app.browser.$('[data-testid="engine-timeline"] [role="slider"]');
  await scrubber.waitForExist({ timeout: 5000 });
  const hour = async () => Number(await scrubber.getAttribute('aria-valuenow'));
  const from = await hour();
  await app.browser.$('[data-testid="engine-timeline"] button[aria-label="Play"]').click();
  await waitFor(async () => (await hour()) >= from + 2, 10000, 'played hours');
  const count = async (call) => (await calls()).filter((c) => c === call).length;
  const [pausedBefore, resumedBefore] = [await count('timeline pause'), await count('timeline resume')];

  const overlay = '[data-testid="customise-overlay"]';
  await app.clickTab('settings');
  await app.browser.$(overlay).waitForDisplayed({ timeout: 5000 });
  await app.browser.$(`${overlay} #ws-time`).click();
  await app.browser.$('.svd-day-timeline-slot').waitForDisplayed({ reverse: true, timeout: 5000 });
  assert.equal(await count('timeline pause'), pausedBefore + 1);
  const held = await hour();
  await app.browser.pause(2000);
  assert.equal(await hour(), held);

  await app.browser.$(`${overlay} #ws-time`).click();
  await app.browser.$('.svd-day-timeline-slot').waitForDisplayed({ timeout: 5000 });
  await app.browser.pause(2000);
  assert.equal(await hour(), held);
  assert.ok(await app.browser.$('[data-testid="engine-timeline"] button[aria-label="Play"]').isExisting());
  assert.equal(await count('timeline resume'), resumedBefore);
  await app.browser.keys('Escape');
  await app.browser.$(overlay).waitForDisplayed({ reverse: true, timeout: 5000 });
  await app.screenshot('engine-timeline-shown-again-en');
  await app.browser.execute(() => window.__stopTimelineDouble());
});

// The hour the engine shows and the hour the scrubber's label names.
function engineAndLabel() {
  return app.browser.execute(() => {
    const timeline = window.__timelineDouble;
    const first = Math.ceil(timeline.startDate.getTime() / 3600e3) * 3600e3;
    const step = Number(
      document.querySelector('[data-testid="engine-timeline"] [role="slider"]').getAttribute('aria-valuenow'),
    );
    return {
      lang: document.documentElement.lang,
      engine: timeline.currentDate.toISOString(),
      label: new Date(first + step * 3600e3).toISOString(),
    };
  });
}

const WEATHER_KEYS = { client_id: 'e2e-weather-id', client_secret: 'e2e-weather-secret' };

async function sectionText(name) {
  return app.browser.execute(
    (n) => document.querySelector(`[data-point-section="${n}"]`)?.textContent ?? '',
    name,
  );
}

test('a double-click on the chart opens the weather at that point, from the weather service', async () => {
  await app.standin.call('POST', '/__standin/config', { weatherKeys: WEATHER_KEYS });
  // A gateway's own error in front of the alerts: the section failed, never "no alerts".
  await app.standin.call('POST', '/__standin/weather-data/faults', {
    alerts: { status: 502, body: { message: 'Bad gateway' } },
  });
  const canvas = await app.browser.$('.maplibregl-canvas');
  await canvas.doubleClick();
  const drawer = await app.browser.$('[data-testid="weather-point-drawer"]');
  await drawer.waitForExist({ timeout: 10000 });
  await app.browser.$('[data-point-section="forecast"] tr').waitForExist({ timeout: 15000 });
  // The sheet took the focus.
  assert.equal(
    await app.browser.execute(() =>
      document.querySelector('[data-testid="weather-point-drawer"]').contains(document.activeElement),
    ),
    true,
  );
  await app.browser
    .$('[data-point-section="alerts"] [data-point-state="failed"]')
    .waitForExist({ timeout: 10000 });
  assert.match(
    await sectionText('alerts'),
    /^Active alerts within 50 milesCould not load this part\. Retry$/,
  );
  await app.screenshot('weather-point-failed-en');
  await app.standin.call('POST', '/__standin/weather-data/faults', {});
  await app.browser.$('[data-point-section="alerts"] button').click();
  await app.browser.$('[data-point-section="alerts"] li').waitForExist({ timeout: 10000 });
  assert.match(await drawer.getText(), /Weather at this point[\s\S]*° [\d.]+' [NS] · \d+° [\d.]+' [EW]/);
  // The ping at the point takes no clicks.
  const ping = await app.browser.$('.xw-ping');
  assert.equal(await ping.isExisting(), true);
  assert.equal(
    await app.browser.execute(() => getComputedStyle(document.querySelector('.xw-ping')).pointerEvents),
    'none',
  );

  // Each part comes from a request of its own: read once none is still loading.
  await app.browser
    .$('[data-point-section] [data-point-state="loading"]')
    .waitForExist({ reverse: true, timeout: 10000 });
  assert.deepEqual(
    await app.browser.execute(() =>
      [...document.querySelectorAll('[data-point-section]')].map((n) => n.getAttribute('data-point-section')),
    ),
    ['alerts', 'threats', 'impacts', 'conditions', 'forecast'],
  );
  assert.match(
    await sectionText('alerts'),
    /^Active alerts within 50 milesGALE WARNINGuntil .*SMALL CRAFT ADVISORYfrom .* until /,
  );
  assert.match(await sectionText('threats'), /Thunderstorms 30 miles SW of this point/);
  assert.match(await sectionText('impacts'), /Strong gusts and rough seas: small boats at riskSeverity 3/);
  assert.match(await sectionText('conditions'), /Mostly CloudyTemperature27 °CWind18 kn/);
  assert.equal((await textsOf('[data-point-section="forecast"] tr')).length, 7);
  await app.browser.$('.sv-point-details').click();
  await waitFor(
    async () => (await textsOf('[data-point-section="conditions"] tr')).length === 9,
    5000,
    'full details',
  );
  assert.equal(await app.browser.$('.sv-point-details').getText(), 'Hide Details');

  // Every request went to the weather service's address with the handed-out keys.
  const asked = await app.standinRequests('/weather-data/alerts/within');
  assert.equal(asked.length >= 1, true);
  assert.match(
    asked[0].query,
    /^p=[\d.]+%2C[\d.]+&radius=50mi&limit=10&client_id=e2e-weather-id&client_secret=e2e-weather-secret$/,
  );
  await app.screenshot('weather-point-en');

  await app.chooseLanguage('vi-VN');
  await app.browser.$('[data-point-section="forecast"] tr').waitForExist({ timeout: 15000 });
  assert.match(
    await drawer.getText(),
    /Thời tiết tại điểm[\s\S]*Cảnh báo đang hiệu lực trong bán kính 50 dặm/,
  );
  await app.screenshot('weather-point-vi');

  // Escape inside the sheet closes it (the language menu had the focus). A stalled link
  // ends in the failed state too.
  await drawer.$('h2').click();
  await app.browser.keys(['Escape']);
  await drawer.waitForExist({ reverse: true, timeout: 5000 });
  await app.standin.call('POST', '/__standin/weather-data/faults', {
    alerts: { status: 502, body: { message: 'Bad gateway' } },
    threats: { stallMs: 30000 },
  });
  // The pointer's double-click above is the user's; here the sea is double-clicked with
  // the events the page receives, so that a page slowed by a loaded machine (which
  // spreads the pointer's two presses past the desktop's double-click time) still opens
  // the sheet.
  await doubleClickOnChart(app, SEA);
  await drawer.waitForExist({ timeout: 10000 });
  await app.browser
    .$('[data-point-section="alerts"] [data-point-state="failed"]')
    .waitForExist({ timeout: 10000 });
  assert.match(await sectionText('threats'), /Đang tải…/);
  await app.screenshot('weather-point-failed-vi');
  await app.browser
    .$('[data-point-section="threats"] [data-point-state="failed"]')
    .waitForExist({ timeout: 30000 });
  assert.doesNotMatch(await drawer.getText(), /Không có cảnh báo nào|Không có dông bão/);
  await app.standin.call('POST', '/__standin/weather-data/faults', {});
  await app.browser.$('[data-point-section="threats"] button').click();
  await app.browser.$('[data-point-section="threats"] li').waitForExist({ timeout: 10000 });
  await closeDrawer();
  assert.equal(await app.browser.$('.svd-map-tool[title="Hiện số liệu tại điểm"]').isExisting(), true);
  await app.screenshot('weather-toolbar-vi');

  await app.browser.$('.pl-rail-all-layers').click();
  await app.browser.$('.sv-weather-tree').waitForExist({ timeout: 5000 });
  assert.deepEqual(await textsOf('.sv-tree-multi-head'), ['Gió', 'Sóng', 'Sóng lừng', 'Dòng chảy biển']);
  await app.screenshot('weather-drawer-vi');
  await closeDrawer();
  await app.browser.$('.pl-rail-entry[data-layer-id="wind-gusts"] .pl-rail-settings-button').click();
  await app.browser.$('.sv-weather-popover').waitForExist({ timeout: 5000 });
  await app.screenshot('weather-rail-settings-vi');
  await app.chooseLanguage('en-US');
});
