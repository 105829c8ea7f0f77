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
