import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { startApp, waitFor } from '../driver/app.mjs';

const RESPONSES = '/api/v1/ai/responses';
const completed = { completed: { model: 'pelora-e2e', status: 'completed', output: [] } };

// A data folder of its own: the demo fleet and the saved spot stay out of other files' way.
const folder = mkdtempSync(path.join(tmpdir(), 'pelora-assistant-tools-'));
let app;
before(async () => {
  app = await startApp({ env: { XDG_DATA_HOME: path.join(folder, 'data') } });
  await app.openWorkspace();
  await app.openAssistant();
});
after(async () => {
  try {
    await app?.quit();
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

const toolSteps = () =>
  app.browser.execute(() => {
    const answer = [...document.querySelectorAll('[data-testid="assistant-panel"] li[data-role]')].at(-1);
    return {
      role: answer.dataset.role,
      pending: answer.dataset.pending === 'true',
      tools: [...answer.querySelectorAll('[data-part="tool"]')].map((node) => [
        node.dataset.state,
        // The label alone: a step with input also holds the input, folded away.
        node.querySelector('.sv-ai-tool-label').textContent,
      ]),
    };
  });

test('the assistant reads the nearby vessels and saves a spot; the outputs reach the next round', async () => {
  await app.chooseLanguage('en-US');
  const demo = await app.invoke('seed_demo');
  assert.ok(demo.resolved, JSON.stringify(demo));
  assert.deepEqual(await app.invoke('spots_list'), { resolved: [] });

  await app.scriptAiRounds([
    {
      events: [
        {
          functionCall: { name: 'list_nearby_vessels', arguments: '{"radius_nm":80}', callId: 'call_near' },
        },
        completed,
      ],
    },
    {
      events: [
        {
          functionCall: {
            name: 'save_fishing_spot',
            arguments: JSON.stringify({
              name: 'Bãi đêm',
              use_own_position: true,
              species: ['cá ngừ'],
              rating: 4,
            }),
            callId: 'call_save',
          },
        },
        completed,
      ],
    },
    { events: [{ text: 'Two boats are near; the spot is saved.' }, completed] },
  ]);
  const before = (await app.standinRequests(RESPONSES)).length;
  await app.askAssistant('Who is near, and save this place please');
  const shown = await waitFor(
    async () => {
      const steps = await toolSteps();
      return steps.role === 'assistant' && !steps.pending && steps.tools.length === 2 ? steps : null;
    },
    30000,
    'the answer with its two tool steps',
  );
  assert.deepEqual(shown.tools, [
    ['ok', '2 vessels within 80 nm'],
    ['ok', `Saved "Bãi đêm" at ${shown.tools[1][1].split(' at ')[1]}`],
  ]);

  const rounds = (await app.standinRequests(RESPONSES)).slice(before);
  assert.equal(rounds.length, 3);
  const output = (round, id) =>
    JSON.parse(
      round.json.input.find((item) => item.type === 'function_call_output' && item.call_id === id).output,
    );
  const nearby = output(rounds[1], 'call_near');
  assert.equal(nearby.radius_nm, 80);
  assert.deepEqual(
    nearby.vessels.map((vessel) => [vessel.mmsi, vessel.name]),
    [
      [567330003, 'Tàu khác'],
      [574220002, 'Tàu bạn'],
    ],
  );
  assert.ok(nearby.vessels[0].distance_nm < nearby.vessels[1].distance_nm);
  // The first round's output is sent again with the second call's.
  assert.deepEqual(output(rounds[2], 'call_near'), nearby);
  const saved = output(rounds[2], 'call_save');
  assert.equal(saved.source, 'own_vessel');
  assert.equal(saved.rating, 4);
  assert.deepEqual(saved.species, ['cá ngừ']);
  assert.equal(shown.tools[1][1], `Saved "Bãi đêm" at ${saved.position_dm}`);

  // The spot is in the book the page reads, at the own vessel's position.
  const own = (await app.invoke('own_vessel_position')).resolved;
  const book = (await app.invoke('spots_list')).resolved;
  assert.equal(book.length, 1);
  assert.deepEqual(
    [book[0].id, book[0].name, book[0].source, book[0].lat, book[0].lon],
    [saved.id, 'Bãi đêm', 'own_vessel', own.lat, own.lon],
  );
  await app.screenshot('assistant-tools-en');
});
