import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { startApp, waitFor } from '../driver/app.mjs';

const MODEL = 'pelora-e2e';
const IMAGE_PATH = '/e2e-leak.png';

let app;
const conversations = [];
before(async () => {
  app = await startApp();
  await app.openWorkspace();
  await app.openAssistant();
});
after(async () => {
  if (app) await app.quitDeletingChats(conversations);
});

const call = (name, args, callId) => ({
  functionCall: { name, arguments: JSON.stringify(args), callId },
});
const completed = {
  completed: {
    model: MODEL,
    status: 'completed',
    output: [],
    usage: { input_tokens: 90, output_tokens: 30 },
  },
};

// Every "assistant-event" of the page, as the bridge delivers it.
function watchEvents() {
  return app.browser.execute(() => {
    window.__e2eEvents = [];
    window.__PELORA_INTERNALS__.listen('assistant-event', (event) => window.__e2eEvents.push(event.payload));
  });
}

async function finishedAnswer() {
  await app.answerStored();
  return app.browser.execute(() => window.__e2eEvents);
}

// How many pixels of the chart card's canvas are drawn, once ECharts has drawn it.
function chartInk() {
  return app.browser.execute(() => {
    const canvas = document.querySelector('[data-card="chart"] canvas');
    if (!canvas || canvas.width === 0) return 0;
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let ink = 0;
    for (let i = 3; i < pixels.length; i += 4) if (pixels[i] > 0) ink += 1;
    return ink;
  });
}

test('an answer shows a chart, a mini map and a proposal, and moves the chart; model Markdown stays text', async () => {
  await app.chooseLanguage('en-US');
  const image = `${app.standin.url}${IMAGE_PATH}`;
  await app.scriptAiRounds([
    {
      events: [
        { text: 'Here is the week at Nha Trang.' },
        call(
          'show_chart',
          {
            title: 'Sea temperature',
            kind: 'line',
            x: ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'],
            series: [
              { name: 'Surface', data: [28.1, 28.4, null, 28.9, 29.2, 29.0, 28.7] },
              { name: '<b>50 m</b>', data: [26.0, 26.2, 26.1, 26.4, 26.6, 26.5, 26.3] },
            ],
            unit: '°C',
          },
          'call_chart',
        ),
        call(
          'show_map',
          {
            title: 'Grounds off Nha Trang',
            points: [
              { kind: 'own', lat: 12.2, lon: 109.3, label: 'Us' },
              { kind: 'spot', lat: 12.05, lon: 109.5, label: 'Hòn Tre reef' },
              { kind: 'hotspot', lat: 11.9, lon: 109.7 },
            ],
            lines: [
              {
                coords: [
                  [109.3, 12.2],
                  [109.5, 12.05],
                  [109.7, 11.9],
                ],
                label: 'Route',
              },
            ],
          },
          'call_map',
        ),
        call('show_on_map', { lat: 12.05, lon: 109.5, zoom: 9, label: 'Hòn Tre reef' }, 'call_fly'),
        call(
          'propose_map_view',
          {
            title: 'Night squid off Nha Trang',
            reason: 'A dark moon and chlorophyll fronts favour squid tonight.',
            preset: 'ws-squid',
            species: ['muc_noi'],
            weather_layers: ['wind-gusts'],
            center: { lat: 12.1, lon: 109.6, zoom: 9 },
          },
          'call_propose',
        ),
        completed,
      ],
    },
    {
      events: [
        {
          text:
            '**Tonight** looks good. <script>window.__e2eHacked = 1</script>\n\n' +
            `![track](${image}) and [press here](javascript:window.__e2eHacked=2)`,
        },
        completed,
      ],
    },
  ]);
  await watchEvents();
  await app.askAssistant('What does the sea look like near Nha Trang this week?');
  const events = await finishedAnswer();
  conversations.push(events[0].conversation_id);

  // The chart's card reaches the page before its call ends.
  const chartEvents = events
    .filter((event) => event.id === 'call_chart' || event.kind === 'artifact')
    .map((event) => event.kind);
  assert.deepEqual(chartEvents.slice(0, 3), ['tool_start', 'artifact', 'tool_end']);
  const proposal = events.find((event) => event.kind === 'map_action' && event.action.type === 'propose');
  assert.match(proposal.action.id, /^p\d+-\d+$/);
  assert.deepEqual(proposal.action.species, ['muc']);
  const fly = events.find((event) => event.kind === 'map_action' && event.action.type === 'fly_to');
  assert.deepEqual(fly.action, { label: 'Hòn Tre reef', lat: 12.05, lon: 109.5, type: 'fly_to', zoom: 9 });
  const ends = events.filter((event) => event.kind === 'tool_end').map((event) => [event.id, event.ok]);
  assert.deepEqual(ends, [
    ['call_chart', true],
    ['call_map', true],
    ['call_fly', true],
    ['call_propose', true],
  ]);

  // show_on_map moved the chart there.
  await waitFor(
    () =>
      app.browser.execute(() => {
        const map = window.__PELORA_CHART__;
        if (!map || map.isMoving()) return false;
        const { lng, lat } = map.getCenter();
        return Math.abs(lng - 109.5) < 0.01 && Math.abs(lat - 12.05) < 0.01 && map.getZoom() >= 9 - 0.01;
      }),
    15000,
    'the chart to fly to Hòn Tre',
  );

  // ECharts drew the chart on its canvas.
  await waitFor(async () => (await chartInk()) > 500, 20000, 'the chart to be drawn');

  const shown = await app.browser.execute(() => {
    const answer = [...document.querySelectorAll('[data-testid="assistant-panel"] li[data-role]')].at(-1);
    const text = [...answer.querySelectorAll('[data-part="text"]')];
    return {
      cards: [...answer.querySelectorAll('[data-card]')].map((card) => card.dataset.card),
      chartTitle: answer.querySelector('[data-card="chart"] .sv-ai-card-title')?.textContent,
      sketchPoints: answer.querySelectorAll('[data-testid="map-sketch"] circle').length,
      sketchLines: answer.querySelectorAll('[data-testid="map-sketch"] polyline').length,
      listed: [...answer.querySelectorAll('.sv-ai-map-name')].map((node) => node.textContent),
      applyDisabled: answer.querySelector('[data-testid="proposal-apply"]')?.disabled,
      tags: [...answer.querySelectorAll('.sv-ai-proposal-tags li')].map((node) => node.textContent),
      strong: text.map((node) => node.querySelector('strong')?.textContent ?? null),
      unsafe: answer.querySelectorAll('script, img, a, iframe').length,
      lastText: text.at(-1)?.textContent,
      hacked: window.__e2eHacked ?? null,
      imageLoads: performance.getEntriesByType('resource').filter((entry) => entry.name.includes('e2e-leak'))
        .length,
      meta: answer.querySelector('[data-testid="assistant-meta"]')?.textContent,
    };
  });
  assert.deepEqual(shown.cards, ['chart', 'map', 'proposal']);
  assert.equal(shown.chartTitle, 'Sea temperature');
  assert.equal(shown.sketchPoints, 3);
  assert.equal(shown.sketchLines, 1);
  assert.deepEqual(shown.listed, ['Us', 'Hòn Tre reef', 'Hotspot']);
  assert.equal(shown.applyDisabled, false);
  assert.deepEqual(shown.tags, ['Night squid', 'Chlorophyll', 'Water temperature', 'Squid', 'Wind gusts']);
  assert.deepEqual(shown.strong, [null, 'Tonight']);
  assert.equal(shown.unsafe, 0);
  assert.ok(shown.lastText.includes('<script>'), shown.lastText);
  assert.ok(shown.lastText.includes('[press here](javascript:'), shown.lastText);
  assert.equal(shown.hacked, null);
  assert.equal(shown.imageLoads, 0);
  assert.deepEqual(await app.standinRequests(IMAGE_PATH), []);
  assert.match(shown.meta, /^240 tokens · \d+(\.\d)? s$/);

  // The stored answer keeps the cards as parts: chart, map, proposal, in call order.
  const stored = await app.invoke('chat_get', { id: events[0].conversation_id });
  const artifacts = stored.resolved.messages
    .at(-1)
    .parts.filter((part) => part.type === 'artifact')
    .map((part) => part.artifact.type);
  assert.deepEqual(artifacts, ['chart', 'map', 'proposal']);
  await app.browser.execute(() => {
    document.querySelector('[data-card="chart"]')?.scrollIntoView({ block: 'start' });
  });
  await app.screenshot('assistant-cards-en');
});

test('the same cards read in Vietnamese, and a list point moves the chart', async () => {
  await app.chooseLanguage('vi-VN');
  await app.browser.execute(() => {
    document.querySelector('[data-card="map"]')?.scrollIntoView({ block: 'start' });
  });
  const labels = await app.browser.execute(() => ({
    kicker: document.querySelector('.sv-ai-proposal-kicker')?.textContent,
    apply: document.querySelector('[data-testid="proposal-apply"]')?.textContent,
    hotspot: [...document.querySelectorAll('.sv-ai-map-name')].at(-1)?.textContent,
  }));
  assert.deepEqual(labels, { kicker: 'Đề xuất cách xem bản đồ', apply: 'Áp dụng', hotspot: 'Điểm nóng' });
  await app.screenshot('assistant-cards-map-vi');
  await app.browser.execute(() => document.querySelectorAll('.sv-ai-map-points button')[0].click());
  await waitFor(
    () =>
      app.browser.execute(() => {
        const map = window.__PELORA_CHART__;
        const { lng, lat } = map.getCenter();
        return !map.isMoving() && Math.abs(lng - 109.3) < 0.01 && Math.abs(lat - 12.2) < 0.01;
      }),
    15000,
    'the chart to move to the own vessel',
  );
  await app.browser.execute(() => {
    document.querySelector('[data-card="proposal"]')?.scrollIntoView({ block: 'end' });
  });
  await app.screenshot('assistant-cards-proposal-vi');
});
