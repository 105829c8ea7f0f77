import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { startApp, waitFor } from '../driver/app.mjs';

const RESPONSES = '/api/v1/ai/responses';
const MODEL = 'pelora-e2e';

let app;
// The conversations this file made; the stores outlive the application for the next
// test file of the run, which expects an empty chat history.
const conversations = [];
before(async () => {
  app = await startApp();
  await app.openWorkspace();
  await app.openAssistant();
});
after(async () => {
  if (app) await app.quitDeletingChats(conversations);
});

// Watches the assistant from inside the page: every "assistant-event" as the bridge
// delivers it, and each state the panel's last answer passes through, with the number
// of events that had arrived by then.
function watchAssistant() {
  return app.browser.execute(() => {
    const seen = { events: [], states: [] };
    window.__PELORA_INTERNALS__.listen('assistant-event', (event) => seen.events.push(event.payload));
    const panel = document.querySelector('[data-testid="assistant-panel"]');
    const record = () => {
      const answer = [...panel.querySelectorAll('li[data-role="assistant"], li[data-role="error"]')].at(-1);
      if (!answer) return;
      const state = {
        id: answer.dataset.messageId,
        pending: answer.dataset.pending === 'true',
        texts: [...answer.querySelectorAll('[data-part="text"]')].map((node) => node.textContent),
        events: seen.events.length,
      };
      const last = seen.states.at(-1);
      if (JSON.stringify(last) !== JSON.stringify(state)) seen.states.push(state);
    };
    new MutationObserver(record).observe(panel, {
      subtree: true,
      childList: true,
      characterData: true,
      attributes: true,
    });
    window.__e2eAssistant = seen;
  });
}

const watched = () => app.browser.execute(() => window.__e2eAssistant);

// Waits until the last answer is no longer being written and the turn has ended on the
// native side, which stores the answer after its last event: the answer to the call that
// finds it stored comes after every event of the turn, so a stray one would be seen.
async function finishedAnswer() {
  await waitFor(
    async () => {
      const { states } = await watched();
      return states.length > 0 && !states.at(-1).pending;
    },
    30000,
    'the answer to be shown',
  );
  const conversation = (await watched()).events.find((event) => event.kind === 'conversation');
  await waitFor(
    async () => {
      const stored = await app.invoke('chat_get', { id: conversation.conversation_id });
      return ['assistant', 'error'].includes(stored.resolved?.messages.at(-1)?.role);
    },
    30000,
    'the answer to be stored',
  );
  return watched();
}

const shownAnswer = () =>
  app.browser.execute(() => {
    const answer = [...document.querySelectorAll('[data-testid="assistant-panel"] li[data-role]')].at(-1);
    return {
      role: answer.dataset.role,
      texts: [...answer.querySelectorAll('[data-part="text"]')].map((node) => node.textContent),
      tools: [...answer.querySelectorAll('[data-part="tool"]')].map((node) => [
        node.dataset.state,
        // The label alone: a step with input also holds the input, folded away.
        node.querySelector('.sv-ai-tool-label').textContent,
      ]),
      notes: [...answer.querySelectorAll('.sv-ai-note')].map((node) => node.textContent),
    };
  });

const usage = (input, output) => ({ input_tokens: input, output_tokens: output });

test('a question is answered with streamed text, its events in order, the reply after the last of them', async () => {
  await app.chooseLanguage('en-US');
  await app.scriptAiRounds([
    {
      events: [
        { reasoning: 'The spot book is a tool call away.' },
        { text: 'Let me check ', delayMs: 150 },
        { text: 'your saved spots.', delayMs: 150 },
        { functionCall: { name: 'update_fishing_spot', arguments: '{"id":"seven"}', callId: 'call_spots' } },
        { completed: { model: MODEL, status: 'completed', output: [], usage: usage(50, 12) } },
      ],
    },
    {
      events: [
        { text: 'That spot ', delayMs: 150 },
        { text: 'needs a number ', delayMs: 150 },
        { text: 'for its id.', delayMs: 150 },
        { completed: { model: MODEL, status: 'completed', output: [], usage: usage(80, 9) } },
      ],
    },
  ]);
  const gatewayBefore = (await app.standinRequests(RESPONSES)).length;
  await watchAssistant();
  await app.askAssistant('Which of my spots is closest?');
  const { events, states } = await finishedAnswer();

  // The events, in the order the turn emitted them, all of this one request.
  assert.deepEqual(
    events.map((event) => event.kind),
    [
      'conversation',
      'thinking_delta',
      'text_delta',
      'text_delta',
      'tool_start',
      'tool_end',
      'text_delta',
      'text_delta',
      'text_delta',
    ],
  );
  const requestId = events[0].request_id;
  assert.ok(events.every((event) => event.request_id === requestId));
  const [conversation] = events;
  conversations.push(conversation.conversation_id);
  assert.equal(conversation.title, 'Which of my spots is closest?');
  assert.deepEqual(
    events.filter((event) => event.kind === 'text_delta').map((event) => event.text),
    ['Let me check ', 'your saved spots.', 'That spot ', 'needs a number ', 'for its id.'],
  );
  const toolStart = events.find((event) => event.kind === 'tool_start');
  const toolEnd = events.find((event) => event.kind === 'tool_end');
  assert.deepEqual(
    [toolStart.id, toolStart.name, toolStart.input],
    ['call_spots', 'update_fishing_spot', { id: 'seven' }],
  );
  // The call fails on its arguments; in an English UI the step shows the model's message.
  assert.deepEqual(
    [toolEnd.id, toolEnd.ok, toolEnd.summary],
    ['call_spots', false, 'missing fishing ground id'],
  );

  // The text grew on the page while the answer was written…
  const live = states.filter((state) => state.pending).map((state) => state.texts.join(''));
  const finalText = 'Let me check your saved spots.That spot needs a number for its id.';
  assert.ok(new Set(live.filter(Boolean)).size >= 3, `streamed states: ${JSON.stringify(live)}`);
  for (const text of live) assert.ok(finalText.startsWith(text), `"${text}" is not a prefix of the answer`);
  // …and the stored reply replaced it only once every event had arrived, none after.
  const settled = states.findIndex((state) => !state.pending);
  assert.equal(states[settled].events, events.length);
  assert.ok(states.slice(settled).every((state) => state.events === events.length));

  // What the page shows is what was stored.
  const stored = await app.invoke('chat_get', { id: conversation.conversation_id });
  const messages = stored.resolved.messages;
  assert.deepEqual(
    messages.map((message) => message.role),
    ['user', 'assistant'],
  );
  const answer = messages[1];
  assert.equal(answer.id, states[settled].id);
  assert.equal(answer.text, 'Let me check your saved spots.\n\nThat spot needs a number for its id.');
  assert.deepEqual(
    answer.parts.map((part) => [part.type, part.state ?? null]),
    [
      ['thinking', null],
      ['text', null],
      ['tool', 'error'],
      ['text', null],
    ],
  );
  assert.equal(answer.meta.cancelled, false);
  assert.equal(answer.meta.model, MODEL);
  assert.deepEqual(answer.meta.usage, {
    cacheReadTokens: 0,
    cacheWriteTokens: 0,
    inputTokens: 130,
    outputTokens: 21,
    thinkingTokens: 0,
  });
  const shown = await shownAnswer();
  assert.equal(shown.role, 'assistant');
  assert.equal(shown.texts.map((text) => text.trim()).join('\n\n'), answer.text);
  assert.deepEqual(shown.tools, [['error', 'missing fishing ground id']]);

  // The model got the failed call's output in the second round.
  const rounds = (await app.standinRequests(RESPONSES)).slice(gatewayBefore);
  assert.equal(rounds.length, 2);
  const output = rounds[1].json.input.find((item) => item.type === 'function_call_output');
  assert.deepEqual(output, {
    call_id: 'call_spots',
    output: '{"error":"missing fishing ground id"}',
    type: 'function_call_output',
  });
  await app.screenshot('assistant-answer-en');
});

test('stop ends a turn whose gateway has gone silent; the text so far is kept and shown as stopped', async () => {
  await app.chooseLanguage('vi-VN');
  await app.browser.$('[data-testid="assistant-new"]').click();
  await app.scriptAiRounds([
    {
      events: [
        { reasoning: 'Cần vị trí tàu.' },
        { text: 'Tàu của bạn ', delayMs: 100 },
        { text: 'đang ở ngoài khơi Nha Trang', delayMs: 100 },
      ],
      hang: true,
    },
  ]);
  await watchAssistant();
  await app.askAssistant('Tàu mình đang ở đâu?');
  await waitFor(
    async () => (await watched()).states.at(-1)?.texts.join('') === 'Tàu của bạn đang ở ngoài khơi Nha Trang',
    15000,
    'the streamed text',
  );
  await app.screenshot('assistant-streaming-vi');
  await app.browser.$('[data-testid="assistant-stop"]').click();
  const { events, states } = await finishedAnswer();

  assert.deepEqual(
    events.map((event) => event.kind),
    ['conversation', 'thinking_delta', 'text_delta', 'text_delta'],
  );
  conversations.push(events[0].conversation_id);
  assert.equal(states.findLast((state) => state.pending === false).events, events.length);
  const stored = await app.invoke('chat_get', { id: events[0].conversation_id });
  const answer = stored.resolved.messages.at(-1);
  assert.equal(answer.role, 'assistant');
  assert.equal(answer.text, 'Tàu của bạn đang ở ngoài khơi Nha Trang');
  assert.equal(answer.meta.cancelled, true);
  const shown = await shownAnswer();
  assert.deepEqual(shown.texts, ['Tàu của bạn đang ở ngoài khơi Nha Trang']);
  assert.deepEqual(shown.notes, ['Đã dừng theo yêu cầu của bạn.']);
  await app.screenshot('assistant-stopped-vi');
});
