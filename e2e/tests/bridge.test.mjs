import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { holdsFor, startApp } from '../driver/app.mjs';

let app;
before(async () => {
  app = await startApp();
  await app.openWorkspace();
});
after(async () => {
  if (app) await app.quit();
});

test('the status bar shows the release that app_release answers', async () => {
  const answer = await app.invoke('app_release');
  assert.deepEqual(answer, {
    resolved: {
      name: 'Solvane Pelora',
      version: '0.4.8',
      identifier: 'qx.solvane.pelora',
      channel: 'stable',
      update: null,
    },
  });
  assert.deepEqual(await app.shownRelease(), { text: 'Solvane Pelora 0.4.8', version: '0.4.8' });
  await app.screenshot('release');
});

test('a request without this run’s key is refused before any command runs', async () => {
  for (const key of [undefined, '', 'HelloWorldHelloWorld']) {
    const answer = await app.postRaw({ cmd: 'app_release', key, args: {} });
    assert.deepEqual(answer, { rejected: 'invalid invoke key' }, `key ${key}`);
  }
});

test('an unknown command is refused by name', async () => {
  assert.deepEqual(await app.invoke('app_releasE'), { rejected: 'Command app_releasE not found' });
});

test('the page has WebGL 2 for the map', async () => {
  const webgl2 = await app.browser.execute(() => !!document.createElement('canvas').getContext('webgl2'));
  assert.equal(webgl2, true);
});

test('the window cannot be made smaller than 1100 × 720', async () => {
  await app.browser.setWindowSize(800, 500);
  const { width, height } = await app.browser.getWindowSize();
  assert.ok(width >= 1100 && height >= 720, `window is ${width} × ${height}`);
});

test('the page can neither leave its origin nor open a window', async () => {
  assert.equal(await app.browser.execute(() => window.open('pelora://localhost/', '_blank') === null), true);
  // Loopback only: the run has no other network, and the navigation must not start anyway.
  for (const target of ['http://127.0.0.1:9/', 'pelora://elsewhere/', 'file:///etc/hostname']) {
    await app.browser.execute((url) => {
      window.location.href = url;
    }, target);
    // A refused navigation leaves no trace to wait for: the page must stay for the time a
    // load would take.
    await holdsFor(
      async () => (await app.browser.getUrl()) === 'pelora://localhost/',
      700,
      `the page's own address after going to ${target}`,
    );
  }
});

test('large answers reach the page, one after the other', async () => {
  // Answers travel as plain text, made in no script context of the application's: a
  // context of the bridge's own once made the web view's allocator abort the application
  // after a few answers of 1 MiB.
  for (let i = 0; i < 12; i += 1) {
    const answer = await app.invoke('automation_payload', { bytes: 1024 * 1024 });
    assert.ok(Array.isArray(answer.resolved), `answer ${i}`);
    assert.ok(JSON.stringify(answer.resolved).length >= 1024 * 1024, `answer ${i}`);
  }
});
