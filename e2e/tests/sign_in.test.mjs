import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { startApp, startStandin, waitFor } from '../driver/app.mjs';

// One stand-in backend for the whole file: the accounts it changes stay changed, so the
// restart below finds the session that the sign-in stored in the Secret Service (an
// unlocked keyring that e2e/run.sh provides).
let standin;
before(async () => {
  standin = await startStandin();
});
after(() => standin?.stop());

async function screen(app, name, deadline = 15000) {
  try {
    await waitFor(async () => (await app.gateScreen()) === name, deadline, `the ${name} screen`);
  } catch (error) {
    await app.screenshot(`failed-waiting-for-${name}`);
    throw error;
  }
}

async function workspace(app) {
  await waitFor(
    () => app.browser.execute(() => !!document.querySelector('.sv-tabs')),
    15000,
    'the workspace',
  );
}

async function fill(app, selector, value) {
  const element = await app.browser.$(selector);
  await element.setValue(value);
}

async function click(app, selector) {
  await (await app.browser.$(selector)).click();
}

async function inLanguage(app, tag) {
  await app.writeStorage('umi_locale', tag);
  await app.openPage();
}

test('sign-in with a forced password change, sign-out, registration with the code, and a restart that keeps the session', async () => {
  const app = await startApp({ backendUrl: standin.url });
  try {
    await app.openPage();
    for (const tag of ['vi-VN', 'en-US']) {
      await inLanguage(app, tag);
      await screen(app, 'sign-in');
      await app.fontsLoaded();
      await app.screenshot(`sign-in-${tag}`);
    }

    // Field errors first; nothing is sent.
    await click(app, '[data-sign-in-form] [data-submit]');
    const errors = await app.browser.execute(() =>
      [...document.querySelectorAll('[data-field-error]')].map((e) => e.textContent),
    );
    assert.deepEqual(errors, [
      'Enter your username or email',
      'Enter your password',
      'You need to accept the Terms of Use to sign in',
    ]);

    // A wrong password: the native side's text.
    await fill(app, 'input[name=login]', 'captain');
    await fill(app, 'input[name=password]', 'wrong-password');
    await click(app, '[data-terms-box]');
    await click(app, '[data-sign-in-form] [data-submit]');
    await waitFor(
      () => app.browser.execute(() => document.querySelector('[role=alert]')?.textContent ?? ''),
      15000,
      'the failure',
    );

    // The temporary password leads to the password change, without asking it again.
    await fill(app, 'input[name=login]', 'deckhand');
    await fill(app, 'input[name=password]', 'temporary-pass');
    await click(app, '[data-sign-in-form] [data-submit]');
    await screen(app, 'change-password');
    assert.equal(
      await app.browser.execute(() => !!document.querySelector('input[name=currentPassword]')),
      false,
    );
    await app.screenshot('change-password-en-US');
    await fill(app, 'input[name=newPassword]', 'deckhand-own-1');
    await fill(app, 'input[name=repeatPassword]', 'deckhand-own-1');
    await click(app, '[data-change-password-form] [data-submit]');
    await workspace(app);
    await app.screenshot('workspace-en-US');

    // Sign-out from the app bar's account menu.
    await click(app, '[data-account-menu]');
    await click(app, '[data-sign-out]');
    await screen(app, 'sign-in');
    assert.equal((await app.invoke('pelora_session', { language: 'en' })).resolved.signedIn, false);

    // Registration with the e-mailed code.
    await inLanguage(app, 'vi-VN');
    await screen(app, 'sign-in');
    await waitFor(
      () => app.browser.execute(() => !!document.querySelector('[data-create-account]')),
      15000,
      'the catalogue',
    );
    await click(app, '[data-create-account]');
    await screen(app, 'register');
    await fill(app, 'input[name=email]', 'new.mate@pelora.test');
    await fill(app, 'input[name=password]', 'a-long-password');
    await fill(app, 'input[name=fullname]', 'Lê Văn Cường');
    await click(app, '[data-field=country]');
    const vietNam = await app.browser.$('[role=option][data-value=VN]');
    await vietNam.waitForDisplayed({ timeout: 5000 });
    await vietNam.click();
    const box = await app.browser.$('[data-terms-box]');
    if ((await box.getAttribute('aria-checked')) !== 'true') await box.click();
    await app.screenshot('register-vi-VN');
    await click(app, '[data-register-step=form] [data-submit]');
    await waitFor(
      () => app.browser.execute(() => !!document.querySelector('[data-register-step=code]')),
      15000,
      'the code step',
    );
    await app.screenshot('register-code-vi-VN');
    await fill(app, 'input[name=code]', '123 456');
    await click(app, '[data-register-step=code] [data-submit]');
    await workspace(app);
    await app.screenshot('workspace-vi-VN');
    await app.quitFromPage();
  } finally {
    await app.quit();
  }

  // The next start restores the session from the Secret Service: no sign-in screen. In a
  // harbour a filtering proxy answers its first renewal with a 403 page of its own: the
  // backend refused nothing, so the stored sign-in stays and the next renewal renews it.
  const refreshPath = '/api/v1/auth/refresh';
  const renewalsBefore = (await standin.call('GET', `/__standin/requests?path=${refreshPath}`)).length;
  await standin.call('POST', '/__standin/scenario', {
    rules: [
      {
        path: refreshPath,
        status: 403,
        body: '<html><body>Blocked by the harbour network</body></html>',
        contentType: 'text/html',
      },
    ],
  });
  const second = await startApp({ backendUrl: standin.url });
  try {
    await second.openPage();
    await workspace(second);
    assert.equal(await second.gateScreen(), null);
    const status = (await second.invoke('pelora_session', { language: 'en' })).resolved;
    assert.equal(status.signedIn, true);
    assert.equal(status.user?.email, 'new.mate@pelora.test');
    const renewals = (await standin.call('GET', `/__standin/requests?path=${refreshPath}`)).length;
    assert.ok(
      renewals - renewalsBefore >= 2,
      `${renewals - renewalsBefore} renewals: the page's, then the backend's`,
    );
  } finally {
    await second.quit();
  }
});

test('the terms page in both languages', async () => {
  const app = await startApp({ backendUrl: standin.url });
  try {
    await app.openPage();
    for (const tag of ['vi-VN', 'en-US']) {
      await app.writeStorage('umi_locale', tag);
      await app.browser.url(new URL('/terms', await app.browser.getUrl()).href);
      await waitFor(
        () => app.browser.execute(() => !!document.querySelector('#terms-contact')),
        15000,
        'the terms',
      );
      await app.screenshot(`terms-${tag}`);
    }
  } finally {
    await app.quit();
  }
});
