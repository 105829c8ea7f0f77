import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { chartScript, clickOnChart, drawPolygon, moveChart } from '../driver/chart.mjs';
import { startApp, waitFor } from '../driver/app.mjs';
import { waitForOceanHook } from '../driver/ocean.mjs';

const RESPONSES = '/api/v1/ai/responses';
const MODEL = 'pelora-e2e';

let app;
const conversations = new Set();
before(async () => {
  app = await startApp();
  await app.openWorkspace();
  await waitFor(() => chartScript(app, () => !!window.__PELORA_CHART__?.loaded()), 90000, 'the chart');
});
after(async () => {
  if (app) await app.quitDeletingChats(conversations);
});

const completed = { completed: { model: MODEL, status: 'completed', output: [] } };
const call = (name, args, callId) => ({ functionCall: { name, arguments: JSON.stringify(args), callId } });

async function settled() {
  await waitFor(
    () =>
      app.browser.execute(() => {
        const answer = [...document.querySelectorAll('[data-testid="assistant-panel"] li[data-role]')].at(-1);
        return answer?.dataset.role !== 'user' && answer?.dataset.pending === 'false';
      }),
    30000,
    'the answer to be stored',
  );
}

// The opening developer message of the gateway's latest request.
async function turnContext() {
  const request = (await app.standinRequests(RESPONSES)).at(-1);
  const message = request.json.input.find((item) => item.role === 'developer');
  const content = message.content;
  return typeof content === 'string' ? content : content.map((part) => part.text ?? '').join('\n');
}

const composer = () =>
  app.browser.execute(() => ({
    zone: document.querySelector('[data-testid="assistant-zone-chip"]')?.textContent ?? null,
    picked: document.querySelector('[data-testid="assistant-picked-chip"]')?.textContent ?? null,
    workspace: document.querySelector('[data-testid="assistant-workspace"]')?.textContent ?? null,
    pick: document.querySelector('[data-testid="assistant-pick"]')?.textContent ?? null,
  }));

test('a question carries the drawn zone, the picked point, the view, the map date and the ocean layers', async () => {
  await app.chooseLanguage('en-US');
  // A day picked on the timeline: the map date.
  await waitForOceanHook(app);
  await app.browser.execute(() => window.__PELORA_OCEAN__.setView({ time: '2026-12-15T00:00:00.000Z' }));
  await moveChart(app, { center: [109.75, 12.1], zoom: 8 });
  await drawPolygon(app, [
    [109.35, 12.0],
    [109.6, 12.0],
    [109.6, 12.25],
    [109.35, 12.25],
  ]);
  await waitFor(
    () => app.browser.execute(() => !!document.querySelector('[data-testid="zone-current-area"]')),
    10000,
    'the drawing',
  );
  await app.browser.execute(() =>
    document.querySelector('[data-testid="zone-drawer"] .pl-zone-close')?.click(),
  );

  await app.openAssistant();
  await waitFor(async () => (await composer()).zone === 'Drawn zone', 10000, 'the drawn zone chip');
  assert.equal((await composer()).pick, 'Pick a point');

  // Pick mode: the crosshair until a click on the chart gives the point.
  await app.browser.$('[data-testid="assistant-pick"]').click();
  assert.equal(await chartScript(app, () => window.__PELORA_CHART__.getCanvas().style.cursor), 'crosshair');
  assert.equal((await composer()).pick, 'Click the chart to pick a point');
  // Beside the drawing: a click on it would select it and open the zone drawer again.
  await clickOnChart(app, [109.8, 12.1]);
  await waitFor(async () => (await composer()).picked !== null, 10000, 'the picked chip').catch(
    async (error) => {
      await app.screenshot('assistant-map-pick-failed');
      throw error;
    },
  );
  const shown = await composer();
  assert.match(shown.picked, /^12°0\d\.\d\d'N 109°(47|48)\.\d\d'E$/);
  assert.equal(shown.pick, 'Pick again');
  assert.notEqual(
    await chartScript(app, () => window.__PELORA_CHART__.getCanvas().style.cursor),
    'crosshair',
  );
  assert.ok(await app.browser.execute(() => !!document.querySelector('.sv-as-pin.picked .sv-as-pin-dot')));
  assert.match(shown.workspace, /^On screen: .+ · Dec 15$/);
  await app.fontsLoaded();
  await app.screenshot('assistant-map-composer-en');

  await app.scriptAiRounds([{ events: [{ text: 'The zone looks calm.' }, completed] }]);
  await app.askAssistant('How is the sea in this zone?');
  await settled();
  const context = await turnContext();
  assert.match(
    context,
    /Zone attached to this chat: zone "Drawn zone" the user is drawing on the map \(not saved\)/,
  );
  assert.match(context, /Map centre in view: /);
  assert.match(context, /Map bounds: west \d+\.\d{3}, south /);
  assert.match(context, /Point the user picked on the map: lat 12\.\d+, lon 109\.\d+/);
  assert.match(context, /Date selected on the map timeline: 2026-12-15\./);
  // The default ocean preset's visible layers, by id and name, top first.
  assert.match(context, /- Ocean layers, top first: [a-z][\w-]* \([^)]+\)/);
  assert.match(context, /propose_map_view ocean_layers ids: /);

  // The same composer in Vietnamese.
  await app.chooseLanguage('vi-VN');
  await waitFor(async () => (await composer()).zone === 'Vùng vừa vẽ', 10000, 'the Vietnamese chip');
  assert.match((await composer()).workspace, /^Đang xem: .+ · 15\/12$/);
  await app.screenshot('assistant-map-composer-vi');

  // "Save the point" opens the spot form at the picked point.
  await app.browser.$('[data-testid="assistant-save-point"]').click();
  const name = await app.browser.$('#sv-as-spot-name');
  await name.waitForDisplayed({ timeout: 5000 });
  assert.equal(await name.getValue(), `Ngư trường ${shown.picked}`);
  await app.browser.keys('Escape');
  await name.waitForDisplayed({ timeout: 5000, reverse: true });
  await app.browser.$('[data-testid="assistant-tab-chat"]').click();

  // × leaves the drawing out of the next question.
  await app.browser.execute(() =>
    document.querySelector('[data-testid="assistant-zone-chip"] button')?.click(),
  );
  await waitFor(async () => (await composer()).zone === null, 5000, 'the chip to go');
  for (const conversation of (await app.invoke('chat_list', {})).resolved) conversations.add(conversation.id);
});

test('a mini-map card is drawn on the chart; a move inside pins the place, far outside only says so', async () => {
  await app.chooseLanguage('en-US');
  await app.browser.execute(() =>
    document.querySelector('[data-testid="assistant-picked-chip"] button[aria-label]')?.click(),
  );
  await app.scriptAiRounds([
    {
      events: [
        call(
          'show_map',
          {
            title: 'Grounds off Nha Trang',
            points: [
              { kind: 'own', lat: 12.2, lon: 109.3, label: 'Us' },
              { kind: 'spot', lat: 12.05, lon: 109.5, label: 'Hòn Tre reef' },
            ],
            lines: [
              {
                coords: [
                  [109.3, 12.2],
                  [109.5, 12.05],
                ],
                label: 'Route',
              },
            ],
          },
          'call_map',
        ),
        call('show_on_map', { lat: 11.9, lon: 109.7, zoom: 9, label: 'Bãi Ngang' }, 'call_fly'),
        completed,
      ],
    },
    { events: [{ text: 'Here they are.' }, completed] },
  ]);
  await app.askAssistant('Show me the grounds near Nha Trang.');
  await settled();

  // The fly_to inside the chart's box: the focus pin, labelled, and the chart there.
  await waitFor(
    () =>
      app.browser.execute(
        () => document.querySelector('.sv-as-pin.focus .sv-as-pin-label')?.textContent === 'Bãi Ngang',
      ),
    10000,
    'the focus pin',
  );

  await app.browser.$('[data-testid="map-card-toggle"]').click();
  await waitFor(
    () =>
      chartScript(app, () => {
        const map = window.__PELORA_CHART__;
        if (map.isMoving() || !map.getSource('sv-assistant-overlay')) return false;
        const { lng, lat } = map.getCenter();
        return lng > 109 && lng < 109.8 && lat > 11.8 && lat < 12.4;
      }),
    15000,
    'the chart fitted to the card',
  );
  const drawn = await chartScript(app, () => {
    const map = window.__PELORA_CHART__;
    return {
      layers: [
        'sv-assistant-overlay-line',
        'sv-assistant-overlay-point',
        'sv-assistant-overlay-label',
      ].filter((id) => !!map.getLayer(id)),
      points: map.querySourceFeatures('sv-assistant-overlay').length,
    };
  });
  assert.deepEqual(drawn.layers, [
    'sv-assistant-overlay-line',
    'sv-assistant-overlay-point',
    'sv-assistant-overlay-label',
  ]);
  assert.equal(await app.browser.$('[data-testid="map-card-toggle"]').getText(), 'Hide from the chart');
  await app.browser.execute(() =>
    document.querySelector('[data-card="map"]')?.scrollIntoView({ block: 'start' }),
  );
  await app.screenshot('assistant-map-card-en');

  // Vietnamese, then hidden again.
  await app.chooseLanguage('vi-VN');
  await app.screenshot('assistant-map-card-vi');
  await app.browser.$('[data-testid="map-card-toggle"]').click();
  await waitFor(
    () => chartScript(app, () => !window.__PELORA_CHART__.getSource('sv-assistant-overlay')),
    5000,
    'the overlay to go',
  );
  await app.chooseLanguage('en-US');

  // Far outside the chart's box: the chart stops at the edge, the notice says so, no pin.
  await app.scriptAiRounds([
    { events: [call('show_on_map', { lat: 60, lon: 170, zoom: 9, label: 'Far' }, 'call_far'), completed] },
    { events: [{ text: 'That is beyond the chart.' }, completed] },
  ]);
  await app.askAssistant('Show me the Bering Sea.');
  await settled();
  await waitFor(
    () => app.browser.execute(() => document.body.innerText.includes('the chart moved as close as it can')),
    10000,
    'the beyond notice',
  ).catch(async (error) => {
    const seen = await chartScript(app, () => ({
      center: window.__PELORA_CHART__.getCenter(),
      box: window.__PELORA_CHART__.getMaxBounds()?.toArray() ?? null,
      pins: document.querySelectorAll('.sv-as-pin').length,
      toasts: [...document.querySelectorAll('[data-sonner-toast]')].map((node) => node.textContent),
    }));
    throw new Error(`${error.message}: ${JSON.stringify(seen)}`);
  });
  assert.equal(await app.browser.execute(() => document.querySelectorAll('.sv-as-pin.focus').length), 0);
  for (const conversation of (await app.invoke('chat_list', {})).resolved) conversations.add(conversation.id);
});
