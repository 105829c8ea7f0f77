// The records of the AIS and links commands, as the native side writes them (absent
// values are null).

// What answers the AIS commands: the native side, or the simulated back end.
export interface AisBackend {
  invoke(name: string, args: Record<string, unknown>): Promise<unknown>;
}

export type SourceKind = 'udp' | 'tcp' | 'serial' | 'gpsd';
export type LinkOrigin = 'auto' | 'manual';
export type LinkState =
  'starting' | 'listening' | 'connecting' | 'connected' | 'retrying' | 'error' | 'stopped';

export interface LinkStatus {
  id: string;
  kind: SourceKind;
  origin: LinkOrigin;
  label: string;
  endpoint: string;
  state: LinkState | string;
  enabled: boolean;
  sentences: number;
  badChecksum: number;
  aisMessages: number;
  gpsFixes: number;
  ratePerMin: number;
  lastMessageAt: string | null;
  connectedSince: string | null;
  lastError: string | null;
  retryInSec: number | null;
}

// A link's status before it has done anything.
export function blankLinkStatus(
  link: Pick<LinkStatus, 'id' | 'kind' | 'origin' | 'label' | 'endpoint' | 'enabled'>,
): LinkStatus {
  const { id, kind, origin, label, endpoint, enabled } = link;
  return {
    id,
    kind,
    origin,
    label,
    endpoint,
    enabled,
    state: 'stopped',
    sentences: 0,
    badChecksum: 0,
    aisMessages: 0,
    gpsFixes: 0,
    ratePerMin: 0,
    lastMessageAt: null,
    connectedSince: null,
    lastError: null,
    retryInSec: null,
  };
}

export interface SerialPortInfo {
  path: string;
  kind: 'usb' | 'bluetooth' | 'pci' | 'unknown' | string;
  vid: number | null;
  pid: number | null;
  product: string | null;
  manufacturer: string | null;
  serialNumber: string | null;
  inUse: boolean;
  notNmea: boolean;
}

export interface LinksStatus {
  autoConnect: boolean;
  scanning: boolean;
  lastScanAt: string | null;
  links: LinkStatus[];
  serialPorts: SerialPortInfo[];
  sentencesPerMin: number;
  targetsLive: number;
}

export interface ManualSource {
  id: string;
  kind: SourceKind;
  enabled: boolean;
  host: string | null;
  port: number | null;
  path: string | null;
  baud: number | null;
  label: string | null;
}

export interface LinksConfig {
  autoConnect: boolean;
  autoUdp: boolean;
  udpPorts: number[];
  autoSerial: boolean;
  serialBauds: number[];
  autoNetwork: boolean;
  tcpPorts: number[];
  extraHosts: string[];
  sources: ManualSource[];
}

export interface VesselPosition {
  mmsi: number;
  name: string | null;
  isOwn: boolean;
  shipClass: string | null;
  lat: number | null;
  lon: number | null;
  cog: number | null;
  sog: number | null;
  heading: number | null;
  navStatus: string | null;
  positionAt: string | null;
}

export interface LiveSnapshot {
  at: string;
  own: VesselPosition | null;
  targets: VesselPosition[];
}

export interface AisStatus {
  dbPath: string;
  ownMmsi: number | null;
  vesselCount: number;
  sampleCount: number;
  oldestSampleAt: string | null;
  newestSampleAt: string | null;
  sentencesOk: number;
  sentencesIgnored: number;
  lastError: string | null;
  udpPort: number | null;
}

export interface VesselSummary {
  mmsi: number;
  name: string | null;
  isOwn: boolean;
  shipClass: string | null;
  sampleCount: number;
  firstAt: string | null;
  lastAt: string | null;
  lat: number | null;
  lon: number | null;
  cog: number | null;
  sog: number | null;
}

export interface TrackSample {
  sampledAt: string;
  lat: number;
  lon: number;
  cog: number | null;
  sog: number | null;
}

export interface VesselTrack {
  mmsi: number;
  name: string | null;
  isOwn: boolean;
  samples: TrackSample[];
}

export interface NmeaImportResult {
  lines: number;
  decoded: number;
  samplesStored: number;
  ignored: number;
}

export interface DemoSeedResult {
  from: string;
  to: string;
  ownMmsi: number;
  mmsi: number[];
}
