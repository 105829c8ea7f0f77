// A simulated AIS back end for the page in a plain browser (`?ais-mock=1`): the same
// commands and record shapes as the native side, over a made-up fleet and made-up links.
// Nothing of it is stored; it lives until the page reloads.
import { aisText } from '../aisLanguage';
import {
  blankLinkStatus,
  type AisBackend,
  type LinksConfig,
  type LinksStatus,
  type LinkStatus,
  type ManualSource,
  type SerialPortInfo,
  type VesselSummary,
} from '../types';
import { lastReport, mockFleet, positionOf, samplesOf, type MockVessel } from './mockFleet';

export interface MockOptions {
  demo?: boolean;
  search?: string;
}

const MINUTE = 60_000;
const HISTORY_MS = 72 * 60 * MINUTE;
const START_UP_MS = 1200;
const RESTART_MS = 1500;
const CONNECTING_MS = 2500;
const SCAN_MS = 2000;

export const DEFAULT_CONFIG: LinksConfig = {
  autoConnect: true,
  autoUdp: true,
  udpPorts: [10110],
  autoSerial: true,
  serialBauds: [38400, 4800, 9600, 115200],
  autoNetwork: true,
  tcpPorts: [10110, 2000, 39150, 1456],
  extraHosts: [],
  sources: [],
};

interface MockLink {
  id: string;
  kind: LinkStatus['kind'];
  origin: LinkStatus['origin'];
  label: string;
  endpoint: string;
  enabled: boolean;
  ratePerMin: number; // 0: silent
  retryEverySec: number | null;
  error: string | null;
  fixedState?: LinkStatus['state'];
}

function sleep(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

function timeArg(value: unknown): number {
  const at = typeof value === 'string' ? Date.parse(value) : NaN;
  if (!Number.isFinite(at)) throw 'Thời gian không hợp lệ';
  return at;
}

export function createMockBackend(options: MockOptions = {}): AisBackend {
  const search = new URLSearchParams(
    options.search ?? (typeof window === 'undefined' ? '' : window.location.search),
  );
  const scenario = search.get('ais-scenario');
  const demo = (options.demo ?? true) && scenario !== 'empty';
  const createdAt = Date.now();
  const fleet: MockVessel[] = demo ? mockFleet() : [];
  let config: LinksConfig = structuredClone(DEFAULT_CONFIG);
  if (demo && scenario === 'states') {
    config.sources.push({
      id: 'tcp:192.168.1.50:10110',
      kind: 'tcp',
      enabled: false,
      host: '192.168.1.50',
      port: 10110,
      path: null,
      baud: null,
      label: null,
    });
  }
  let ownMmsi: number | null = null;
  let clearedAt = 0;
  let lastScanAt: number | null = null;
  let scanning: Promise<void> | null = null;
  let localSourceFound = false;
  const firstSeen = new Map<string, number>();
  const startUp = new Map<string, number>();

  function manualLink(source: ManualSource): MockLink {
    const label = source.label ?? manualLabel(source);
    if (source.kind === 'udp') {
      return {
        id: source.id,
        kind: 'udp',
        origin: 'manual',
        label,
        endpoint: `0.0.0.0:${source.port}`,
        enabled: source.enabled,
        ratePerMin: 0,
        retryEverySec: null,
        error: null,
      };
    }
    const endpoint =
      source.kind === 'serial' ? `${source.path} @ ${source.baud || 38400}` : `${source.host}:${source.port}`;
    const error =
      source.kind === 'serial'
        ? `Cổng ${source.path} đang được ứng dụng khác dùng hoặc thiết bị không phản hồi`
        : `${source.host}:${source.port} từ chối kết nối (chưa bật máy chủ NMEA?)`;
    return {
      id: source.id,
      kind: source.kind,
      origin: 'manual',
      label,
      endpoint,
      enabled: source.enabled,
      ratePerMin: 0,
      retryEverySec: 10,
      error,
    };
  }

  function links(): MockLink[] {
    if (!demo) return config.sources.map(manualLink);
    const list: MockLink[] = [];
    if (config.autoConnect && config.autoUdp) {
      for (const port of config.udpPorts) {
        list.push({
          id: `udp:${port}`,
          kind: 'udp',
          origin: 'auto',
          label: `UDP ${port}`,
          endpoint: `0.0.0.0:${port}`,
          enabled: true,
          ratePerMin: port === 10110 ? 96 : 0,
          retryEverySec: null,
          error: null,
        });
      }
    }
    if (config.autoConnect && config.autoNetwork) {
      list.push({
        id: 'tcp:192.168.4.1:10110',
        kind: 'tcp',
        origin: 'auto',
        label: 'WiFi 192.168.4.1:10110',
        endpoint: '192.168.4.1:10110',
        enabled: true,
        ratePerMin: 64,
        retryEverySec: null,
        error: null,
      });
      if (localSourceFound) {
        list.push({
          id: 'tcp:127.0.0.1:10110',
          kind: 'tcp',
          origin: 'auto',
          label: 'Máy này 127.0.0.1:10110',
          endpoint: '127.0.0.1:10110',
          enabled: true,
          ratePerMin: 12,
          retryEverySec: null,
          error: null,
        });
      }
    }
    if (config.autoConnect && config.autoSerial) {
      list.push({
        id: 'serial:/dev/ttyUSB0',
        kind: 'serial',
        origin: 'auto',
        label: 'USB ttyUSB0',
        endpoint: '/dev/ttyUSB0 @ 38400',
        enabled: true,
        ratePerMin: 0,
        retryEverySec: 30,
        error: 'Không nhận được câu NMEA hợp lệ (đã thử 38400, 4800, 9600, 115200 baud)',
      });
      if (scenario === 'states') {
        list.push({
          id: 'serial:/dev/ttyUSB1',
          kind: 'serial',
          origin: 'auto',
          label: 'USB ttyUSB1',
          endpoint: '/dev/ttyUSB1 @ 4800',
          enabled: true,
          ratePerMin: 0,
          retryEverySec: null,
          error: 'Không thấy cổng /dev/ttyUSB1 (cáp đã rút?)',
          fixedState: 'error',
        });
      }
    }
    return [...list, ...config.sources.map(manualLink)];
  }

  function linkStatus(link: MockLink, now: number): LinkStatus {
    if (!firstSeen.has(link.id)) firstSeen.set(link.id, now);
    const since = firstSeen.get(link.id)!;
    const wait = startUp.get(link.id) ?? since + START_UP_MS;
    const base = blankLinkStatus(link);
    if (!link.enabled) return base;
    if (link.fixedState) return { ...base, state: link.fixedState, lastError: link.error };
    if (now < wait) return { ...base, state: link.kind === 'udp' ? 'starting' : 'connecting' };
    if (link.retryEverySec !== null) {
      const cycle = CONNECTING_MS + link.retryEverySec * 1000;
      const phase = (now - wait) % cycle;
      if (phase < CONNECTING_MS) return { ...base, state: 'connecting', lastError: link.error };
      return {
        ...base,
        state: 'retrying',
        lastError: link.error,
        retryInSec: Math.ceil((cycle - phase) / 1000),
      };
    }
    const state = link.kind === 'udp' ? 'listening' : 'connected';
    if (link.ratePerMin === 0) return { ...base, state, connectedSince: new Date(wait).toISOString() };
    const minutes = (now - wait) / MINUTE;
    const sentences = Math.floor(link.ratePerMin * minutes + 3 * Math.sin(minutes));
    const rate = Math.round(link.ratePerMin * (1 + 0.08 * Math.sin(now / 7000)));
    return {
      ...base,
      state,
      sentences: Math.max(0, sentences),
      aisMessages: Math.max(0, Math.floor(sentences * 0.9)),
      gpsFixes: Math.max(0, sentences - Math.floor(sentences * 0.9)),
      ratePerMin: rate,
      lastMessageAt: new Date(now - 400).toISOString(),
      connectedSince: new Date(wait).toISOString(),
    };
  }

  function serialPorts(): SerialPortInfo[] {
    if (!demo) return [];
    const port = (path: string, extra: Partial<SerialPortInfo>): SerialPortInfo => ({
      path,
      kind: 'usb',
      vid: 0x067b,
      pid: 0x2303,
      product: 'USB-Serial Controller',
      manufacturer: 'Prolific',
      serialNumber: null,
      inUse: false,
      notNmea: false,
      ...extra,
    });
    const ports = [port('/dev/ttyUSB0', { inUse: config.autoConnect && config.autoSerial, notNmea: true })];
    if (scenario === 'states') {
      ports.push(
        port('/dev/ttyUSB1', { vid: 0x0403, pid: 0x6001, manufacturer: 'FTDI', product: 'FT232R USB UART' }),
      );
      ports.push(
        port('/dev/ttyACM0', {
          vid: 0x1546,
          pid: 0x01a7,
          manufacturer: 'u-blox AG',
          product: 'AIS receiver',
        }),
      );
    }
    return ports;
  }

  function liveTargets(now: number, maxAgeMs: number) {
    return fleet
      .filter((v) => !v.own)
      .map((v) => positionOf(v, lastReport(v, now, createdAt), ownMmsi))
      .filter((p) => now - Date.parse(p.positionAt!) <= maxAgeMs);
  }

  function status(): LinksStatus {
    const now = Date.now();
    const shown = links().map((link) => linkStatus(link, now));
    const targetsLive = demo ? liveTargets(now, 10 * MINUTE).length + 1 : 0;
    return {
      autoConnect: config.autoConnect,
      scanning: scanning !== null,
      lastScanAt: lastScanAt === null ? null : new Date(lastScanAt).toISOString(),
      links: shown,
      serialPorts: serialPorts(),
      sentencesPerMin: shown.reduce((sum, link) => sum + link.ratePerMin, 0),
      targetsLive,
    };
  }

  function historyStart(from: number): number {
    return Math.max(from, createdAt - HISTORY_MS, clearedAt);
  }

  function summaries(from: number, to: number): VesselSummary[] {
    const rows: VesselSummary[] = [];
    for (const vessel of fleet) {
      const samples = samplesOf(vessel, historyStart(from), to, createdAt);
      if (!samples.length) continue;
      const last = samples[samples.length - 1];
      rows.push({
        mmsi: vessel.own && ownMmsi ? ownMmsi : vessel.mmsi,
        name: vessel.name,
        isOwn: vessel.own,
        shipClass: vessel.shipClass,
        sampleCount: samples.length,
        firstAt: samples[0].sampledAt,
        lastAt: last.sampledAt,
        lat: last.lat,
        lon: last.lon,
        cog: last.cog,
        sog: last.sog,
      });
    }
    return rows.sort(
      (a, b) => Number(b.isOwn) - Number(a.isOwn) || Date.parse(b.lastAt!) - Date.parse(a.lastAt!),
    );
  }

  const commands: Record<string, (args: Record<string, unknown>) => unknown> = {
    ais_links_status: () => status(),
    ais_links_get_config: () => structuredClone(config),
    ais_links_set_config: (args) => {
      const next = args.config;
      if (!next || typeof next !== 'object' || Array.isArray(next)) throw 'Cấu hình không hợp lệ';
      config = { ...structuredClone(DEFAULT_CONFIG), ...(structuredClone(next) as Partial<LinksConfig>) };
      return status();
    },
    ais_links_restart: (args) => {
      const id = String(args.id ?? '');
      if (!links().some((link) => link.id === id)) throw `Không tìm thấy kết nối ${id}`;
      startUp.set(id, Date.now() + RESTART_MS);
      return status();
    },
    ais_live: (args) => {
      const now = Date.now();
      const minutes =
        typeof args.maxAgeMinutes === 'number' && args.maxAgeMinutes > 0 ? args.maxAgeMinutes : 30;
      const own = fleet.find((v) => v.own);
      return {
        at: new Date(now).toISOString(),
        own: own ? positionOf(own, lastReport(own, now, createdAt), ownMmsi) : null,
        targets: liveTargets(now, minutes * MINUTE),
      };
    },
    ais_status: () => {
      const now = Date.now();
      const rows = summaries(0, now);
      return {
        dbPath: 'mock://ais.sqlite3 (dữ liệu mô phỏng)',
        ownMmsi,
        vesselCount: rows.length,
        sampleCount: rows.reduce((sum, row) => sum + row.sampleCount, 0),
        oldestSampleAt: rows.length ? rows.map((r) => r.firstAt!).sort()[0] : null,
        newestSampleAt: rows.length
          ? rows
              .map((r) => r.lastAt!)
              .sort()
              .at(-1)!
          : null,
        sentencesOk: 0,
        sentencesIgnored: 0,
        lastError: null,
        udpPort: config.autoConnect && config.autoUdp ? (config.udpPorts[0] ?? null) : null,
      };
    },
    list_vessels: (args) => summaries(timeArg(args.from), timeArg(args.to)),
    load_tracks: (args) => {
      const from = timeArg(args.from);
      const to = timeArg(args.to);
      const wanted = new Set((Array.isArray(args.mmsi) ? args.mmsi : []).map(Number));
      return fleet
        .map((vessel) => ({ vessel, mmsi: vessel.own && ownMmsi ? ownMmsi : vessel.mmsi }))
        .filter(({ mmsi }) => wanted.has(mmsi))
        .map(({ vessel, mmsi }) => ({
          mmsi,
          name: vessel.name,
          isOwn: vessel.own,
          samples: samplesOf(vessel, historyStart(from), to, createdAt),
        }));
    },
    set_own_mmsi: (args) => {
      ownMmsi = typeof args.mmsi === 'number' ? args.mmsi : null;
      return null;
    },
    ingest_nmea: (args) => {
      if (!demo) throw aisText('errDesktopOnly', undefined, 'vi');
      const lines = String(args.text ?? '')
        .split(/\r?\n/)
        .filter((line) => line.trim() !== '');
      const decoded = lines.filter((line) => /^[!$]..VD[MO],/.test(line.trim())).length;
      return { lines: lines.length, decoded, samplesStored: 0, ignored: lines.length - decoded };
    },
    seed_demo: () => {
      if (!demo) throw aisText('errDesktopOnly', undefined, 'vi');
      const to = Date.now();
      return {
        from: new Date(to - 6 * 60 * MINUTE).toISOString(),
        to: new Date(to).toISOString(),
        ownMmsi: 574110001,
        mmsi: [574110001, 574220002, 567330003],
      };
    },
    clear_history: () => {
      clearedAt = Date.now();
      return null;
    },
    listen_udp: () => null,
    stop_udp: () => null,
  };

  async function scan(): Promise<LinksStatus> {
    while (scanning) await scanning;
    scanning = sleep(SCAN_MS).then(() => {
      lastScanAt = Date.now();
      if (config.autoConnect && config.autoNetwork) localSourceFound = true;
      scanning = null;
    });
    await scanning;
    return status();
  }

  return {
    async invoke(name, args) {
      await sleep(40 + Math.random() * 80);
      if (name === 'ais_links_scan') return scan();
      const command = commands[name];
      if (!command) throw `command ${name} not found`;
      return command(args);
    },
  };
}

function manualLabel(source: ManualSource): string {
  switch (source.kind) {
    case 'udp':
      return `UDP ${source.port}`;
    case 'serial':
      return `Cổng ${(source.path ?? '').replace(/^\/dev\//, '')}`;
    case 'gpsd':
      return `gpsd ${source.host}:${source.port}`;
    default:
      return `TCP ${source.host}:${source.port}`;
  }
}
