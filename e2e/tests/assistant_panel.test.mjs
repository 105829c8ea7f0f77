import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { chartDrawn, chartScript, waitForChart } from '../driver/chart.mjs';
import { startApp, waitFor } from '../driver/app.mjs';

const RESPONSES = '/api/v1/ai/responses';
const REFRESH = '/api/v1/auth/refresh';
const MODEL = 'pelora-e2e';

let app;
before(async () => {
  app = await startApp();
  await app.openWorkspace();
  await app.openAssistant();
  await app.chooseLanguage('en-US');
});
after(async () => {
  if (!app) return;
  try {
    // The stores outlive the application for the next test file of the run.
    for (const { id } of (await app.invoke('chat_list', { query: null })).resolved ?? [])
      await app.invoke('chat_delete', { id });
    for (const { id } of (await app.invoke('spots_list')).resolved ?? [])
      await app.invoke('spots_delete', { id });
  } finally {
    await app.quit();
  }
});

const answered = (text) => ({
  events: [
    { text },
    {
      completed: {
        model: MODEL,
        status: 'completed',
        output: [],
        usage: { input_tokens: 10, output_tokens: 4 },
      },
    },
  ],
});

const $ = (selector) => app.browser.$(selector);
// Where a button is in the window now: the point a fisher aims the mouse at.
const aimAt = (selector) =>
  app.browser.execute((selector) => {
    const box = document.querySelector(selector).getBoundingClientRect();
    return { x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2) };
  }, selector);
// A press of the mouse where it was aimed a moment before: whatever lies there now gets
// it. After a failed turn the assistant's status is read again, and the setup card that
// may bring opens above the transcript whenever that answer comes.
const pressAt = ({ x, y }) =>
  app.browser.action('pointer').move({ x, y, origin: 'viewport' }).down().up().perform();
// Aims at `selector` and watches, from that same moment until the setup card comes, what
// lies where it was aimed: as the watcher is installed, and the moment the card is in the
// document, before the page has drawn it or taken another press (the screen still shows
// the frame drawn before it), with whether the transcript's content is then taller than
// its box, so that the card pushed into what was in view. Aiming, looking for the card and
// installing the watcher are one step of the page's, so no card comes between them; a card
// already open is read at once.
const aimAndWatchAsCardComes = (selector) =>
  app.browser.execute((selector) => {
    const box = document.querySelector(selector).getBoundingClientRect();
    const point = { x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2) };
    const under = () =>
      document.elementFromPoint(point.x, point.y)?.closest('[data-testid]')?.dataset.testid ?? null;
    const list = () => document.querySelector('[data-testid="assistant-transcript"]');
    const cardIn = () => !!list() && !!document.querySelector('[data-testid="assistant-setup"]');
    const read = () => ({ under: under(), overflows: list().scrollHeight > list().clientHeight });
    const installed = { point, cardShown: cardIn(), under: under() };
    window.__e2eAsCardCame = installed.cardShown ? read() : null;
    if (!installed.cardShown) {
      const observer = new MutationObserver(() => {
        if (!cardIn()) return;
        observer.disconnect();
        window.__e2eAsCardCame = read();
      });
      observer.observe(document.body, { childList: true, subtree: true });
    }
    return installed;
  }, selector);
const asCardCame = () => app.browser.execute(() => window.__e2eAsCardCame);
// Resolves once the page has drawn a frame: what the fisher sees.
const frameDrawn = () =>
  app.browser.executeAsync((done) => requestAnimationFrame(() => requestAnimationFrame(() => done())));
const setupCardShown = () =>
  app.browser.execute(() => !!document.querySelector('[data-testid="assistant-setup"]'));

// The assistant's status read again, as the connection dialog does as it opens; the
// dialog is closed once `settled` holds.
async function readStatus(settled, what) {
  await $('[data-testid="assistant-settings"]').click();
  await $('[data-testid="assistant-connection"]').waitForDisplayed({ timeout: 5000 });
  await waitFor(settled, 15000, what);
  await app.browser.keys('Escape');
  await $('[data-testid="assistant-connection"]').waitForExist({ reverse: true, timeout: 5000 });
}
// Read with the link up: no setup card stands above the transcript.
const statusReady = () => readStatus(async () => !(await setupCardShown()), 'the setup card to close');

// Until no turn runs any more.
const turnEnded = () =>
  waitFor(
    () =>
      app.browser.execute(
        () =>
          !!document.querySelector('[data-testid="assistant-send"]') &&
          !document.querySelector('[data-testid="assistant-panel"] li[data-pending="true"]'),
      ),
    30000,
    'the turn to end',
  );

// The transcript's messages as [role, text], once no turn runs any more.
async function settledTranscript() {
  await turnEnded();
  return app.browser.execute(() =>
    [...document.querySelectorAll('[data-testid="assistant-panel"] li[data-role]')].map((item) => [
      item.dataset.role,
      item.dataset.role === 'user'
        ? item.querySelector('.sv-ai-bubble').textContent
        : [...item.querySelectorAll('[data-part="text"]')].map((part) => part.textContent.trim()).join(''),
    ]),
  );
}

async function ask(question, answer) {
  await app.scriptAiRounds([answered(answer)]);
  await app.askAssistant(question);
  return settledTranscript();
}

// The titles the conversation list shows.
const listed = () =>
  app.browser.execute(() =>
    [...document.querySelectorAll('[data-testid="assistant-history"] .sv-as-history-title')].map(
      (title) => title.textContent,
    ),
  );

async function confirmDanger() {
  const button = await $('[role="alertdialog"] button.tw-bg-red-700');
  await button.waitForDisplayed({ timeout: 5000 });
  await button.click();
}

test('two conversations: the list finds one by a word, renames it and deletes the other', async () => {
  assert.deepEqual(await ask('Where do mackerel school in April?', 'Near the shelf edge.'), [
    ['user', 'Where do mackerel school in April?'],
    ['assistant', 'Near the shelf edge.'],
  ]);
  await $('[data-testid="assistant-new"]').click();
  await ask('Wind tonight off Phan Thiet?', 'Light winds from the north-east.');

  await $('[data-testid="assistant-history-toggle"]').click();
  await waitFor(async () => (await listed()).length === 2, 10000, 'two conversations listed');
  await $('[data-testid="history-search"]').setValue('mackerel');
  await waitFor(
    async () => JSON.stringify(await listed()) === JSON.stringify(['Where do mackerel school in April?']),
    10000,
    'the search to find one conversation',
  );
  await app.screenshot('assistant-history-en');

  await $('[data-testid="history-rename"]').click();
  const title = await $('[data-testid="history-rename-input"]');
  await title.setValue('Mackerel grounds');
  await app.browser.keys('Enter');
  // Emptied as a user does: everything selected, then deleted.
  await $('[data-testid="history-search"]').click();
  await app.browser.keys(['Control', 'a']);
  await app.browser.keys('Backspace');
  await waitFor(
    async () => (await listed()).sort().join('|') === 'Mackerel grounds|Wind tonight off Phan Thiet?',
    10000,
    'the renamed conversation beside the other',
  );

  // The open conversation is the wind one: deleting it empties the panel.
  await app.browser.execute(() => {
    const item = [...document.querySelectorAll('.sv-as-history-item')].find((row) =>
      row.textContent.includes('Wind tonight'),
    );
    item.querySelector('[data-testid="history-delete"]').click();
  });
  await confirmDanger();
  await waitFor(
    async () => (await listed()).join('|') === 'Mackerel grounds',
    10000,
    'one conversation left',
  );
  await waitFor(
    () => app.browser.execute(() => !!document.querySelector('[data-testid="assistant-welcome"]')),
    5000,
    'the empty panel',
  );
  const stored = (await app.invoke('chat_list', { query: null })).resolved;
  assert.deepEqual(
    stored.map((conversation) => conversation.title),
    ['Mackerel grounds'],
  );
});

test('asking again removes the old answer and asks the same question as a new turn', async () => {
  await app.browser.execute(() => document.querySelector('.sv-as-history-open').click());
  await waitFor(async () => (await settledTranscript()).length === 2, 10000, 'the conversation opened');
  const before = (await app.standinRequests(RESPONSES)).length;
  await app.scriptAiRounds([answered('Along the 50 m line at dawn.')]);
  await $('[data-testid="assistant-ask-again"]').click();
  await waitFor(
    async () => (await settledTranscript()).at(-1)?.[1] === 'Along the 50 m line at dawn.',
    30000,
    'the new answer',
  );
  assert.deepEqual(await settledTranscript(), [
    ['user', 'Where do mackerel school in April?'],
    ['assistant', 'Along the 50 m line at dawn.'],
  ]);
  const [{ id }] = (await app.invoke('chat_list', { query: 'mackerel' })).resolved;
  const messages = (await app.invoke('chat_get', { id })).resolved.messages;
  assert.deepEqual(
    messages.map((message) => [message.role, message.text]),
    [
      ['user', 'Where do mackerel school in April?'],
      ['assistant', 'Along the 50 m line at dawn.'],
    ],
  );
  const sent = (await app.standinRequests(RESPONSES)).slice(before);
  assert.equal(sent.length, 1);
  const questions = sent[0].json.input
    .filter((item) => item.role === 'user')
    .map((item) => JSON.stringify(item));
  assert.equal(questions.filter((item) => item.includes('Where do mackerel school')).length, 1);
  await app.screenshot('assistant-chat-en');
});

test('a setup card that opens above a transcript scrolled up moves nothing in view, and a question sent then ends with its answer in view', async () => {
  // An answer longer than the panel, then the reader scrolls back to the top.
  const long = Array.from(
    { length: 40 },
    (_, i) => `${i + 1}. Arrows point where the water goes; a longer arrow is a faster current.`,
  ).join('\n\n');
  await ask('How do I read the current arrows?', long);
  await app.browser.execute(() => {
    document.querySelector('[data-testid="assistant-transcript"]').scrollTop = 0;
  });
  await $('.sv-as-to-bottom').waitForDisplayed({ timeout: 5000 });

  // The setup card opens above it (the assistant's service fails its status): what the
  // reader has in view stays where it is on the screen.
  await frameDrawn();
  const read = await app.browser.execute(() => {
    const box = document.querySelector('[data-testid="assistant-transcript"]').getBoundingClientRect();
    const line = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    line.dataset.e2eRead = 'true';
    return line.getBoundingClientRect().top;
  });
  const inView = () =>
    app.browser.execute(() => document.querySelector('[data-e2e-read]').getBoundingClientRect().top);
  await app.standin.call('POST', '/__standin/scenario', {
    rules: [{ pathPrefix: '/api/v1/ai/status', status: 503, json: { message: 'maintenance' }, times: null }],
  });
  try {
    await readStatus(setupCardShown, 'the setup card');
    await frameDrawn();
    assert.equal(await inView(), read);
  } finally {
    await app.standin.call('DELETE', '/__standin/scenario');
  }
  await statusReady();

  const transcript = await ask('When is slack water at Vũng Tàu?', 'Slack water at 14:20 today.');
  assert.deepEqual(transcript.at(-1), ['assistant', 'Slack water at 14:20 today.']);
  // The transcript scrolls in an effect of the page's that may run a task after the
  // stored answer is drawn: read once it has, or the wait is over.
  let view;
  await waitFor(
    async () => {
      view = await app.browser.execute(() => {
        const list = document.querySelector('[data-testid="assistant-transcript"]');
        const last = [...list.querySelectorAll('li[data-role]')].at(-1).getBoundingClientRect();
        const box = list.getBoundingClientRect();
        return {
          overflows: list.scrollHeight > list.clientHeight * 2,
          fromBottom: list.scrollHeight - list.scrollTop - list.clientHeight,
          answerInside: last.top >= box.top - 1 && last.bottom <= box.bottom + 1,
          button: !!document.querySelector('.sv-as-to-bottom'),
        };
      });
      return view.answerInside && !view.button && view.fromBottom < 60;
    },
    5000,
    'the answer in view',
  ).catch(() => {});
  const { fromBottom, ...seen } = view;
  assert.deepEqual(seen, { overflows: true, answerInside: true, button: false });
  assert.ok(fromBottom < 60, `${fromBottom} px from the end`);
  await app.screenshot('assistant-answer-in-view-en');
});

test('a spot saved through the form shows in the list and on the chart; its popup shows markup as characters', async () => {
  const name = '<b>Gò</b> & <img src=x>';
  await $('[data-testid="assistant-tab-spots"]').click();
  await $('[data-testid="spot-save-point"]').click();
  const field = await $('#sv-as-spot-name');
  await field.waitForDisplayed({ timeout: 5000 });
  await field.setValue(name);
  await $('#sv-as-spot-note').setValue('<script>bad()</script> rocky bottom');
  await app.browser.execute(() => [...document.querySelectorAll('.sv-as-stars button')][3].click());
  // A species typed into the tag field, and its suggestions open under it.
  await $('#sv-as-spot-species').setValue('Squid of the reef');
  await app.browser.keys('Enter');
  await $('#sv-as-spot-species').setValue('tuna');
  await app.screenshot('assistant-spot-form-en');
  await $('[data-testid="spot-form-save"]').click();
  await waitFor(
    () =>
      app.browser.execute(
        (wanted) =>
          [...document.querySelectorAll('.sv-as-spot-name')].some((node) => node.textContent === wanted),
        name,
      ),
    10000,
    'the spot in the list',
  );
  const [spot] = (await app.invoke('spots_list')).resolved;
  assert.equal(spot.name, name);
  assert.equal(spot.rating, 4);
  assert.deepEqual(spot.species, ['Squid of the reef', 'tuna']);
  assert.equal(spot.source, 'manual');

  // On the chart, once the move to it has ended.
  await waitFor(
    () =>
      chartScript(
        app,
        (id) => {
          const map = window.__PELORA_CHART__;
          if (!map || map.isMoving() || !map.getLayer('sv-assistant-spots-circle')) return false;
          return map
            .queryRenderedFeatures({ layers: ['sv-assistant-spots-circle'] })
            .some((f) => f.properties.id === id);
        },
        spot.id,
      ),
    30000,
    'the spot drawn on the chart',
  );
  const at = await chartScript(
    app,
    (lon, lat) => {
      const map = window.__PELORA_CHART__;
      const point = map.project([lon, lat]);
      const box = map.getCanvas().getBoundingClientRect();
      return { x: Math.round(box.left + point.x), y: Math.round(box.top + point.y) };
    },
    spot.lon,
    spot.lat,
  );
  await app.browser.performActions([
    {
      type: 'pointer',
      id: 'mouse',
      parameters: { pointerType: 'mouse' },
      actions: [
        { type: 'pointerMove', duration: 0, origin: 'viewport', x: at.x, y: at.y },
        { type: 'pointerDown', button: 0 },
        { type: 'pointerUp', button: 0 },
      ],
    },
  ]);
  await app.browser.releaseActions();
  await waitFor(
    () => app.browser.execute(() => !!document.querySelector('.sv-as-popup-wrap .sv-as-popup')),
    10000,
    'the spot popup',
  );
  const popup = await app.browser.execute(() => {
    const root = document.querySelector('.sv-as-popup-wrap .sv-as-popup');
    return {
      name: root.querySelector('strong').textContent,
      note: root.querySelector('.sv-as-popup-note').textContent,
      elements: [...root.querySelectorAll('*')].map((node) => node.tagName.toLowerCase()),
    };
  });
  assert.equal(popup.name, name);
  assert.equal(popup.note, '<script>bad()</script> rocky bottom');
  // Name, position, species and note.
  assert.deepEqual(popup.elements, ['strong', 'div', 'div', 'div']);
  await app.screenshot('assistant-spot-popup-en');
});

// The edit form of the one saved spot, with what the user emptied; saved, and the notice
// it ends with.
async function saveWithClearedFields(clear, shot) {
  await $('[data-testid="assistant-tab-spots"]').click();
  await app.browser.execute(() => document.querySelectorAll('.sv-as-spot-actions button')[2].click());
  await $('#sv-as-spot-name').waitForDisplayed({ timeout: 5000 });
  await app.browser.execute(clear);
  await app.screenshot(`${shot}-form`);
  await $('[data-testid="spot-form-save"]').click();
  await waitFor(
    () => app.browser.execute(() => !document.querySelector('#sv-as-spot-name')),
    10000,
    'the form to close',
  );
  await app.screenshot(`${shot}-saved`);
  return (await app.invoke('spots_list')).resolved[0];
}

test("emptying a spot's rating, note and depth in the form clears them in the book", async () => {
  let spot = (await app.invoke('spots_list')).resolved[0];
  assert.equal(spot.rating, 4);
  assert.ok(spot.note);
  spot = await saveWithClearedFields(() => {
    // The stars of the current rating clear it; the note is emptied.
    document.querySelectorAll('.sv-as-stars button')[3].click();
    const field = document.querySelector('#sv-as-spot-note');
    Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(field, '');
    field.dispatchEvent(new Event('input', { bubbles: true }));
  }, 'assistant-spot-cleared-en');
  assert.equal(spot.rating, null);
  assert.equal(spot.note, null);

  await app.chooseLanguage('vi-VN');
  assert.equal(
    (await app.invoke('spots_update', { id: spot.id, input: { depthM: 35 } })).resolved.depthM,
    35,
  );
  spot = await saveWithClearedFields(() => {
    const field = document.querySelector('#sv-as-spot-depth');
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, '');
    field.dispatchEvent(new Event('input', { bubbles: true }));
  }, 'assistant-spot-cleared-vi');
  assert.equal(spot.depthM, null);
  await app.chooseLanguage('en-US');
});

// The words of the error record the turn ended with, or null.
async function shownFailure() {
  await turnEnded();
  return app.browser.execute(
    () =>
      document
        .querySelector('[data-testid="assistant-panel"] li[data-role="error"] .sv-ai-error')
        ?.textContent.trim() ?? null,
  );
}

// The stored conversation shown in the panel, as [role, text].
async function storedTranscript(title) {
  const [found] = (await app.invoke('chat_list', { query: title })).resolved;
  if (!found) return [];
  const { messages } = (await app.invoke('chat_get', { id: found.id })).resolved;
  return messages.map((message) => [message.role, message.text]);
}

const UNREACHABLE = {
  'en-US': 'Cannot reach the Pelora server. Check the network (Internet/VSAT) and try again.',
  'vi-VN': 'Không kết nối được máy chủ Pelora. Kiểm tra mạng (Internet/VSAT) rồi thử lại.',
};

test('a question whose turn failed before it was stored is asked again by Retry and by an edit, each pressed where it was aimed before the setup card opened above the transcript', async () => {
  // A short-lived access token, so that every question renews the sign-in first; the
  // stand-in then fails renewals until the turn has failed, as a dropped satellite link
  // does. Not a single failure: the map's own requests renew the sign-in too and could
  // take it before the question does.
  await $('[data-testid="assistant-tab-chat"]').click();
  await app.standin.call('POST', '/__standin/config', { accessTtlSeconds: 30 });
  // Each renewal fails after `delayMs`: the status read after a failed turn renews too,
  // so its setup card then opens that long after the failure is shown.
  const failRenewals = (delayMs = 0) =>
    app.standin.call('POST', '/__standin/scenario', {
      rules: [
        {
          path: REFRESH,
          status: 503,
          json: { message: 'maintenance' },
          delayMs,
          times: null,
        },
      ],
    });
  const linkBack = () => app.standin.call('DELETE', '/__standin/scenario');
  try {
    const signedIn = await app.invoke('pelora_login', {
      login: 'captain',
      password: 'sea-breeze-42',
      language: 'en',
    });
    assert.equal(signedIn.resolved?.signedIn, true);
    const cases = [
      ['en-US', 'Is the swell down off Côn Đảo this afternoon?', 'Down to 1 m by 15:00.'],
      ['vi-VN', 'Chiều nay sóng ngoài Côn Đảo có giảm không?', 'Giảm còn 1 m lúc 15 giờ.'],
    ];
    for (const [tag, question, answer] of cases) {
      await app.chooseLanguage(tag);
      await app.browser.execute(() => document.querySelector('[data-testid="assistant-new"]').click());
      await statusReady();
      await failRenewals(3000);
      await app.askAssistant(question);
      assert.equal(await shownFailure(), UNREACHABLE[tag]);
      // Retry aimed at before the setup card opens above the transcript, and pressed after.
      const retry = await aimAt('[data-testid="assistant-ask-again"]');
      assert.equal(await setupCardShown(), false, 'the setup card is not open yet');
      await waitFor(setupCardShown, 30000, 'the setup card');
      await linkBack();
      assert.deepEqual(await storedTranscript(question), []);
      await app.fontsLoaded();
      await app.screenshot(`assistant-failed-before-stored-${tag}`);

      await app.scriptAiRounds([answered(answer)]);
      await pressAt(retry);
      await waitFor(
        async () => (await settledTranscript()).at(-1)?.[1] === answer,
        30000,
        'the answer to the question asked again',
      );
      assert.deepEqual(await settledTranscript(), [
        ['user', question],
        ['assistant', answer],
      ]);
      assert.deepEqual(await storedTranscript(question), [
        ['user', question],
        ['assistant', answer],
      ]);
      // The answer came, so the server was reached: the card that said it could not be
      // goes by itself, with nothing opened or rechecked by hand.
      await waitFor(async () => !(await setupCardShown()), 15000, 'the setup card to go once answered');
      await app.screenshot(`assistant-retried-${tag}`);
    }

    // A second question of the same conversation fails the same way and is edited, "Edit"
    // aimed at before the setup card opens again above a transcript that is then taller
    // than its box. The moment the card comes, before the page has drawn it, a press
    // where the fisher aimed still gets "Edit".
    const [, first, firstAnswer] = cases[1];
    await failRenewals(3000);
    await app.askAssistant('Gió?');
    assert.equal(await shownFailure(), UNREACHABLE['vi-VN']);
    const { point: edit, ...aimed } = await aimAndWatchAsCardComes('[data-testid="assistant-edit"]');
    assert.deepEqual(aimed, { cardShown: false, under: 'assistant-edit' }, 'aimed at Edit before the card');
    await waitFor(setupCardShown, 30000, 'the setup card');
    assert.deepEqual(await asCardCame(), { under: 'assistant-edit', overflows: true });
    await app.screenshot('assistant-edit-aimed-under-setup-card-vi-VN');
    await linkBack();
    await pressAt(edit);
    await $('[data-testid="assistant-editing"]').waitForDisplayed({ timeout: 5000 });
    await app.scriptAiRounds([answered('Gió đông bắc cấp 3.')]);
    await app.askAssistant('Gió đêm nay thế nào?');
    await waitFor(
      async () => (await settledTranscript()).at(-1)?.[1] === 'Gió đông bắc cấp 3.',
      30000,
      'the answer to the edited question',
    );
    const expected = [
      ['user', first],
      ['assistant', firstAnswer],
      ['user', 'Gió đêm nay thế nào?'],
      ['assistant', 'Gió đông bắc cấp 3.'],
    ];
    assert.deepEqual(await settledTranscript(), expected);
    assert.deepEqual(await storedTranscript(first), expected);
    const shown = await app.browser.execute(() => document.body.textContent);
    assert.ok(!shown.includes('message not found'), 'no store text shown');
  } finally {
    await linkBack();
    await app.standin.call('POST', '/__standin/config', { accessTtlSeconds: 900 });
    await app.chooseLanguage('en-US');
  }
});

test('Regenerate and Edit while the sign-in cannot be renewed keep the question and its answer', async () => {
  // The sign-in has expired at the service (the gateway refuses the token), or on this
  // side too (a token that every question renews first); either way its renewal cannot
  // reach the service, as on a dropped satellite link.
  const dropRenewals = () =>
    app.standin.call('POST', '/__standin/scenario', {
      rules: [{ path: REFRESH, drop: true, times: null }],
    });
  const linkBack = () => app.standin.call('DELETE', '/__standin/scenario');
  const requestPaths = async () =>
    (await app.standin.call('GET', '/__standin/requests?brief=1')).map((entry) => entry.path);
  const signIn = async (accessTtlSeconds) => {
    await app.standin.call('POST', '/__standin/config', { accessTtlSeconds });
    const signedIn = await app.invoke('pelora_login', {
      login: 'captain',
      password: 'sea-breeze-42',
      language: 'en',
    });
    assert.equal(signedIn.resolved?.signedIn, true);
  };
  const expire = {
    service: async () => {
      await signIn(900);
      await app.standin.call('POST', '/__standin/account/expire-access-tokens');
    },
    here: () => signIn(30),
  };
  const cases = [
    [
      'en-US',
      'regenerate',
      'service',
      'Tuna near Hòn Hải this week?',
      'Yes, on the 80 m edge.',
      'Try at dusk.',
    ],
    [
      'vi-VN',
      'regenerate',
      'here',
      'Cá ngừ quanh Hòn Hải tuần này?',
      'Có, ở mép 80 m.',
      'Thử lúc chạng vạng.',
    ],
    ['en-US', 'edit', 'here', 'Squid off Phú Quý?', 'Around 30 m.', 'Lights at 40 m.', 'Squid tonight?'],
    ['vi-VN', 'edit', 'service', 'Mực quanh Phú Quý?', 'Quanh 30 m.', 'Đèn ở 40 m.', 'Mực đêm nay?'],
  ];
  await $('[data-testid="assistant-tab-chat"]').click();
  try {
    for (const [tag, action, expired, question, answer, newAnswer, edited = question] of cases) {
      await app.chooseLanguage(tag);
      await app.browser.execute(() => document.querySelector('[data-testid="assistant-new"]').click());
      await ask(question, answer);
      const kept = [
        ['user', question],
        ['assistant', answer],
      ];
      // Renewals are dropped first: a request of the page's own (weather keys, say) that
      // met the expiry before them would renew the sign-in and the question would pass.
      await dropRenewals();
      await expire[expired]();
      const logBefore = (await requestPaths()).length;
      if (action === 'regenerate') {
        await $('[data-testid="assistant-ask-again"]').click();
      } else {
        await $('[data-testid="assistant-edit"]').click();
        await $('[data-testid="assistant-editing"]').waitForDisplayed({ timeout: 5000 });
        await app.askAssistant(edited);
      }
      // Shown as any failed question, under the question and answer that stay.
      assert.equal(await shownFailure(), UNREACHABLE[tag]);
      assert.deepEqual(await settledTranscript(), [...kept, ['user', edited], ['error', '']]);
      assert.deepEqual(await storedTranscript(question), kept);
      // The turn failed on the renewal: before the gateway was asked when the sign-in had
      // expired here, after the gateway refused it when it had expired at the service,
      // unless a request of the page's own met that refusal first: its renewal, refused,
      // marks the sign-in expired here too.
      const since = (await requestPaths()).slice(logBefore);
      const gatewayAsked = since.includes(RESPONSES);
      const metFirstByPage = since
        .slice(0, Math.max(0, since.indexOf(REFRESH)))
        .some((path) => path.startsWith('/api/') && path !== RESPONSES);
      if (expired === 'here') assert.equal(gatewayAsked, false, since.join(' '));
      else assert.ok(gatewayAsked || metFirstByPage, since.join(' '));
      // Its Retry in view, where the transcript follows its end.
      await waitFor(
        () =>
          app.browser.execute(() => {
            const list = document
              .querySelector('[data-testid="assistant-transcript"]')
              .getBoundingClientRect();
            const retry = document
              .querySelector('[data-testid="assistant-ask-again"]')
              .getBoundingClientRect();
            return retry.top >= list.top && retry.bottom <= list.bottom + 1;
          }),
        5000,
        'Retry in view',
      );
      await app.screenshot(`assistant-${action}-failed-${tag}`);
      const retry = await aimAt('[data-testid="assistant-ask-again"]');

      // With the link back, Retry asks it again and the new answer takes the place of both.
      await linkBack();
      await app.scriptAiRounds([answered(newAnswer)]);
      await pressAt(retry);
      await waitFor(
        async () => (await settledTranscript()).at(-1)?.[1] === newAnswer,
        30000,
        'the new answer',
      );
      const replaced = [
        ['user', edited],
        ['assistant', newAnswer],
      ];
      assert.deepEqual(await settledTranscript(), replaced);
      assert.deepEqual(await storedTranscript(question), replaced);
    }

    // A Regenerate stopped before its answer began leaves both too, and nothing of itself.
    const [, , , title, , lastAnswer, lastQuestion] = cases.at(-1);
    const current = [
      ['user', lastQuestion],
      ['assistant', lastAnswer],
    ];
    const asked = (await app.standinRequests(RESPONSES)).length;
    await app.scriptAiRounds([{ events: [], hang: true }]);
    await $('[data-testid="assistant-ask-again"]').click();
    await waitFor(
      async () => (await app.standinRequests(RESPONSES)).length > asked,
      30000,
      'the gateway to be asked',
    );
    await $('[data-testid="assistant-stop"]').click();
    assert.deepEqual(await settledTranscript(), current);
    assert.deepEqual(await storedTranscript(title), current);
  } finally {
    await linkBack();
    await app.standin.call('POST', '/__standin/config', { accessTtlSeconds: 900 });
    await app.chooseLanguage('en-US');
  }
});

test('deleting the conversation whose answer is running stops the answer first and never brings it back', async () => {
  const cases = [
    ['en-US', 'Where are the squid tonight near Phú Quý?'],
    ['vi-VN', 'Đêm nay mực ở đâu gần Phú Quý?'],
  ];
  await $('[data-testid="assistant-tab-chat"]').click();
  try {
    for (const [tag, question] of cases) {
      await app.chooseLanguage(tag);
      await app.browser.execute(() => document.querySelector('[data-testid="assistant-new"]').click());
      await app.scriptAiRounds([{ events: [{ text: 'Looking at the light-fishing grounds' }], hang: true }]);
      await app.askAssistant(question);
      await waitFor(
        () =>
          app.browser.execute(
            () =>
              !!document.querySelector(
                '[data-testid="assistant-panel"] li[data-pending="true"] [data-part="text"]',
              ),
          ),
        30000,
        'the answer under way',
      );
      const [running] = (await app.invoke('chat_list', { query: question })).resolved;

      await $('[data-testid="assistant-history-toggle"]').click();
      await waitFor(
        () =>
          app.browser.execute(
            (id) => !!document.querySelector(`.sv-as-history-item[data-conversation-id="${id}"]`),
            running.id,
          ),
        10000,
        'the running conversation listed',
      );
      await app.browser.execute((id) => {
        document
          .querySelector(`.sv-as-history-item[data-conversation-id="${id}"] [data-testid="history-delete"]`)
          .click();
      }, running.id);
      await app.screenshot(`assistant-delete-running-confirm-${tag}`);
      await confirmDanger();
      await waitFor(
        () =>
          app.browser.execute(
            (id) =>
              !document.querySelector(`.sv-as-history-item[data-conversation-id="${id}"]`) &&
              !!document.querySelector('[data-testid="assistant-send"]'),
            running.id,
          ),
        30000,
        'the conversation gone from the list and the answer stopped',
      );
      await app.screenshot(`assistant-delete-running-list-${tag}`);
      await $('[data-testid="assistant-history-toggle"]').click();
      await waitFor(
        () => app.browser.execute(() => !!document.querySelector('[data-testid="assistant-welcome"]')),
        5000,
        'the empty panel',
      );
      assert.equal((await app.invoke('chat_get', { id: running.id })).resolved, null);
      const shown = await app.browser.execute(() => document.body.textContent);
      assert.ok(!/FOREIGN KEY|constraint/i.test(shown), 'no database text shown');
      await app.screenshot(`assistant-delete-running-after-${tag}`);

      // The next question starts a conversation of its own.
      await ask('Và mực ống?', 'Quanh 20 m nước.');
      const [next] = (await app.invoke('chat_list', { query: 'Và mực ống?' })).resolved;
      assert.notEqual(next.id, running.id);
      assert.equal((await app.invoke('chat_get', { id: running.id })).resolved, null);
      await app.invoke('chat_delete', { id: next.id });
      await app.browser.execute(() => document.querySelector('[data-testid="assistant-new"]').click());
    }
  } finally {
    await app.chooseLanguage('en-US');
  }
});

test('the panel in every language', async () => {
  for (const tag of ['vi-VN', 'th-TH', 'zh-CN', 'zh-TW', 'en-US']) {
    await app.chooseLanguage(tag);
    await $('[data-testid="assistant-tab-spots"]').click();
    await app.screenshot(`assistant-spots-${tag}`);
    await $('[data-testid="assistant-tab-chat"]').click();
    // Disabled once the panel is empty: a click then does nothing.
    await app.browser.execute(() => document.querySelector('[data-testid="assistant-new"]').click());
    await app.screenshot(`assistant-welcome-${tag}`);
    await $('[data-testid="assistant-settings"]').click();
    await $('[data-testid="assistant-connection"]').waitForDisplayed({ timeout: 5000 });
    await waitFor(
      () => app.browser.execute(() => !!document.querySelector('.sv-as-status-table')),
      15000,
      'the status table',
    );
    await app.screenshot(`assistant-connection-${tag}`);
    await app.browser.keys('Escape');
  }
});

// In harbour the network in front of the maker's servers may answer every request itself,
// with 200 and its own sign-in page: nothing of it is taken for the maker's answer.
const HARBOUR_PAGE =
  '<!doctype html><html><head><title>Harbour Wi-Fi</title></head>' +
  '<body><form action="/login"><p>Sign in to use the harbour network.</p></form></body></html>';
const UNREADABLE_REPLY =
  "The reply from the AI Assistant's server could not be read. Check the network and try again.";
const NO_CLOSURES = {
  'en-US': 'No areas could be loaded. The app keeps trying.',
  'vi-VN': 'Chưa tải được vùng cấm nào. Ứng dụng vẫn đang thử lại.',
};
const TRIP_NOT_SAVED = {
  'en-US': {
    title: 'Nothing was saved for the trip.',
    detail:
      /^\d+ parts were not saved: what came back was not map data \(a sign-in or filter page of this network may have answered\)\. Sign in to the network or use another connection, then try again\.$/,
  },
  'vi-VN': {
    title: 'Chưa lưu được dữ liệu nào cho chuyến đi.',
    detail: /^\d+ phần không lưu được vì nội dung nhận được không phải dữ liệu bản đồ/,
  },
};

// A trip of today over the chart's view, downloaded through the dialog of the Ocean panel;
// gives the outcome the dialog shows once it has ended: its kind, its title, its detail and
// whether a notice says it again (over the dialog, where it would hide the dialog's title).
async function downloadTripOfToday(tag) {
  await $('[data-right-tab="layers"]').click();
  await $('[data-testid="trip-download-open"]').click();
  const dialog = await $('[data-testid="trip-dialog"]');
  await dialog.waitForDisplayed({ timeout: 10000 });
  await dialog.$(`button=${tag === 'vi-VN' ? 'Hôm nay' : 'Today'}`).click();
  await $('[data-trip-start]').click();
  await $('[data-testid="trip-outcome"]').waitForExist({ timeout: 60000 });
  await app.fontsLoaded();
  await app.screenshot(`harbour-page-trip-${tag}`);
  return app.browser.execute(() => {
    const outcome = document.querySelector('[data-testid="trip-outcome"]');
    // The alert's words: its title, then its detail.
    const words = outcome.querySelector('[role="alert"] > div');
    const title = words.firstElementChild.textContent;
    const repeated = [...document.querySelectorAll('[data-sonner-toast]')].some((toast) =>
      toast.textContent.includes(title),
    );
    return [outcome.dataset.tripOutcome, title, words.textContent.slice(title.length), repeated];
  });
}

async function closeTripDialog() {
  await $('[data-trip-close]').click();
  await $('[data-testid="trip-dialog"]').waitForExist({ reverse: true, timeout: 10000 });
}

test("behind a harbour's sign-in page answering for every request: the closures legend says none could be loaded, the trip download reports every part not saved, and Regenerate keeps the answer", async () => {
  const question = 'Mackerel off Ko Kut this week?';
  const answer = 'On the 30 m line at dawn.';
  const kept = [
    ['user', question],
    ['assistant', answer],
  ];
  const closuresToggle = '.pl-fish-rail-closures button[aria-pressed]';
  const legendMark = () =>
    app.browser.execute(() => document.querySelector('.pl-closures-legend-day')?.textContent ?? null);
  // The areas of the closures the chart has drawn in its view.
  const closuresDrawn = () =>
    chartScript(app, () => {
      const map = window.__PELORA_CHART__;
      const source = 'fishing-closures-source';
      return map.getSource(source) ? map.querySourceFeatures(source).length : 0;
    });
  await $('[data-testid="assistant-tab-chat"]').click();
  await app.browser.execute(() => document.querySelector('[data-testid="assistant-new"]').click());
  assert.deepEqual(await ask(question, answer), kept);
  // No list of closures has been asked for yet: the Gulf of Thailand switches them on.
  assert.equal(await $(closuresToggle).getAttribute('aria-pressed'), 'false');

  await app.standin.call('POST', '/__standin/scenario', {
    rules: [
      {
        pathPrefix: '/',
        times: null,
        status: 200,
        contentType: 'text/html; charset=utf-8',
        body: HARBOUR_PAGE,
      },
    ],
  });
  try {
    await $('[data-testid="assistant-ask-again"]').click();
    assert.equal(await shownFailure(), UNREADABLE_REPLY);
    assert.deepEqual(await settledTranscript(), [...kept, ['user', question], ['error', '']]);
    assert.deepEqual(await storedTranscript(question), kept);
    const retry = await app.browser.execute(
      () =>
        !!document.querySelector(
          '[data-testid="assistant-panel"] li[data-role="error"] [data-testid="assistant-ask-again"]',
        ),
    );
    assert.ok(retry, 'Retry offered');
    // The failed turn asks for the assistant's status again, and the page in its place
    // says nothing of the server's AI: the server is out of reach.
    const setupCard = () =>
      app.browser.execute(
        () => document.querySelector('[data-testid="assistant-setup"] p')?.textContent ?? null,
      );
    await waitFor(
      async () => (await setupCard()) === UNREACHABLE['en-US'],
      15000,
      'the assistant out of reach',
    ).catch(async (error) => {
      throw new Error(`${error.message}: ${await setupCard()}`);
    });
    await app.screenshot('harbour-page-regenerate-en-US');

    await chartScript(app, () => void window.__PELORA_CHART__.jumpTo({ center: [102.2, 11.65], zoom: 8 }));
    await waitFor(
      async () => (await $(closuresToggle).getAttribute('aria-pressed')) === 'true',
      10000,
      'the closures to switch themselves on in the gulf',
    );
    for (const tag of ['en-US', 'vi-VN']) {
      await app.chooseLanguage(tag);
      await waitFor(async () => (await legendMark()) === NO_CLOSURES[tag], 20000, `the legend (${tag})`);
      // The chart's failed tiles settle before the chart is shown as it is.
      await waitForChart(app, 'Pelora offline');
      await chartDrawn(app, 1);
      await app.fontsLoaded();
      await app.screenshot(`harbour-page-closures-${tag}`);

      const [kind, title, detail, repeated] = await downloadTripOfToday(tag);
      assert.equal(kind, 'error');
      assert.equal(title, TRIP_NOT_SAVED[tag].title);
      assert.match(detail, TRIP_NOT_SAVED[tag].detail);
      assert.equal(repeated, false, 'the open dialog says it alone');
      await closeTripDialog();
    }
  } finally {
    await app.standin.call('DELETE', '/__standin/scenario');
  }

  // The link to the maker's servers is back: the day's closures are asked again and drawn.
  await app.chooseLanguage('en-US');
  await app.browser.execute(() => window.dispatchEvent(new Event('online')));
  await waitFor(async () => (await closuresDrawn()) > 0, 20000, 'the closures drawn once the servers answer');
});
