// The web view's storage under the application's own origin takes more than the offline
// ocean-data cache may hold (600 MiB), and still has it after a restart.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { startApp, waitFor } from '../driver/app.mjs';

const MIB = 1024 * 1024;
const CHUNK = 20 * MIB;
const CHUNKS = 31; // 620 MiB

// Writes `chunks` pieces of `chunkBytes` into a scratch database of the page (or, with
// no chunks, counts what it holds) and waits for the outcome there: a large write takes
// longer than one WebDriver request may.
async function inScratchDatabase(app, chunkBytes = 0, chunks = 0) {
  await app.browser.execute(
    (size, count) => {
      window.__e2eStorage = null;
      const settle = (outcome) => (window.__e2eStorage = outcome);
      const done = (request) =>
        new Promise((resolve, reject) => {
          request.onsuccess = () => resolve(request.result);
          request.onerror = () => reject(request.error);
        });
      const open = indexedDB.open('e2e-storage', 1);
      open.onupgradeneeded = () => open.result.createObjectStore('blobs');
      open.onerror = () => settle({ failed: String(open.error) });
      open.onsuccess = async () => {
        const db = open.result;
        try {
          for (let i = 0; i < count; i++) {
            const bytes = new Uint8Array(size);
            bytes[0] = i;
            await done(db.transaction('blobs', 'readwrite').objectStore('blobs').put(bytes.buffer, i));
          }
          settle({ stored: await done(db.transaction('blobs').objectStore('blobs').count()) });
        } catch (error) {
          settle({ failed: `${error?.name}: ${error?.message}` });
        } finally {
          db.close();
        }
      };
    },
    chunkBytes,
    chunks,
  );
  return waitFor(() => app.browser.execute(() => window.__e2eStorage), 400000, 'the scratch database');
}

test('the web view keeps more than the offline cache may hold, across a restart', async () => {
  const first = await startApp();
  try {
    await first.openPage();
    assert.deepEqual(await inScratchDatabase(first, CHUNK, CHUNKS), { stored: CHUNKS });
    await first.quitFromPage();
  } finally {
    await first.quit();
  }

  const second = await startApp();
  try {
    await second.openPage();
    assert.deepEqual(await inScratchDatabase(second), { stored: CHUNKS });
    await second.browser.execute(() => {
      indexedDB.deleteDatabase('e2e-storage');
    });
  } finally {
    await second.quit();
  }
});
