import assert from 'node:assert/strict';
import { test } from 'node:test';

import { startApp, waitFor } from '../driver/app.mjs';

// The account menu and centre in the real window against the stand-in backend: the
// profile saved, another device listed and signed out, the password changed, and the
// sign-out from the Security card; a profile answered by a harbour network's sign-in
// page is a failure with Retry, never an empty form.
async function click(app, selector) {
  const element = await app.browser.$(selector);
  await element.waitForClickable({ timeout: 15000 });
  await element.click();
}

// Clicks the button with exactly this text inside `scope` (the last match: the newest dialog).
function clickText(app, scope, text) {
  return app.browser.execute(
    (s, t) => {
      const buttons = [...document.querySelectorAll(`${s} button`)].filter((b) => b.textContent.trim() === t);
      if (!buttons.length) throw new Error(`no button ${t} in ${s}`);
      buttons.at(-1).click();
    },
    scope,
    text,
  );
}

function shownText(app, text) {
  return waitFor(
    () => app.browser.execute((t) => document.body.innerText.includes(t), text),
    15000,
    `the text ${text}`,
  );
}

// The next read of `path` is answered 200 by a sign-in page in front of the network.
function behindPage(app, path) {
  return app.standin.call('POST', '/__standin/scenario', {
    rules: [
      {
        method: 'GET',
        path,
        status: 200,
        contentType: 'text/html; charset=utf-8',
        body: '<!doctype html><title>Harbour Wi-Fi</title><h1>Sign in to the harbour network</h1>',
      },
    ],
  });
}

// Opened behind the page, the profile section shows the failure and its Retry, and no
// form to save over the account; Retry asks again.
async function profileFailsThenRetries(app, failure, retry, screenshot) {
  await behindPage(app, '/api/v1/me/profile');
  await click(app, '[data-account-menu]');
  await click(app, '[data-account-open="profile"]');
  await app.browser.$('[data-account-error]').waitForExist({ timeout: 15000 });
  await shownText(app, failure);
  assert.equal(await app.browser.execute(() => !!document.querySelector('[data-profile-form]')), false);
  await app.fontsLoaded();
  await app.screenshot(screenshot);
  await clickText(app, '[data-account-error]', retry);
  await app.browser.$('[data-profile-form]').waitForExist({ timeout: 15000 });
}

// Shown again behind the page, the devices section keeps the list it had and says so
// above it; Retry asks again.
async function devicesKeptThenRetried(app, kept, retry, screenshot) {
  const rows = () =>
    app.browser.execute(() =>
      [...document.querySelectorAll('[data-device]')].map((row) => row.dataset.device),
    );
  const before = await rows();
  await behindPage(app, '/api/v1/me/sessions');
  await click(app, '[data-account-tab="profile"]');
  await click(app, '[data-account-tab="devices"]');
  await app.browser.$('[data-account-error]').waitForExist({ timeout: 15000 });
  await shownText(app, kept);
  assert.deepEqual(await rows(), before);
  await app.fontsLoaded();
  await app.screenshot(screenshot);
  await clickText(app, '[data-account-error]', retry);
  await waitFor(
    () => app.browser.execute(() => !document.querySelector('[data-account-error], [data-devices-loading]')),
    15000,
    'the devices loaded again',
  );
}

async function openCentre(app, section) {
  await click(app, '[data-account-menu]');
  await click(app, `[data-account-open="${section}"]`);
  await app.browser.$(`[data-${section}-section]`).waitForExist({ timeout: 15000 });
  await waitFor(
    () =>
      app.browser.execute(() => !document.querySelector('[data-profile-loading], [data-devices-loading]')),
    15000,
    'the section to load',
  );
}

test('account centre: profile, devices and their sign-out, password change, sign-out', async () => {
  const app = await startApp();
  try {
    await app.openPage();
    await app.writeStorage('umi_locale', 'en-US');
    await app.openWorkspace();
    await app.standin.call('POST', '/__standin/account/issue-refresh-token', {
      user: 'captain',
      deviceName: 'Galaxy A54',
      deviceOs: 'Android 14',
      idleSeconds: 90 * 60,
    });

    // Profile: first behind a sign-in page, then what the backend holds; one field
    // emptied and one changed.
    await profileFailsThenRetries(app, 'The answer could not be read', 'Retry', 'account-profile-page-en-US');
    const value = (field) =>
      app.browser.execute((f) => document.querySelector(`[data-profile-field="${f}"]`).value, field);
    assert.equal(await value('vessel_name'), 'Hải Âu 27');
    assert.equal(await value('phone'), '+84 912 345 678');
    await app.screenshot('account-profile-en-US');
    await (await app.browser.$('[data-profile-field="phone"]')).setValue(' ');
    await (await app.browser.$('[data-profile-field="home_port"]')).setValue('Phú Quốc');
    await clickText(app, '[data-profile-form]', 'Save changes');
    await shownText(app, 'Profile saved');
    const saved = (await app.standinRequests('/api/v1/me/profile')).filter(
      (request) => request.method === 'PUT',
    );
    assert.equal(saved.length, 1);
    assert.equal(saved[0].json.phone, null);
    assert.equal(saved[0].json.home_port, 'Phú Quốc');

    // Devices: this computer first, the phone signed out after confirmation.
    await click(app, '[data-account-tab="devices"]');
    await shownText(app, 'Galaxy A54');
    const rows = await app.browser.execute(() =>
      [...document.querySelectorAll('[data-device]')].map((row) => row.innerText.replace(/\s+/g, ' ')),
    );
    assert.equal(rows.length, 2);
    assert.match(rows[0], /This device/);
    assert.match(rows[1], /Galaxy A54.*Android 14 · Active 2 h ago/);
    await app.screenshot('account-devices-en-US');
    await clickText(app, '[data-device]:not(:first-child)', 'Sign out');
    await shownText(app, 'Sign out Galaxy A54?');
    await clickText(app, '[role="alertdialog"]', 'Sign out');
    await shownText(app, 'Galaxy A54 signed out');
    await shownText(app, 'No other devices.');
    const sessions = (await app.standin.call('GET', '/__standin/account/sessions')).result;
    assert.equal(sessions.find((s) => s.deviceName === 'Galaxy A54').active, false);
    await devicesKeptThenRetried(
      app,
      'The list below is the one last loaded.',
      'Retry',
      'account-devices-page-en-US',
    );

    // Password change from the Security card.
    await click(app, '[data-account-tab="profile"]');
    await app.browser.$('[data-profile-section]').waitForExist({ timeout: 15000 });
    await clickText(app, '[data-profile-section]', 'Change password');
    const fields = await app.browser.$$('[data-password-form] input');
    await fields[0].setValue('sea-breeze-42');
    await fields[1].setValue('north-wind-77');
    await fields[2].setValue('north-wind-77');
    await clickText(app, '[data-password-form]', 'Change password');
    await shownText(app, 'Password changed');
    const login = await app.standin.call('POST', '/api/v1/auth/login', {
      login: 'captain',
      password: 'north-wind-77',
    });
    assert.ok(login.result?.accessToken, JSON.stringify(login));

    // The same centre in Vietnamese.
    await app.browser.keys('Escape');
    await app.writeStorage('umi_locale', 'vi-VN');
    await app.openPage();
    await app.browser.$('.sv-tabs').waitForExist({ timeout: 15000 });
    await profileFailsThenRetries(app, 'Không đọc được phản hồi', 'Thử lại', 'account-profile-page-vi-VN');
    await shownText(app, 'Cảng cá nhà');
    await app.screenshot('account-profile-vi-VN');
    await click(app, '[data-account-tab="devices"]');
    await shownText(app, 'Máy này');
    await app.screenshot('account-devices-vi-VN');
    await devicesKeptThenRetried(
      app,
      'Danh sách dưới đây là danh sách tải được lần trước.',
      'Thử lại',
      'account-devices-page-vi-VN',
    );

    // Sign-out from the Security card ends the session here.
    await click(app, '[data-account-tab="profile"]');
    await app.browser.$('[data-profile-section]').waitForExist({ timeout: 15000 });
    await clickText(app, '[data-profile-section]', 'Đăng xuất');
    await waitFor(async () => (await app.gateScreen()) === 'sign-in', 15000, 'the sign-in screen');
    assert.equal((await app.invoke('pelora_session', { language: 'vi' })).resolved.signedIn, false);
  } finally {
    await app.quit();
  }
});
