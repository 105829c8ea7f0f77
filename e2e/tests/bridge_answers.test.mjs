// Every answer reaches the page that asked, however long its command ran and whatever the
// page did meanwhile. The sign-in screen is used because it sends nothing by itself: a
// long call there meets the web view with no other traffic.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { buildSetting, startApp } from '../driver/app.mjs';

let app;
before(async () => {
  app = await startApp();
  await app.openPage();
});
after(async () => {
  if (app) await app.quit();
});

// Stops the page's own timers, so that nothing but the test's calls reaches the native side.
async function quiet() {
  await app.browser.execute(() => {
    const last = window.setTimeout(() => {}, 0);
    for (let id = 0; id <= last; id += 1) {
      window.clearTimeout(id);
      window.clearInterval(id);
    }
  });
}

test('an answer given after a long call with no other traffic reaches the page', async () => {
  // The web view lets its script context for page messages go after ten quiet seconds; an
  // answer made in the context its call came in then reached the page as nothing.
  await quiet();
  assert.deepEqual(await app.invoke('automation_answer_after', { ms: 12000 }), { resolved: 12000 });
  // And the next call, in the context made afresh, is answered too.
  assert.equal((await app.invoke('app_release')).resolved?.name, 'Solvane Pelora');
});

test('a call whose page reloads leaves the next page answered', async () => {
  await app.browser.execute(() => {
    void window.__PELORA_INTERNALS__.invoke('automation_answer_after', { ms: 1500 });
    window.location.reload();
  });
  await app.openPage();
  const calls = await app.browser.executeAsync((done) => {
    const internals = window.__PELORA_INTERNALS__;
    // The answer to the old page comes while these are under way.
    Promise.all([
      internals.invoke('automation_answer_after', { ms: 2500 }),
      internals.invoke('app_release', {}).then((answer) => answer.version),
    ]).then(done, (error) => done({ rejected: String(error) }));
  });
  assert.deepEqual(calls, [2500, buildSetting('CMAKE_PROJECT_VERSION')]);
});
