// The page's content security policy against the online basemap of a release build: no
// PELORA_BASEMAP_STYLE_URL override, so the page takes the built-in style of the maker's
// map service, with its tiles, glyphs and sprites. Inside the loopback-only namespace
// those loads fail to resolve; what matters is that the policy does not refuse them.
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { buildSetting, startApp } from '../driver/app.mjs';

// The page the application embeds, as the build made it.
const pageAssets = path.join(
  process.env.PELORA_BUILD_DIR ?? path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../build'),
  'page-dist',
  'assets',
);

test('the built-in online basemap is not refused by the page policy', async () => {
  const service = buildSetting('PELORA_MAP_SERVICE_ORIGIN').replace(/\/+$/, '');
  const style = buildSetting('PELORA_BASEMAP_STYLE_URL') || `${service}/styles/dark/style.json`;
  assert.match(service, /^https:\/\//);
  const foreign = 'https://elsewhere.example/style.json';
  const app = await startApp({ env: { PELORA_BASEMAP_STYLE_URL: undefined } });
  try {
    await app.openPage();
    const outcome = await app.browser.executeAsync(
      (fetched, pictures, elsewhere, done) => {
        const violations = [];
        document.addEventListener('securitypolicyviolation', (event) =>
          violations.push([event.effectiveDirective, event.blockedURI]),
        );
        const fetches = [...fetched, elsewhere].map((address) =>
          fetch(address, { cache: 'no-store' }).then(
            () => 'answered',
            () => 'failed',
          ),
        );
        const images = pictures.map(
          (address) =>
            new Promise((resolve) => {
              const image = new Image();
              image.onload = () => resolve('answered');
              image.onerror = () => resolve('failed');
              image.src = address;
            }),
        );
        Promise.all([...fetches, ...images]).then((results) =>
          // The violation events are queued as tasks after the refusals.
          setTimeout(() => done({ results, violations }), 200),
        );
      },
      [
        style,
        `${service}/tiles/5/25/14.pbf`,
        `${service}/fonts/Noto%20Sans%20Regular/0-255.pbf`,
        `${service}/sprites/dark.json`,
      ],
      [`${service}/sprites/dark@2x.png`],
      foreign,
    );
    assert.ok(
      outcome.results.every((result) => result === 'failed'),
      `nothing is reachable from here: ${outcome.results}`,
    );
    // Only the address of no host the page uses is refused: the listener does see refusals.
    // (What the page itself loads meanwhile is not this test's business.)
    assert.deepEqual(
      outcome.violations.filter(([, blocked]) => blocked.startsWith(service) || blocked === foreign),
      [['connect-src', foreign]],
    );
  } finally {
    await app.quit();
  }
});

// A worker started from a script file is bound by the policy of that file's own answer,
// not by the page's: without it the value-tile worker could load and fetch anything.
test('the page policy goes with every script, the value-tile worker included', async () => {
  const worker = readdirSync(pageAssets).find((name) => /^valueTileWorker-.*\.js$/.test(name));
  assert.ok(worker, 'the page build holds the value-tile worker');
  const app = await startApp();
  try {
    await app.openPage();
    const policies = await app.browser.executeAsync((workerPath, done) => {
      const addresses = [
        location.href,
        document.querySelector('script[type="module"]').src,
        new URL(workerPath, location.href).href,
      ];
      Promise.all(
        addresses.map((address) =>
          fetch(address, { cache: 'no-store' }).then(
            (answer) => [address, answer.headers.get('content-security-policy')],
            (error) => [address, `failed: ${error}`],
          ),
        ),
      ).then(done);
    }, `/assets/${worker}`);
    const [[, page], ...scripts] = policies;
    assert.match(page ?? '', /script-src 'self' pelora:;/);
    for (const [address, policy] of scripts) assert.equal(policy, page, address);
  } finally {
    await app.quit();
  }
});
