import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { chmodSync, existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { PYTHON3, startApp, waitFor } from '../driver/app.mjs';

const STORES = ['ais.sqlite3', 'fishing.sqlite3', 'assistant.sqlite3'];

// Stores a conversation whose answer's parts and meta nest 50,000 levels deep: what a
// damaged disk or another program may leave in the file.
const DAMAGE_CHAT = `
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
stamp = "2026-03-01T00:00:00.000Z"
db.execute("INSERT INTO chat_conversations VALUES ('deep-1', 'Cá ở đâu?', ?, ?)", (stamp, stamp))
db.execute("INSERT INTO chat_messages VALUES ('q-1', 'deep-1', 1, 'user', 'Cá ở đâu?', '[]', '{}', ?)", (stamp,))
db.execute("INSERT INTO chat_messages VALUES ('a-1', 'deep-1', 2, 'assistant', 'Ở bãi đá.', ?, ?, ?)",
           ("[" * 50000 + "]" * 50000, '{"a":' * 50000 + "1" + "}" * 50000, stamp))
db.commit()
`;

test('a hostile links file and a damaged conversation neither block the next start nor leave the stores open to others', async () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'pelora-damaged-'));
  const env = { XDG_DATA_HOME: path.join(folder, 'data') };
  const appFolder = path.join(folder, 'data', 'qx.solvane.pelora');
  const linksFile = path.join(appFolder, 'ais-links.json');
  const hostile = '['.repeat(200000);
  try {
    const first = await startApp({ env });
    try {
      await first.openPage();
      await first.writeStorage('sv-assistant-last-conversation', 'deep-1');
      await first.quitFromPage();
    } finally {
      await first.quit();
    }
    execFileSync(PYTHON3, ['-c', DAMAGE_CHAT, path.join(appFolder, 'assistant.sqlite3')]);
    writeFileSync(linksFile, hostile);
    // As an earlier version left them: readable by every account of the computer.
    chmodSync(appFolder, 0o755);
    for (const store of STORES) chmodSync(path.join(appFolder, store), 0o644);

    const second = await startApp({ env });
    try {
      // The page reopens the damaged conversation at start and shows the answer's stored text.
      await second.openWorkspace();
      await second.openAssistant();
      await waitFor(
        () =>
          second.browser
            .execute(() =>
              [...document.querySelectorAll('[data-testid="assistant-panel"] li[data-role]')].map((item) =>
                item.textContent.trim(),
              ),
            )
            .then((texts) => texts.some((text) => text.includes('Ở bãi đá.'))),
        15000,
        'the reopened conversation',
      );
      const detail = (await second.invoke('chat_get', { id: 'deep-1' })).resolved;
      assert.deepEqual(
        detail.messages.map((message) => [message.text, message.parts, message.meta]),
        [
          ['Cá ở đâu?', [], {}],
          ['Ở bãi đá.', [], {}],
        ],
      );

      // The links run on their defaults; the damaged file stays until the first save keeps it aside.
      const config = (await second.invoke('ais_links_get_config')).resolved;
      assert.deepEqual(config.udpPorts, [10110, 2000]);
      assert.equal(readFileSync(linksFile, 'utf8'), hostile);
      assert.ok(
        (await second.invoke('ais_links_set_config', { config: { ...config, autoConnect: false } })).resolved,
      );
      assert.equal(readFileSync(`${linksFile}.bad`, 'utf8'), hostile);
      assert.equal(JSON.parse(readFileSync(linksFile, 'utf8')).autoConnect, false);

      assert.equal(statSync(appFolder).mode & 0o777, 0o700);
      for (const store of STORES) {
        assert.equal(statSync(path.join(appFolder, store)).mode & 0o777, 0o600, store);
        const log = path.join(appFolder, `${store}-wal`);
        if (existsSync(log)) assert.equal(statSync(log).mode & 0o777, 0o600, `${store}-wal`);
      }
    } finally {
      await second.quit();
    }
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});
