// The assistant's proposed map setups in the real window over the stand-in gateway and
// map-data host: Apply on the card changes the ocean stack and the map date as proposed
// and the card says what came of it; a proposal arriving while the assistant is hidden
// raises the launcher's count and waits in the map's suggestion tray.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { startApp, waitFor } from '../driver/app.mjs';
import { chartScript } from '../driver/chart.mjs';

const MODEL = 'pelora-e2e';

let app;
before(async () => {
  app = await startApp();
  await app.openWorkspace();
  await app.chooseLanguage('en-US');
  await waitFor(() => chartScript(app, () => !!window.__PELORA_CHART__?.loaded()), 90000, 'the chart');
  await app.openAssistant();
});
after(() => app?.quit());

const completed = {
  completed: {
    model: MODEL,
    status: 'completed',
    output: [],
    usage: { input_tokens: 50, output_tokens: 20 },
  },
};

// A day `days` after today, as "YYYY-MM-DD" of the local calendar.
function dayFromToday(days) {
  const day = new Date();
  day.setDate(day.getDate() + days);
  const pad = (n) => String(n).padStart(2, '0');
  return `${day.getFullYear()}-${pad(day.getMonth() + 1)}-${pad(day.getDate())}`;
}

function proposeRounds(args, callId, { delayMs = 0 } = {}) {
  return [
    {
      events: [
        { text: 'Let me set up the chart.' },
        {
          functionCall: { name: 'propose_map_view', arguments: JSON.stringify(args), callId },
          ...(delayMs ? { delayMs } : {}),
        },
        completed,
      ],
    },
    { events: [{ text: 'The setup is on its card.' }, completed] },
  ];
}

const storedStack = () =>
  app.browser.execute(() =>
    (JSON.parse(localStorage.getItem('sv.ocean.v1') ?? '{}').state?.stack ?? []).map((e) => e.layerId),
  );

const proposalCard = () =>
  app.browser.execute(() => {
    const card = [...document.querySelectorAll('[data-testid="assistant-panel"] [data-card="proposal"]')].at(
      -1,
    );
    if (!card) return null;
    return {
      id: card.dataset.cardId,
      state: card.dataset.state,
      kicker: card.querySelector('[data-testid="proposal-kicker"]')?.textContent,
      title: card.querySelector('.sv-ai-proposal-title')?.textContent,
      tags: [...card.querySelectorAll('.sv-ai-proposal-tags li')].map((li) => [
        li.dataset.kind,
        li.textContent,
      ]),
      result: [...card.querySelectorAll('[data-testid="proposal-result"] li')].map((li) => li.textContent),
      apply: card.querySelector('[data-testid="proposal-apply"]')?.textContent,
      dismiss: !!card.querySelector('[data-testid="proposal-dismiss"]'),
    };
  });

test('Apply on a proposal card sets the proposed layer and day, and the card says so', async () => {
  const date = dayFromToday(2);
  assert.ok(!(await storedStack()).includes('ocean-salinity'), 'salinity is not on before the apply');
  await app.scriptAiRounds(
    proposeRounds(
      {
        title: 'Salinity edge off Phú Quý',
        reason: 'Fresh water from the river meets the sea here after the rain.',
        ocean_layers: ['ocean-salinity'],
        date,
        center: { lat: 10.5, lon: 108.9, zoom: 8 },
      },
      'call_salinity',
    ),
  );
  await app.askAssistant('Where is the salinity edge this week?');
  await app.answerStored();
  const before = await proposalCard();
  assert.equal(before.state, 'new');
  assert.equal(before.kicker, 'Suggested map setup');
  assert.equal(before.title, 'Salinity edge off Phú Quý');
  assert.equal(before.apply, 'Apply');
  assert.ok(before.dismiss);
  assert.deepEqual(
    before.tags.map(([kind]) => kind),
    ['ocean', 'day'],
  );
  assert.match(before.tags[0][1], /salin/i);
  await app.browser.execute(() =>
    [...document.querySelectorAll('[data-card="proposal"]')].at(-1).scrollIntoView({ block: 'center' }),
  );
  await app.fontsLoaded();
  await app.screenshot('proposal-before-en');

  await app.browser.execute(() =>
    [...document.querySelectorAll('[data-testid="proposal-apply"]')].at(-1).click(),
  );
  const after = await waitFor(
    async () => {
      const card = await proposalCard();
      return card?.state === 'applied' ? card : null;
    },
    30000,
    'the proposal to be applied',
  );
  // The stack is stored 200 ms after its last change, and an apply changes it in steps.
  await waitFor(
    async () => (await storedStack()).includes('ocean-salinity'),
    10000,
    'the applied layer to be stored',
  );
  const [year, month, day] = date.split('-').map(Number);
  const shownDay = await app.browser.execute(
    (y, m, d) => ({
      label: document.querySelector('[data-testid="day-label"]')?.textContent,
      wanted: new Intl.DateTimeFormat('en-US', { weekday: 'short', day: 'numeric', month: 'short' }).format(
        new Date(y, m - 1, d, 12),
      ),
    }),
    year,
    month,
    day,
  );
  assert.equal(shownDay.label, shownDay.wanted);
  assert.equal(after.kicker, 'Applied');
  assert.equal(after.apply, 'Apply again');
  assert.equal(after.dismiss, false);
  assert.match(after.result[0], /^Turned on: .*salin/i);
  const stored = await app.browser.execute(
    (id) => JSON.parse(localStorage.getItem('sv-assistant-proposals') ?? '{}')[id],
    after.id,
  );
  assert.equal(stored.state, 'applied');
  assert.ok(stored.result.applied.includes('ocean-salinity'));
  assert.ok(stored.result.applied.includes('date'));
  await app.screenshot('proposal-after-en');

  await app.chooseLanguage('vi-VN');
  const vi = await proposalCard();
  assert.equal(vi.kicker, 'Đã áp dụng');
  assert.match(vi.result[0], /^Đã bật: /);
  await app.fontsLoaded();
  await app.screenshot('proposal-after-vi');
  await app.chooseLanguage('en-US');
});

test('a proposal arriving with the assistant hidden raises the launcher count and waits in the tray', async () => {
  await app.scriptAiRounds(
    proposeRounds(
      {
        title: 'Night squid near Côn Đảo',
        reason: 'A dark moon and a chlorophyll front favour squid tonight.',
        preset: 'ws-squid',
        center: { lat: 8.7, lon: 106.6 },
      },
      'call_squid',
      { delayMs: 6000 },
    ),
  );
  await app.askAssistant('Where should I look for squid tonight?');
  await waitFor(
    () =>
      app.browser.execute(() =>
        [...document.querySelectorAll('[data-testid="assistant-panel"] [data-part="text"]')].some((node) =>
          node.textContent.includes('Let me set up the chart.'),
        ),
      ),
    15000,
    'the answer to begin',
  );
  await app.browser.$('[data-right-tab="layers"]').click();
  const tray = await waitFor(
    () =>
      app.browser.execute(() => {
        const card = document.querySelector('.wsf-card.is-ai');
        const unseen = document.querySelector('[data-testid="assistant-launcher"] .sv-as-unseen');
        if (!card || !unseen) return null;
        return {
          title: card.querySelector('.wsf-card-title')?.textContent,
          body: card.querySelector('.wsf-card-body')?.textContent,
          actions: [...card.querySelectorAll('.wsf-action')].map((button) => button.textContent),
          unseen: unseen.textContent,
        };
      }),
    20000,
    'the proposal in the tray',
  );
  assert.deepEqual(tray, {
    title: 'Night squid near Côn Đảo',
    body: 'A dark moon and a chlorophyll front favour squid tonight.',
    actions: ['Apply', 'Ask the assistant more'],
    unseen: '1',
  });
  await app.fontsLoaded();
  await app.screenshot('proposal-tray-en');
  await app.chooseLanguage('vi-VN');
  // The buttons are the page's words and follow the language; the title stays the model's.
  await waitFor(
    () =>
      app.browser.execute(
        () =>
          [...document.querySelectorAll('.wsf-card.is-ai .wsf-action')]
            .map((b) => b.textContent)
            .join('|') === 'Áp dụng|Hỏi thêm Trợ lý',
      ),
    5000,
    'the tray card in Vietnamese',
  );
  await app.fontsLoaded();
  await app.screenshot('proposal-tray-vi');
  await app.chooseLanguage('en-US');

  // "Ask the assistant more" shows the assistant again, where the card waits.
  await app.browser.execute(() =>
    [...document.querySelectorAll('.wsf-card.is-ai .wsf-action')].at(-1).click(),
  );
  await app.browser.$('[data-testid="assistant-panel"]').waitForDisplayed({ timeout: 5000 });
  await app.answerStored();
  const card = await proposalCard();
  assert.equal(card.title, 'Night squid near Côn Đảo');
  assert.equal(card.state, 'new');
  assert.equal(
    await app.browser.execute(
      () => !!document.querySelector('[data-testid="assistant-launcher"] .sv-as-unseen'),
    ),
    false,
  );
});
