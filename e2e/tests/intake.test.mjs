import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import dgram from 'node:dgram';
import {
  closeSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  openSync,
  rmSync,
  writeFileSync,
  writeSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { startApp, waitFor } from '../driver/app.mjs';

// An AIS position report (message 1) as one !AIVDM sentence.
function positionReport(mmsi, lat, lon) {
  const fields = [
    [1, 6],
    [0, 2],
    [mmsi, 30],
    [0, 4], // under way using engine
    [128, 8], // no turn information
    [85, 10], // 8.5 knots
    [0, 1],
    [Math.round(lon * 600000) & 0xfffffff, 28],
    [Math.round(lat * 600000) & 0x7ffffff, 27],
    [450, 12], // 45.0°
    [44, 9],
    [60, 6],
    [0, 2],
    [0, 3],
    [0, 1],
    [0, 19],
  ];
  const bits = fields.map(([value, width]) => value.toString(2).padStart(width, '0')).join('');
  let payload = '';
  for (let i = 0; i < bits.length; i += 6) {
    const v = parseInt(bits.slice(i, i + 6), 2);
    payload += String.fromCharCode(v < 40 ? v + 48 : v + 56);
  }
  const body = `AIVDM,1,1,,A,${payload},0`;
  let sum = 0;
  for (const c of body) sum ^= c.charCodeAt(0);
  return `!${body}*${sum.toString(16).toUpperCase().padStart(2, '0')}\r\n`;
}

function freeUdpPort() {
  return new Promise((resolve) => {
    const socket = dgram.createSocket('udp4');
    socket.bind(0, '127.0.0.1', () => {
      const { port } = socket.address();
      socket.close(() => resolve(port));
    });
  });
}

// Two joined pseudo-terminals: the receiver writes to `device`, the application reads `port`.
async function ptyPair(folder) {
  const device = path.join(folder, 'device');
  const port = path.join(folder, 'ais-receiver');
  const socat = spawn('socat', [`pty,raw,echo=0,link=${device}`, `pty,raw,echo=0,link=${port}`], {
    stdio: 'ignore',
  });
  await waitFor(() => existsSync(device) && existsSync(port), 5000, 'socat’s pseudo-terminals');
  let fd = openSync(device, 'r+');
  return {
    port,
    send: (text) => fd !== null && writeSync(fd, text),
    unplug: () => {
      if (fd === null) return;
      closeSync(fd);
      fd = null;
      socat.kill();
    },
  };
}

test('a UDP sender and a serial receiver feed the intake the page reads', async () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'pelora-intake-'));
  const dataHome = path.join(folder, 'data');
  const udpPort = await freeUdpPort();
  const receiver = await ptyPair(folder);
  mkdirSync(path.join(dataHome, 'qx.solvane.pelora'), { recursive: true });
  const config = {
    autoSerial: false,
    autoNetwork: false,
    udpPorts: [udpPort],
    sources: [{ id: 'serial-ais', kind: 'serial', path: receiver.port }],
  };
  writeFileSync(path.join(dataHome, 'qx.solvane.pelora', 'ais-links.json'), JSON.stringify(config));

  const sender = dgram.createSocket('udp4');
  // Fed before the application starts: its serial link opens the port and listens at the
  // first rate while the driver is still starting its session, and must hear data then.
  const feeding = setInterval(() => {
    receiver.send(positionReport(574000001, 10.75, 106.7));
    sender.send(positionReport(574000002, 10.8, 106.9), udpPort, '127.0.0.1');
  }, 250);
  let app;
  try {
    app = await startApp({ env: { XDG_DATA_HOME: dataHome } });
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

    const now = Date.now();
    const vessels = (
      await app.invoke('list_vessels', {
        from: new Date(now - 3600000).toISOString(),
        to: new Date(now + 60000).toISOString(),
      })
    ).resolved;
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
    clearInterval(feeding);
    sender.close();
    receiver.unplug();
    await app?.quit();
    rmSync(folder, { recursive: true, force: true });
  }
});
