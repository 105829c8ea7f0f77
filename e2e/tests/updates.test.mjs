import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { startApp } from '../driver/app.mjs';

// The update commands through the real bridge. The run has loopback only, so the
// built-in update service cannot be reached: the check fails with the HTTP client's
// text, and nothing was kept to install.
let app;
before(async () => {
  app = await startApp();
  await app.openPage();
});
after(async () => {
  await app?.quit();
});

test('update_check reaches for the built-in update service only', async () => {
  const answer = await app.invoke('update_check');
  assert.match(String(answer.rejected), /updates\.solvane\.example|resolve/i);
});

test('update_install takes a page channel and has nothing to install', async () => {
  const answer = await app.browser.executeAsync((done) => {
    const internals = window.__PELORA_INTERNALS__;
    const messages = [];
    const id = internals.registerChannel((message) => messages.push(message));
    internals.invoke('update_install', { onEvent: { __channel: id } }).then(
      () => done({ resolved: true, messages }),
      (error) => done({ rejected: error, messages }),
    );
  });
  assert.deepEqual(answer, { rejected: 'Chưa có bản cập nhật nào để cài', messages: [] });
  const refused = await app.invoke('update_install', { onEvent: 7 });
  assert.equal(
    refused.rejected,
    'invalid args `onEvent` for command `update_install`: invalid type: expected a channel',
  );
});
