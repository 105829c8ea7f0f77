import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import dgram from 'node:dgram';
import { closeSync, mkdirSync, mkdtempSync, openSync, rmSync, writeFileSync, writeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { startApp, waitFor } from '../driver/app.mjs';
import { freeUdpPort, positionReport, recentVessels } from '../driver/nmea_feed.mjs';

// The words the page shows for a full disk, as the native side says it.
const DISK_FULL_VI = 'Ổ đĩa đã đầy, không lưu thêm được dữ liệu. Hãy xóa bớt tệp trên máy này.';
const DISK_FULL_EN = 'The disk is full; no more data can be saved. Delete some files on this computer.';

// The data folder on a small disk of its own: a tmpfs mounted in this file's own mount
// namespace (e2e/run.sh gives each file one). The web view's folder inside it stays on
// the ordinary disk, so what fills up is the application's own stores.
function smallDataFolder(folder) {
  const dataHome = path.join(folder, 'data');
  const store = path.join(dataHome, 'qx.solvane.pelora');
  mkdirSync(store, { recursive: true });
  execFileSync('mount', ['-t', 'tmpfs', '-o', 'size=6m,mode=0700', 'tmpfs', store]);
  const webview = path.join(folder, 'webview');
  mkdirSync(webview);
  mkdirSync(path.join(store, 'webview'));
  execFileSync('mount', ['--bind', webview, path.join(store, 'webview')]);
  const filler = path.join(store, 'filler');
  return {
    dataHome,
    store,
    // Takes every byte left.
    fill() {
      const fd = openSync(filler, 'a');
      const block = Buffer.alloc(4096);
      try {
        for (;;) writeSync(fd, block);
      } catch (error) {
        if (error.code !== 'ENOSPC') throw error;
      } finally {
        closeSync(fd);
      }
    },
    makeRoom() {
      rmSync(filler, { force: true });
    },
    unmount() {
      execFileSync('umount', ['-l', store]);
    },
  };
}

const OWN_MMSI = 574199999;

const storeFailure = (app) =>
  app.browser.execute(() => document.querySelector('[data-testid="ais-store-failure"]')?.textContent ?? null);

const notKept = (app) =>
  app.browser.execute(
    () => document.querySelector('[data-testid="ais-store-not-kept"]')?.textContent ?? null,
  );

// A notice of the page with `text`, slid in.
const toastShown = (app, text) =>
  app.browser.execute(
    (wanted) =>
      [...document.querySelectorAll('[data-sonner-toast][data-mounted="true"]')].some((t) =>
        t.textContent.includes(wanted),
      ),
    text,
  );

// The form's save button is ready again and the notice has slid in.
async function settled(app) {
  await waitFor(
    () => app.browser.execute(() => !document.querySelector('[data-testid="spot-form-save"]')?.disabled),
    5000,
    'the save button ready again',
  );
  await app.browser.pause(1000);
}

test('on a full disk every write says so in the user’s language, the AIS tab tells that no history is kept, and nothing stored is lost', async () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'pelora-full-disk-'));
  const disk = smallDataFolder(folder);
  const udpPort = await freeUdpPort();
  writeFileSync(
    path.join(disk.store, 'ais-links.json'),
    JSON.stringify({ autoSerial: false, autoNetwork: false, udpPorts: [udpPort], sources: [] }),
  );
  const sender = dgram.createSocket('udp4');
  // A new vessel every quarter second: every write needs room of its own. The own boat
  // reports where it is as often.
  let mmsi = 574100000;
  let ownAt = [10.4, 106.7];
  const feeding = setInterval(() => {
    mmsi += 1;
    sender.send(positionReport(mmsi, 10.5 + (mmsi % 100) * 0.001, 106.8), udpPort, '127.0.0.1');
    sender.send(positionReport(OWN_MMSI, ...ownAt, { own: true }), udpPort, '127.0.0.1');
  }, 250);

  const app = await startApp({ env: { XDG_DATA_HOME: disk.dataHome } });
  try {
    await app.openWorkspace();
    await app.chooseLanguage('vi-VN');
    const spot = await app.invoke('spots_create', { input: { name: 'Hòn Tre', lat: 12.25, lon: 109.3 } });
    assert.ok(spot.resolved, JSON.stringify(spot));
    await waitFor(async () => (await recentVessels(app))?.length >= 3, 20000, 'vessels in the history');

    disk.fill();
    const stored = await recentVessels(app);
    const failure = await waitFor(
      async () => (await app.invoke('ais_status')).resolved?.lastError,
      20000,
      'the history’s write failure in the AIS status',
    );
    assert.equal(failure, `Lỗi ghi lịch sử AIS: ${DISK_FULL_VI}`);

    // The chart still moves: the own boat is where it is now, and a vessel first heard
    // on the full disk is among the live targets.
    const heardBefore = mmsi;
    ownAt = [11.9, 109.2];
    const live = await waitFor(
      async () => {
        const answer = (await app.invoke('ais_live', { maxAgeMinutes: 30 })).resolved;
        const moved = Math.abs((answer?.own?.lat ?? 0) - 11.9) < 1e-6;
        return moved && answer.targets.some((t) => t.mmsi > heardBefore) ? answer : null;
      },
      15000,
      'the own boat where it is and a vessel heard on the full disk among the live targets',
    );
    assert.equal(live.own.mmsi, OWN_MMSI);

    // The AIS tab says it, in Vietnamese and in English.
    await app.clickTab('ais');
    await waitFor(
      async () => (await storeFailure(app)) === `Lỗi ghi lịch sử AIS: ${DISK_FULL_VI}`,
      15000,
      'the line',
    );
    assert.equal(await notKept(app), 'Vị trí tàu vẫn hiện trên bản đồ nhưng không được lưu vào lịch sử.');
    await app.screenshot('full-disk-ais-vi');
    // A write the user asks for meets it too.
    assert.deepEqual(await app.invoke('clear_history'), { rejected: DISK_FULL_VI });
    await app.chooseLanguage('en-US');
    await waitFor(
      async () => (await storeFailure(app)) === `Could not write the AIS history: ${DISK_FULL_EN}`,
      15000,
      'the English line',
    );
    assert.equal(
      await notKept(app),
      'Vessel positions are still shown on the chart but are not being saved to the history.',
    );
    await app.screenshot('full-disk-ais-en');
    await app.clickTab('map');

    // The spot form keeps what was typed and says why it could not save.
    await app.openAssistant();
    await app.browser.$('[data-testid="assistant-tab-spots"]').click();
    await app.browser.$('[data-testid="spot-save-point"]').click();
    const name = await app.browser.$('#sv-as-spot-name');
    await name.waitForDisplayed({ timeout: 5000 });
    await name.setValue('Gò Hòn Mun');
    await app.browser.$('[data-testid="spot-form-save"]').click();
    await waitFor(() => toastShown(app, DISK_FULL_EN), 10000, 'the English notice');
    assert.equal(await name.getValue(), 'Gò Hòn Mun');
    await settled(app);
    await app.screenshot('full-disk-spot-form-en');
    await app.browser.keys('Escape');
    await app.chooseLanguage('vi-VN');
    await app.browser.$('[data-testid="spot-save-point"]').click();
    await name.waitForDisplayed({ timeout: 5000 });
    await name.clearValue();
    await name.setValue('Gò Hòn Mun');
    await app.browser.$('[data-testid="spot-form-save"]').click();
    await waitFor(() => toastShown(app, DISK_FULL_VI), 10000, 'the Vietnamese notice');
    await settled(app);
    await app.screenshot('full-disk-spot-form-vi');
    await app.browser.keys('Escape');
    await name.waitForDisplayed({ reverse: true, timeout: 5000 });

    // Nothing stored before is gone.
    const spots = (await app.invoke('spots_list')).resolved;
    assert.deepEqual(
      spots.map((s) => s.name),
      ['Hòn Tre'],
    );
    const kept = new Set((await recentVessels(app)).map((v) => v.mmsi));
    for (const vessel of stored) assert.ok(kept.has(vessel.mmsi), `vessel ${vessel.mmsi} kept`);

    // With room again the intake's next write clears the line.
    disk.makeRoom();
    await waitFor(
      async () => (await app.invoke('ais_status')).resolved?.lastError === null,
      20000,
      'the failure cleared',
    );
    await app.clickTab('ais');
    await waitFor(async () => (await storeFailure(app)) === null, 15000, 'the line gone');
  } finally {
    clearInterval(feeding);
    sender.close();
    await app.quit();
    disk.unmount();
    rmSync(folder, { recursive: true, force: true });
  }
});
