import assert from 'node:assert/strict';
import { test } from 'node:test';

import { waitFor } from '../driver/app.mjs';
import { positionReport, recentVessels, startFedApp } from '../driver/nmea_feed.mjs';

test('a UDP sender and a serial receiver feed the intake the page reads', async () => {
  // Fed before the application starts: its serial link opens the port and listens at the
  // first rate while the driver is still starting its session, and must hear data then.
  const { app, udpPort, receiver, close } = await startFedApp('pelora-intake-', {
    feed: (port, sendUdp) => {
      port.send(positionReport(574000001, 10.75, 106.7));
      sendUdp(positionReport(574000002, 10.8, 106.9));
    },
  });
  try {
    await app.openPage();
    const serialId = `serial:${receiver.port}`;
    const linkOf = (status, id) => status.links.find((link) => link.id === id);
    const status = await waitFor(
      async () => {
        const answer = (await app.invoke('ais_links_status')).resolved;
        const serial = answer && linkOf(answer, serialId);
        const udp = answer && linkOf(answer, `udp:${udpPort}`);
        return serial?.aisMessages >= 2 && udp?.aisMessages >= 2 ? answer : null;
      },
      20000,
      'both links to bring AIS messages',
    );
    const serial = linkOf(status, serialId);
    assert.equal(serial.label, 'Cổng ais-receiver');
    assert.equal(serial.kind, 'serial');
    assert.equal(serial.origin, 'manual');
    assert.equal(serial.state, 'connected');
    assert.equal(serial.endpoint, `${receiver.port} @ 38400`, 'a pseudo-terminal takes the first rate tried');
    const udp = linkOf(status, `udp:${udpPort}`);
    assert.equal(udp.label, `UDP ${udpPort}`);
    assert.equal(udp.state, 'listening');
    assert.equal(status.targetsLive, 2);

    const aisStatus = (await app.invoke('ais_status')).resolved;
    assert.ok(aisStatus.sentencesOk >= 4, JSON.stringify(aisStatus));
    assert.equal(aisStatus.udpPort, udpPort);

    const live = (await app.invoke('ais_live')).resolved;
    const mmsis = live.targets.map((target) => target.mmsi).sort();
    assert.deepEqual(mmsis, [574000001, 574000002]);
    const fromSerial = live.targets.find((target) => target.mmsi === 574000001);
    assert.ok(Math.abs(fromSerial.lat - 10.75) < 1e-4 && Math.abs(fromSerial.lon - 106.7) < 1e-4);

    const vessels = await recentVessels(app);
    assert.deepEqual(vessels.map((vessel) => vessel.mmsi).sort(), [574000001, 574000002]);

    // Unplugging the receiver ends its connection at once, not after the silence limit.
    receiver.unplug();
    const lost = await waitFor(
      async () => {
        const link = linkOf((await app.invoke('ais_links_status')).resolved, serialId);
        return link.state === 'retrying' ? link : null;
      },
      3000,
      'the serial link to be lost',
    );
    // The read that fails names the loss; on a busy machine the first reopen (the port is
    // gone) may have replaced that text before the page looks: either shows the unplug.
    assert.match(lost.lastError, /^(Mất kết nối cổng: |Không thấy cổng )/);
  } finally {
    await close();
  }
});
