// What a boat's instruments send, for the intake tests: AIS position reports and GPS
// fixes as NMEA sentences, a free UDP port to send them to, and a serial receiver played
// by two joined pseudo-terminals.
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

import { startApp, waitFor } from './app.mjs';

function sentence(start, body) {
  let sum = 0;
  for (const c of body) sum ^= c.charCodeAt(0);
  return `${start}${body}*${sum.toString(16).toUpperCase().padStart(2, '0')}\r\n`;
}

// An AIS position report (message 1) as one !AIVDM sentence (!AIVDO: the own boat's):
// under way using engine, 8.5 knots, course 45°.
export function positionReport(mmsi, lat, lon, { own = false } = {}) {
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
  return sentence('!', `${own ? 'AIVDO' : 'AIVDM'},1,1,,A,${payload},0`);
}

function degreesMinutes(value, width) {
  const magnitude = Math.abs(value);
  const degrees = Math.floor(magnitude);
  const minutes = (magnitude - degrees) * 60;
  return `${String(degrees).padStart(width, '0')}${minutes.toFixed(4).padStart(7, '0')}`;
}

// This computer's own GPS fix as a $GPRMC sentence at `at` (a Date).
export function gpsFix(lat, lon, knots, course, at = new Date()) {
  const pad = (n) => String(n).padStart(2, '0');
  const time = `${pad(at.getUTCHours())}${pad(at.getUTCMinutes())}${pad(at.getUTCSeconds())}.00`;
  const date = `${pad(at.getUTCDate())}${pad(at.getUTCMonth() + 1)}${String(at.getUTCFullYear()).slice(2)}`;
  const body = [
    'GPRMC',
    time,
    'A',
    degreesMinutes(lat, 2),
    lat < 0 ? 'S' : 'N',
    degreesMinutes(lon, 3),
    lon < 0 ? 'W' : 'E',
    knots.toFixed(1),
    course.toFixed(1),
    date,
    '',
    '',
    'A',
  ].join(',');
  return sentence('$', body);
}

export function freeUdpPort() {
  return new Promise((resolve) => {
    const socket = dgram.createSocket('udp4');
    socket.bind(0, '127.0.0.1', () => {
      const { port } = socket.address();
      socket.close(() => resolve(port));
    });
  });
}

// Two joined pseudo-terminals: the receiver writes to `device`, the application reads `port`.
export async function ptyPair(folder) {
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

// An application on a data folder of its own whose ais-links.json listens on a free UDP
// port and reads a serial receiver on a pseudo-terminal (the automatic serial and network
// links off). `close()` quits it and removes everything.
export async function startFedApp(prefix, { feed } = {}) {
  const folder = mkdtempSync(path.join(tmpdir(), prefix));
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
  const sendUdp = (text) => sender.send(text, udpPort, '127.0.0.1');
  // `feed(receiver, sendUdp)` runs every 250 ms from before the application starts, so
  // that a link opening while the driver still starts its session hears data at once.
  const feeding = feed ? setInterval(() => feed(receiver, sendUdp), 250) : null;
  const release = () => {
    if (feeding) clearInterval(feeding);
    sender.close();
    receiver.unplug();
    rmSync(folder, { recursive: true, force: true });
  };
  let app;
  try {
    app = await startApp({ env: { XDG_DATA_HOME: dataHome } });
  } catch (error) {
    release();
    throw error;
  }
  return {
    app,
    udpPort,
    receiver,
    sendUdp,
    async close() {
      try {
        await app.quit();
      } finally {
        release();
      }
    },
  };
}

// The vessels the history holds for the last hour (and the next minute), through the page.
export async function recentVessels(app) {
  const now = Date.now();
  const answer = await app.invoke('list_vessels', {
    from: new Date(now - 3600000).toISOString(),
    to: new Date(now + 60000).toISOString(),
  });
  return answer.resolved;
}
