// Records of the AIS commands for the page's tests, each with the fields a test changes.
import {
  blankLinkStatus,
  type LinksConfig,
  type LinksStatus,
  type LinkStatus,
  type VesselPosition,
} from '../types';

export function linkStatus(patch: Partial<LinkStatus> = {}): LinkStatus {
  const link = blankLinkStatus({
    id: 'udp:10110',
    kind: 'udp',
    origin: 'auto',
    label: 'UDP 10110',
    endpoint: '0.0.0.0:10110',
    enabled: true,
  });
  return { ...link, state: 'listening', ...patch };
}

export function linksStatus(patch: Partial<LinksStatus> = {}): LinksStatus {
  return {
    autoConnect: true,
    scanning: false,
    lastScanAt: null,
    links: [],
    serialPorts: [],
    sentencesPerMin: 0,
    targetsLive: 0,
    ...patch,
  };
}

export function linksConfig(patch: Partial<LinksConfig> = {}): LinksConfig {
  return {
    autoConnect: true,
    autoUdp: true,
    udpPorts: [10110],
    autoSerial: true,
    serialBauds: [38400],
    autoNetwork: true,
    tcpPorts: [10110],
    extraHosts: [],
    sources: [],
    ...patch,
  };
}

// A class B target at sea that reported 10 s before `now`.
export function vesselPosition(now: number, patch: Partial<VesselPosition> = {}): VesselPosition {
  return {
    mmsi: 574000001,
    name: null,
    isOwn: false,
    shipClass: 'class_b',
    lat: 10.5,
    lon: 107,
    cog: null,
    sog: null,
    heading: null,
    navStatus: null,
    positionAt: new Date(now - 10_000).toISOString(),
    ...patch,
  };
}
