import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { startApp, waitFor } from '../driver/app.mjs';

const RESPONSES = '/api/v1/ai/responses';
const MODEL = 'pelora-e2e';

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

// The last answer of the panel once it is no longer being written.
async function settledAnswer() {
  let shown;
  await waitFor(
    async () => {
      shown = await app.browser.execute(() => {
        const answer = [...document.querySelectorAll('[data-testid="assistant-panel"] li[data-role]')].at(-1);
        if (!answer || answer.dataset.role === 'user' || answer.dataset.pending === 'true') return null;
        return {
          role: answer.dataset.role,
          texts: [...answer.querySelectorAll('[data-part="text"]')].map((node) => node.textContent.trim()),
          tools: [...answer.querySelectorAll('[data-part="tool"]')].map((node) => [
            node.dataset.state,
            // The label alone: a step with input also holds the input, folded away.
            node.querySelector('.sv-ai-tool-label').textContent,
          ]),
        };
      });
      return shown !== null;
    },
    60000,
    'the answer to be stored',
  );
  return shown;
}

test('a question about a saved zone is answered from the zone tool, built from the stand-in services', async () => {
  await app.chooseLanguage('en-US');
  // A zone off Phan Thiet, partly inside the stand-in's Binh Thuan spawning season.
  const created = await app.invoke('pelora_zone_create', {
    zone: {
      name: 'Phan Thiet bank',
      coordinates: [
        { lng: 108.3, lat: 10.3 },
        { lng: 108.8, lat: 10.3 },
        { lng: 108.8, lat: 10.7 },
        { lng: 108.3, lat: 10.7 },
      ],
    },
    language: 'en',
  });
  const zoneId = created.resolved?.id;
  assert.ok(zoneId, JSON.stringify(created));

  await app.scriptAiRounds([
    {
      events: [
        { text: 'Let me read the zone.' },
        {
          functionCall: {
            name: 'get_zone_conditions',
            // A day inside the Binh Thuan season, whatever day the test runs on.
            arguments: JSON.stringify({
              zone_id: zoneId,
              date: '2027-05-10',
              species_ids: ['ca_thu', 'muc_noi'],
            }),
            callId: 'call_zone',
          },
        },
        { completed: { model: MODEL, status: 'completed', output: [] } },
      ],
    },
    {
      events: [
        { text: 'Spanish mackerel and squid find habitat there; part of the zone is closed until June.' },
        { completed: { model: MODEL, status: 'completed', output: [] } },
      ],
    },
  ]);
  const gatewayBefore = (await app.standinRequests(RESPONSES)).length;
  await app.askAssistant('What is the water like in my Phan Thiet zone?');
  const shown = await settledAnswer();

  assert.equal(shown.role, 'assistant');
  assert.equal(shown.tools.length, 1);
  const [state, summary] = shown.tools[0];
  assert.equal(state, 'ok');
  assert.match(summary, /^Read the data of zone "Phan Thiet bank" \(\d+ km²\)$/);

  // The model's second round got the tool's output, joined from the stand-in's services.
  const rounds = (await app.standinRequests(RESPONSES)).slice(gatewayBefore);
  assert.equal(rounds.length, 2);
  const item = rounds[1].json.input.find((entry) => entry.type === 'function_call_output');
  assert.equal(item.call_id, 'call_zone');
  const output = JSON.parse(item.output);
  assert.equal(output.zone.id, zoneId);
  assert.equal(output.zone.name, 'Phan Thiet bank');
  assert.equal(output.zone.saved, true);
  assert.equal(output.requested_date, '2027-05-10');
  assert.deepEqual(output.zone.bbox, [108.3, 10.3, 108.8, 10.7]);
  assert.deepEqual(output.species.map((record) => record.species_id).sort(), ['ca_thu', 'muc_noi']);
  for (const record of output.species) assert.ok(record.habitat_in_zone.cells > 0, JSON.stringify(record));
  assert.deepEqual(
    output.environment.map((entry) => entry.layer),
    ['ocean-depth', 'ocean-temp-depth', 'ocean-salinity', 'ocean-chlorophyll', 'ocean-currents (speed)'],
  );
  assert.equal(output.environment[1].unit, '°C');
  assert.deepEqual(
    output.closures.map((closure) => closure.id),
    ['vn-bt-spawning'],
  );
  assert.deepEqual(output.data_gap, ['ocean-wave: Unknown layer ocean-wave']);

  // Every lookup went to the stand-in, the saved zone first.
  const zoneReads = await app.standinRequests(`/api/v1/fishing-zones/${zoneId}`);
  assert.equal(zoneReads.length, 1);
  const summaries = await app.standinRequests('/api/mobile-marine/fishing-zones/summary');
  assert.equal(summaries.at(-1).json.zone.name, 'Phan Thiet bank');
  const habitat = await app.standinRequests('/api/ocean/fish-habitat-ca_thu/stats');
  assert.match(
    habitat.at(-1).target,
    /^\/api\/ocean\/fish-habitat-ca_thu\/stats\?bbox=108\.3000%2C10\.3000%2C/,
  );

  for (const conversation of (await app.invoke('chat_list', {})).resolved)
    conversations.push(conversation.id);
  await app.screenshot('assistant-zone-en');
});
