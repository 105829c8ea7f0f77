// Every AIS call of the page: to the native side inside the desktop shell, to the
// simulated back end in a plain browser opened with `?ais-mock=1`, else a refusal.
import { loadOnce } from '../app/lazyChunk';
import { invoke, isInsideApp } from '../native/bridge';
import { aisText } from './aisLanguage';
import type {
  AisBackend,
  AisStatus,
  DemoSeedResult,
  LinksConfig,
  LinksStatus,
  LiveSnapshot,
  NmeaImportResult,
  VesselSummary,
  VesselTrack,
} from './types';

export class AisUnavailableError extends Error {
  constructor() {
    super(aisText('errDesktopOnly'));
    this.name = 'AisUnavailableError';
  }
}

export type BridgeMode = 'desktop' | 'mock' | 'none';

export function bridgeMode(search: string = window.location.search): BridgeMode {
  if (isInsideApp()) return 'desktop';
  return new URLSearchParams(search).get('ais-mock') === '1' ? 'mock' : 'none';
}

export function aisAvailable(): boolean {
  return bridgeMode() !== 'none';
}

// Loaded on the first call; a load that failed is tried again by the next one.
const loadMock: () => Promise<AisBackend> = loadOnce(() =>
  import('./mock/mockBackend').then((module) => module.createMockBackend()),
);

function call<T>(name: string, args: Record<string, unknown> = {}): Promise<T> {
  switch (bridgeMode()) {
    case 'desktop':
      return invoke<T>(name, args);
    case 'mock':
      return loadMock().then((backend) => backend.invoke(name, args) as Promise<T>);
    default:
      return Promise.reject(new AisUnavailableError());
  }
}

export const aisApi = {
  linksStatus: () => call<LinksStatus>('ais_links_status'),
  linksGetConfig: () => call<LinksConfig>('ais_links_get_config'),
  linksSetConfig: (config: LinksConfig) => call<LinksStatus>('ais_links_set_config', { config }),
  linksScan: () => call<LinksStatus>('ais_links_scan'),
  linksRestart: (id: string) => call<LinksStatus>('ais_links_restart', { id }),
  live: (maxAgeMinutes?: number) =>
    call<LiveSnapshot>('ais_live', maxAgeMinutes === undefined ? {} : { maxAgeMinutes }),
  status: () => call<AisStatus>('ais_status'),
  listVessels: (from: string, to: string) => call<VesselSummary[]>('list_vessels', { from, to }),
  loadTracks: (mmsi: number[], from: string, to: string) =>
    call<VesselTrack[]>('load_tracks', { mmsi, from, to }),
  setOwnMmsi: (mmsi: number | null) => call<unknown>('set_own_mmsi', { mmsi }),
  ingestNmea: (text: string) => call<NmeaImportResult>('ingest_nmea', { text }),
  seedDemo: () => call<DemoSeedResult>('seed_demo'),
  clearHistory: () => call<unknown>('clear_history'),
};
