import assert from 'node:assert/strict';
import { writeFileSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { artifactsDir, waitFor, withApp } from '../driver/app.mjs';

// What the sign-in backdrop shows: `waiting`/`loading` (the still sea), `ready` (the
// 3D scene has drawn), `still` (the scene gave way). Mesa's software renderer under Xvfb
// may be too slow to keep the scene for long; the test asks only that it came.
function sceneState(app) {
  return app.browser.execute(() => document.querySelector('.sv-gate-canvas')?.dataset.scene ?? null);
}

// The scene's own picture, read right after one of its frames (WebDriver screenshots can
// come out blank for WebGL under software rendering).
function sceneImage(app) {
  return app.browser.executeAsync((done) => {
    requestAnimationFrame(() => {
      const canvas = document.querySelector('.sv-gate-canvas');
      done({ width: canvas.width, height: canvas.height, png: canvas.toDataURL('image/png') });
    });
  });
}

test('the sign-in form works before the 3D scene arrives, and the scene fades in behind it', async () => {
  await withApp(async (app) => {
    for (const tag of ['vi-VN', 'en-US']) {
      await app.writeStorage('umi_locale', tag);
      await app.openPage();
      await waitFor(async () => (await app.gateScreen()) === 'sign-in', 15000, 'the sign-in screen');
      // The form is on screen before the scene is even fetched, and takes typing.
      const first = await sceneState(app);
      assert.ok(['waiting', 'loading'].includes(first), `first state ${first}`);
      const login = await app.browser.$('input[name=login]');
      await login.setValue('captain');
      assert.equal(await login.getValue(), 'captain');

      let drawn = false;
      await waitFor(
        async () => {
          const state = await sceneState(app);
          drawn ||= state === 'ready';
          return drawn || state === 'still';
        },
        20000,
        'the scene',
      );
      assert.ok(drawn, 'the scene drew a frame');

      const image = await sceneImage(app);
      assert.ok(image.width > 0 && image.height > 0);
      mkdirSync(artifactsDir, { recursive: true });
      writeFileSync(
        path.join(artifactsDir, `sign-in-scene-${tag}.png`),
        Buffer.from(image.png.split(',')[1], 'base64'),
      );
      await app.screenshot(`sign-in-with-scene-${tag}`);
    }
  });
});

// The page's warnings, kept in session storage, which outlives the page: a page that is
// going away is read no more once its successor is shown.
function keepWarnings(app) {
  return app.browser.execute(() => {
    const warn = console.warn;
    console.warn = (...parts) => {
      const kept = JSON.parse(sessionStorage.getItem('e2e.warnings') ?? '[]');
      sessionStorage.setItem('e2e.warnings', JSON.stringify([...kept, parts.map(String).join(' ')]));
      warn.apply(console, parts);
    };
  });
}

function takeWarnings(app) {
  return app.browser.execute(() => {
    const kept = JSON.parse(sessionStorage.getItem('e2e.warnings') ?? '[]');
    sessionStorage.removeItem('e2e.warnings');
    return kept;
  });
}

// Signing in reloads the page, often while the scene is still being fetched or just about
// to be: the web view then cuts the fetch off, or fails it at once, as it does every load
// a leaving page starts. That is no fault of the scene, and the page says nothing of it.
// (Without that care about one sign-in in five warned; twenty make a miss unlikely.)
test('a reload right after sign-in, with the scene under way, leaves no warning about it', async () => {
  await withApp(async (app) => {
    const warnings = [];
    for (let round = 0; round < 20; round++) {
      await app.openPage();
      await waitFor(async () => (await app.gateScreen()) === 'sign-in', 15000, 'the sign-in screen');
      await keepWarnings(app);
      const answer = await app.invoke('pelora_login', {
        login: 'captain',
        password: 'sea-breeze-42',
        language: 'en',
      });
      assert.equal(answer.resolved?.signedIn, true, JSON.stringify(answer));
      await app.openPage();
      warnings.push(...(await takeWarnings(app)).filter((text) => text.includes('[sign-in]')));
      assert.deepEqual(await app.invoke('pelora_logout', {}), { resolved: null });
    }
    assert.deepEqual(warnings, []);
  });
});
