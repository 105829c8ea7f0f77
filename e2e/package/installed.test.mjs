import assert from 'node:assert/strict';
import { test } from 'node:test';

import { appBinary, startApp } from '../driver/app.mjs';

// scripts/suites/package.sh unpacks the built .deb into a throw-away root and points
// PELORA_APP at the executable inside it.
test('the packaged executable starts, shows its page and answers a command', async () => {
  assert.match(appBinary, /\/usr\/bin\/solvane-pelora$/);
  const app = await startApp();
  try {
    await app.openPage();
    const release = await app.invoke('app_release');
    assert.equal(release.resolved?.name, 'Solvane Pelora');
    assert.equal(release.resolved?.version, process.env.PELORA_PACKAGE_VERSION);
  } finally {
    await app.quit();
  }
});
