import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { startApp, startStandin, waitFor } from '../driver/app.mjs';

// The update notice in the real window: the stand-in offers a release (a Debian package
// built here) signed with a key made here, the page downloads it with its progress drawn
// from the native channel, and the application refuses it when the signature was
// tampered with, or when the genuinely signed package is not the version advertised. The run points the
// updater at the stand-in (PELORA_E2E_UPDATE_BASE_URL, honoured only under WebKitWebDriver),
// whose installer never installs: a verified package fails there, with its own text.
const PACKAGE = 'solvane-pelora_9.1.0_amd64.deb';
let standin;
let folder;
let key;
let signature;

// One byte of the Ed25519 signature flipped: the file, key id and comments stay as signed.
function tampered(text) {
  const lines = text.split('\n');
  const bytes = Buffer.from(lines[1], 'base64');
  bytes[2 + 8 + 20] ^= 0xff;
  lines[1] = bytes.toString('base64');
  return lines.join('\n');
}

function offer(signatureText, extra = {}) {
  return standin.call('POST', '/__standin/update/release', {
    document: {
      version: '9.1.0',
      notes: 'Faster chart drawing\nThe spot book exports to GPX',
      pub_date: '2026-12-01T00:00:00Z',
      url: `${standin.url}/downloads/${PACKAGE}`,
      signature: Buffer.from(signatureText).toString('base64'),
      ...extra,
    },
  });
}

before(async () => {
  standin = await startStandin();
  folder = mkdtempSync(path.join(os.tmpdir(), 'pelora-update-e2e-'));
  const [pub, secret, file] = ['release.pub', 'release.key', PACKAGE].map((name) => path.join(folder, name));
  execFileSync('minisign', ['-G', '-W', '-p', pub, '-s', secret], { stdio: 'ignore' });
  // The application reads the verified package's own name and version: a real package.
  const stage = path.join(folder, 'stage');
  mkdirSync(path.join(stage, 'DEBIAN'), { recursive: true });
  writeFileSync(
    path.join(stage, 'DEBIAN', 'control'),
    'Package: solvane-pelora\nVersion: 9.1.0\nArchitecture: all\n' +
      'Maintainer: Solvane <support@solvane.example>\nDescription: a release of the test\n',
  );
  writeFileSync(path.join(stage, 'payload'), randomBytes(3 * 1024 * 1024));
  execFileSync('dpkg-deb', ['--root-owner-group', '-Zgzip', '--build', stage, file], { stdio: 'ignore' });
  const body = readFileSync(file);
  execFileSync(
    'minisign',
    ['-S', '-s', secret, '-m', file, '-x', `${file}.minisig`, '-t', 'solvane-pelora 9.1.0'],
    {
      stdio: 'ignore',
    },
  );
  key = readFileSync(pub).toString('base64');
  signature = readFileSync(`${file}.minisig`, 'utf8');
  // 48 pieces a little apart: the download lasts long enough to be watched.
  await standin.call('POST', '/__standin/update/package', {
    name: PACKAGE,
    bodyBase64: body.toString('base64'),
    chunkSize: 65536,
    chunkDelayMs: 60,
  });
});
after(() => {
  standin?.stop();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

// The notice's state as the user sees it.
function notice(app) {
  return app.browser.execute(() => {
    const toast = document.querySelector('[data-update-toast]');
    return {
      shown: !!toast,
      text: toast?.textContent ?? '',
      percent: toast?.querySelector('[data-update-percent]')?.textContent ?? null,
      progress: toast?.querySelector('[data-update-progress]')?.getAttribute('data-update-progress') ?? null,
      failure: toast?.querySelector('[data-update-error]')?.textContent ?? null,
      button: toast?.querySelector('[data-update-now]')?.textContent ?? null,
    };
  });
}

// After two frames: the toast that replaced the dialog is painted, not only in the
// document, when the screenshot is taken.
function painted(app) {
  return app.browser.executeAsync((done) => requestAnimationFrame(() => requestAnimationFrame(() => done())));
}

// Clicks the primary button and records every percentage drawn until the attempt ends;
// `shot` names a picture of the download under way.
async function install(app, shot) {
  // The page records each percentage it draws, so that none is missed while the test is
  // busy elsewhere (a screenshot on a loaded machine can outlast the whole download).
  await app.browser.execute(() => {
    const seen = (window.__e2eUpdatePercents = []);
    const record = () => {
      const percent =
        document.querySelector('[data-update-toast] [data-update-percent]')?.textContent ?? null;
      if (percent !== null && seen.at(-1) !== percent) seen.push(percent);
    };
    window.__e2eUpdateWatch?.disconnect();
    window.__e2eUpdateWatch = new MutationObserver(record);
    window.__e2eUpdateWatch.observe(document.body, { subtree: true, childList: true, characterData: true });
    document.querySelector('[data-update-now]').click();
  });
  let pictured = !shot;
  const end = await waitFor(
    async () => {
      const now = await notice(app);
      if (!pictured && now.percent !== null && Number.parseInt(now.percent, 10) > 0) {
        pictured = true;
        await app.screenshot(shot);
      }
      return now.failure !== null ? now : null;
    },
    60000,
    'the installation to end',
  );
  const seen = await app.browser.execute(() => window.__e2eUpdatePercents);
  return { seen: seen.map((p) => Number.parseInt(p, 10)), end };
}

test('an update offered by the stand-in downloads with progress and is refused when its signature is tampered', async () => {
  await offer(tampered(signature));
  const app = await startApp({
    backendUrl: standin.url,
    env: { PELORA_E2E_UPDATE_BASE_URL: standin.url, PELORA_E2E_UPDATER_PUBKEY: key },
  });
  try {
    await app.openPage();
    await app.writeStorage('umi_locale', 'en-US');
    await app.openWorkspace();
    await waitFor(async () => (await notice(app)).shown, 20000, 'the update toast');
    const shown = await notice(app);
    assert.match(shown.text, /Version 9\.1\.0 is available/);
    assert.match(shown.text, /You are using 0\.4\.8\./);
    await app.browser.execute(() =>
      [...document.querySelectorAll('[data-update-toast] button')]
        .find((b) => b.textContent === "What's new")
        .click(),
    );
    await app.fontsLoaded();
    await app.screenshot('update-offer-en-US');

    const refused = await install(app, 'update-downloading-en-US');
    const between = refused.seen.filter((p) => p > 0 && p < 100);
    assert.ok(between.length >= 2, `progress drawn on the way: ${refused.seen.join(', ')}`);
    assert.deepEqual(
      [...refused.seen].sort((a, b) => a - b),
      refused.seen,
      'the percentage only grows',
    );
    assert.equal(refused.end.failure, 'The signature verification failed');
    assert.match(refused.end.text, /The update failed\./);
    assert.equal(refused.end.button, 'Try again');
    await app.screenshot('update-refused-en-US');
    // Nothing of the refused package is left behind.
    assert.equal(
      execFileSync('sh', [
        '-c',
        `find "$XDG_CACHE_HOME/qx.solvane.pelora/updates" -type f 2>/dev/null | wc -l`,
      ])
        .toString()
        .trim(),
      '0',
    );

    // The release signed as it was: verified, then handed to the installer, which in this
    // run refuses with its own text. The page shows it the same way, in Vietnamese too.
    await offer(signature);
    await app.writeStorage('umi_locale', 'vi-VN');
    await app.openPage();
    await waitFor(async () => (await notice(app)).shown, 20000, 'the update toast in Vietnamese');
    assert.match((await notice(app)).text, /Đã có phiên bản mới 9\.1\.0/);
    await app.screenshot('update-offer-vi-VN');
    const verified = await install(app, 'update-downloading-vi-VN');
    assert.equal(verified.end.failure, 'this end-to-end run installs no update');
    assert.match(verified.end.text, /Không cập nhật được\./);
    assert.equal(verified.end.button, 'Thử lại');
    await app.screenshot('update-refused-vi-VN');

    // A forced release: a dialog that neither Escape nor the toast's buttons put away.
    // Another version than 9.1.0, whose tampered package the page has already seen
    // refused: that one is never forced again.
    await offer(signature, { version: '9.2.0', force_update: true });
    await app.browser.execute(() => window.dispatchEvent(new Event('online')));
    await app.browser.$('[data-update-dialog]').waitForExist({ timeout: 15000 });
    // The page handles a key before the driver answers (React applies the state of a key
    // event at once): what Escape would close is gone when this returns.
    await app.browser.keys('Escape');
    const dialog = await app.browser.execute(() => ({
      open: !!document.querySelector('[data-update-dialog]'),
      toast: !!document.querySelector('[data-update-toast]'),
      text: document.querySelector('[data-update-dialog]')?.innerText ?? '',
    }));
    assert.deepEqual([dialog.open, dialog.toast], [true, false]);
    assert.match(dialog.text, /Cần cập nhật để tiếp tục/);
    assert.match(dialog.text, /Phiên bản 9\.2\.0 là bản cập nhật bắt buộc\. Bạn đang dùng bản 0\.4\.8/);
    await app.screenshot('update-forced-vi-VN');

    // The harbour's Wi-Fi answers the package's address with its sign-in page: a failed
    // download, asked again, never a refused release: the forced dialog stays.
    await standin.call('POST', '/__standin/update/package', {
      name: 'portal.deb',
      bodyBase64: Buffer.from('<!DOCTYPE html><html><body>Đăng nhập Wi-Fi cảng cá</body></html>').toString(
        'base64',
      ),
    });
    await offer(signature, {
      version: '9.3.0',
      force_update: true,
      url: `${standin.url}/downloads/portal.deb`,
    });
    await app.browser.execute(() => window.dispatchEvent(new Event('online')));
    await waitFor(
      () =>
        app.browser.execute(() =>
          /9\.3\.0/.test(document.querySelector('[data-update-dialog]')?.textContent ?? ''),
        ),
      15000,
      'the forced dialog of 9.3.0',
    );
    await app.browser.execute(() => document.querySelector('[data-update-dialog] [data-update-now]').click());
    const portal = await waitFor(
      () =>
        app.browser.execute(() => {
          const dialog = document.querySelector('[data-update-dialog]');
          const failure = dialog?.querySelector('[data-update-error]')?.textContent ?? null;
          return failure === null
            ? null
            : {
                failure,
                button: dialog.querySelector('[data-update-now]')?.textContent ?? null,
                refused: !!document.querySelector('[data-update-refused]'),
                stored: window.localStorage.getItem('sv_update_refused'),
              };
        }),
      30000,
      'the forced download to fail',
    );
    assert.deepEqual(portal, {
      failure: 'Tệp tải về không phải gói cập nhật',
      button: 'Thử lại',
      refused: false,
      stored: JSON.stringify({ version: '9.1.0' }),
    });
    await painted(app);
    await app.screenshot('update-forced-portal-vi-VN');

    // A forced 99.0.0 whose genuinely signed package is 9.1.0: refused before any
    // password prompt, and the dialog gives way to the toast that says why.
    await offer(signature, { version: '99.0.0', force_update: true });
    await app.browser.execute(() => window.dispatchEvent(new Event('online')));
    await waitFor(
      () =>
        app.browser.execute(() =>
          /99\.0\.0/.test(document.querySelector('[data-update-dialog]')?.textContent ?? ''),
        ),
      15000,
      'the forced dialog of 99.0.0',
    );
    const bound = await install(app);
    assert.equal(bound.end.failure, 'Phiên bản trong gói cập nhật khác phiên bản được công bố');
    const refusedNote = () =>
      app.browser.execute(() => ({
        dialog: !!document.querySelector('[data-update-dialog]'),
        note: document.querySelector('[data-update-toast] [data-update-refused]')?.textContent ?? null,
      }));
    assert.deepEqual(await refusedNote(), {
      dialog: false,
      note: 'Gói cập nhật này bị từ chối nên không có gì được cài. Bạn vẫn dùng tiếp được ứng dụng như hiện tại.',
    });
    await painted(app);
    await app.screenshot('update-forced-refused-vi-VN');

    // After a reload the same forced release is an offer like any other, here in English.
    await app.writeStorage('umi_locale', 'en-US');
    await app.openPage();
    await waitFor(async () => (await notice(app)).shown, 20000, 'the toast of the refused release');
    assert.equal((await refusedNote()).dialog, false);
    assert.match((await notice(app)).text, /Version 99\.0\.0 is available/);
    const again = await install(app);
    assert.equal(again.end.failure, 'The update package holds another version than the one announced');
    assert.equal(
      (await refusedNote()).note,
      'This update package was refused, so nothing was installed. You can keep using the app as it is.',
    );
    await painted(app);
    await app.screenshot('update-forced-refused-en-US');
  } finally {
    await app.quit();
  }
});
