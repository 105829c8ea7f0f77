import assert from 'node:assert/strict';
import { test } from 'node:test';

import { startApp } from '../driver/app.mjs';

// Each application start in one run shares the run's HOME and XDG folders.
test('app_quit ends the application, and the page finds its local storage again after a restart', async () => {
  const first = await startApp();
  try {
    await first.openPage();
    await first.writeStorage('umi_locale', 'en-US');
    await first.quitFromPage();
  } finally {
    await first.quit();
  }

  const second = await startApp();
  try {
    await second.openPage();
    assert.equal(await second.readStorage('umi_locale'), 'en-US');
  } finally {
    await second.quit();
  }
});
