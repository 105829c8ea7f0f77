import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { test } from 'node:test';

import { PYTHON3, startApp, startStandin, waitFor } from '../driver/app.mjs';
import {
  dismissUnlockPrompt,
  lockKeyring,
  PROMPTERS,
  restartKeyringLocked,
  unlockKeyring,
  unlockPromptUp,
  watchSecretServiceCalls,
} from '../driver/keyring.mjs';

// A file of its own: it starts its keyring daemon again locked, which other tests of a
// shared file would find locked, and it waits a minute or two for the page to ask again,
// which it does beside the other files. Its waits leave room for a busy two-core machine.

// Holds the prompter's name on the file's session bus, as a desktop's shell does, and says
// "here" for every line on its standard input while it runs; it ends when that closes.
const NAME_HOLDER = `
import sys, threading
from gi.repository import Gio, GLib
loop = GLib.MainLoop()
Gio.bus_own_name(Gio.BusType.SESSION, sys.argv[1], Gio.BusNameOwnerFlags.NONE, None,
                 lambda *_: print('owned', flush=True), lambda *_: loop.quit())
def answer():
    for _ in sys.stdin:
        print('here', flush=True)
    loop.quit()
threading.Thread(target=answer, daemon=True).start()
loop.run()
`;

test('dismissing the unlock prompt never ends another process that holds the prompter name, such as a desktop shell', async () => {
  const holder = spawn(PYTHON3, ['-c', NAME_HOLDER, PROMPTERS[0]], { stdio: ['pipe', 'pipe', 'inherit'] });
  holder.stdout.setEncoding('utf8');
  let said = '';
  holder.stdout.on('data', (chunk) => (said += chunk));
  try {
    await waitFor(() => said.includes('owned') || holder.exitCode !== null, 60000, 'the prompter name held');
    assert.match(said, /owned/);
    assert.equal(unlockPromptUp(), true);
    assert.throws(() => dismissUnlockPrompt(), /shown by python3 .*not by gcr-prompter/);
    // A process sent SIGTERM (which Python leaves to the kernel) is gone before it can read
    // another line.
    holder.stdin.write('still there?\n');
    await waitFor(() => said.includes('here') || holder.exitCode !== null, 60000, 'an answer');
    assert.match(said, /here/, 'the process holding the prompter name was ended');
  } finally {
    holder.stdin.end();
    if (holder.exitCode === null && holder.signalCode === null) await once(holder, 'exit');
  }
  await waitFor(() => !unlockPromptUp(), 60000, 'the prompter name given up');
});

test('a sign-in kept behind a keyring locked since the machine started is asked to unlock once, and comes back once the keyring opens, without the fisher doing anything', async () => {
  const standin = await startStandin();
  let calls;
  const renewals = () => standin.call('GET', '/__standin/requests?path=/api/v1/auth/refresh');
  try {
    // An earlier run signed in, which kept the sign-in in the keyring.
    const first = await startApp({ backendUrl: standin.url });
    try {
      await first.openWorkspace();
      await first.writeStorage('umi_locale', 'en-US');
      await first.quitFromPage();
    } finally {
      await first.quit();
    }

    // The machine started again, and the desktop did not unlock the keyring at log-in: the
    // first read of the stored sign-in asks to unlock it, and the fisher dismisses the
    // prompt.
    await restartKeyringLocked();
    calls = await watchSecretServiceCalls();
    const app = await startApp({ backendUrl: standin.url });
    try {
      await app.openPage();
      const line = () =>
        app.browser.execute(
          () => document.querySelector('[data-stored-sign-in-unread]')?.textContent ?? null,
        );
      try {
        await waitFor(
          async () => {
            dismissUnlockPrompt();
            return (await app.gateScreen()) === 'sign-in' && (await line());
          },
          60000,
          'the sign-in screen saying the keyring could not be read',
        );
      } catch (error) {
        await app.screenshot('failed-waiting-for-the-keyring-line');
        throw error;
      }
      assert.match(await line(), /could not be read from the system keyring yet/);
      assert.equal(calls.made('Unlock'), 1, 'the first read asked to unlock the keyring');
      const searches = calls.made('SearchItems');
      assert.equal((await renewals()).length, 0, 'the stored sign-in was not read');
      await app.fontsLoaded();
      await app.screenshot('sign-in-keyring-unread-en-US');
      await app.chooseLanguage('vi-VN');
      assert.match(await line(), /Chưa đọc được thông tin đăng nhập đã lưu/);
      // The language menu closed, and the window drawn again.
      await waitFor(
        () => app.browser.execute(() => !document.querySelector('[data-lang-choice]')),
        5000,
        'the language menu to close',
      );
      await app.browser.executeAsync((done) =>
        requestAnimationFrame(() => requestAnimationFrame(() => done())),
      );
      await app.screenshot('sign-in-keyring-unread-vi-VN');

      // A minute after the failed read the page asks again, and the store is read again
      // without asking the fisher to unlock anything: no prompt comes over his screen.
      await waitFor(() => calls.made('SearchItems') > searches, 180000, 'the store read again');
      // An unlock asked for follows its read's search at once.
      await new Promise((resolve) => setTimeout(resolve, 5000));
      assert.equal(calls.made('Unlock'), 1, 'a read after the first asked to unlock the keyring');
      assert.equal(unlockPromptUp(), false, 'an unlock prompt is up');
      assert.equal(await app.gateScreen(), 'sign-in');

      // The desktop (or a keyring manager) unlocks the keyring; at the next minute's ask
      // the workspace comes.
      unlockKeyring();
      await waitFor(
        () => app.browser.execute(() => !!document.querySelector('.sv-tabs')),
        180000,
        'the workspace',
      );
      assert.equal(calls.made('Unlock'), 1);
      const status = (await app.invoke('pelora_session', { language: 'en' })).resolved;
      assert.equal(status.signedIn, true);
      assert.equal(status.storedSignInUnread, false);
      assert.equal(status.user?.username, 'captain');
      assert.equal((await renewals()).length, 1);

      // Locked again later in the run (a keyring manager, say) when a renewal comes: its
      // new token is not kept then, and nobody is asked to unlock anything. The keyring
      // opens again before the fisher quits: the exit keeps the newest token, so the next
      // run does not start from the one the renewal spent, which the backend refuses.
      lockKeyring();
      await standin.call('POST', '/__standin/account/expire-access-tokens');
      const me = (await app.invoke('pelora_api', { method: 'get', path: '/api/v1/me', language: 'en' }))
        .resolved;
      assert.equal(me?.status, 200, JSON.stringify(me));
      assert.equal((await renewals()).length, 2);
      assert.equal(calls.made('Unlock'), 1, 'the renewal asked to unlock the keyring');
      unlockKeyring();
      await app.quitFromPage();
    } finally {
      await app.quit();
    }

    const next = await startApp({ backendUrl: standin.url });
    try {
      await next.openPage();
      await waitFor(
        () => next.browser.execute(() => !!document.querySelector('.sv-tabs')),
        60000,
        'the workspace of the run after',
      );
      const spent = (await renewals()).at(1).json.refreshToken;
      assert.notEqual((await renewals()).at(2).json.refreshToken, spent, 'the next run sent the spent token');
    } finally {
      await next.quit();
    }
  } finally {
    calls?.stop();
    await standin.stop();
  }
});
