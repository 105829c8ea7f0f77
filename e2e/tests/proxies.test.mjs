import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { startApp } from '../driver/app.mjs';

// Nobody is signed in and the run has no network: every answer below is made on this
// computer, which is what the page must be able to rely on before any request goes out.
let app;
before(async () => {
  app = await startApp();
  await app.openPage();
});
after(async () => {
  if (app) await app.quit();
});

test('the authenticated proxy answers a signed-out page with its own 401 and refuses other paths', async () => {
  assert.deepEqual(await app.invoke('pelora_api', { method: 'get', path: '/api/v1/me', language: 'en' }), {
    resolved: {
      status: 401,
      json: { errorCode: 'signed_out', message: 'Your Pelora session has ended. Please sign in again.' },
      body: 'json',
    },
  });
  assert.deepEqual(await app.invoke('pelora_api', { method: 'POST', path: '/api/v1/auth/login' }), {
    rejected: 'This Pelora API path is not available to the app',
  });
  assert.deepEqual(await app.invoke('pelora_api', { method: 'HEAD', path: '/api/v1/me' }), {
    rejected: 'Unsupported method',
  });
});

test('the general proxy refuses what is not https on the maker’s domain', async () => {
  const cases = [
    ['http://api.solvane.example/x', 'Chỉ gọi HTTPS của Solvane'],
    ['https://127.0.0.1/x', 'API không thuộc Solvane'],
    ['https://evilsolvane.example/x', 'API không thuộc Solvane'],
    ['https://api.solvane.example/api/v2/auth/admin/login', 'Đăng nhập không đi qua API chung của giao diện'],
  ];
  for (const [url, text] of cases) {
    assert.deepEqual(
      await app.invoke('desktop_api', { call: { url, method: 'GET' } }),
      { rejected: text },
      url,
    );
  }
});

test('saved zones of a signed-out user: an empty list, and the sign-in text for changes', async () => {
  assert.deepEqual(await app.invoke('pelora_zones_list', {}), { resolved: { signedIn: false, zones: [] } });
  assert.deepEqual(await app.invoke('pelora_zone_archive', { id: 'zone_1', language: 'en' }), {
    rejected: 'Sign in to your Pelora account to use saved fishing zones.',
  });
});
