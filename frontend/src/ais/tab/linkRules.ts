// How the AIS tab reads a links status and checks what the user types: tones, state
// texts, the summary, the manual source behind a link, and the host and port checks.
import type { AisKey } from '../aisTexts';
import { timeOf } from '../aisFormat';
import type { LinksConfig, LinksStatus, LinkStatus, ManualSource, SourceKind } from '../types';

export type Tone = 'ok' | 'warn' | 'error' | 'off';

const FRESH_MS = 60_000;

export function hasFreshData(link: LinkStatus, now: number): boolean {
  if (link.ratePerMin > 0) return true;
  const at = timeOf(link.lastMessageAt);
  return at !== null && now - at < FRESH_MS;
}

export function linkTone(link: LinkStatus, now: number): Tone {
  if (!link.enabled || link.state === 'stopped') return 'off';
  if (link.state === 'error') return 'error';
  if ((link.state === 'connected' || link.state === 'listening') && hasFreshData(link, now)) return 'ok';
  return 'warn';
}

const STATE_KEYS: Readonly<Record<string, AisKey>> = {
  starting: 'stateStarting',
  listening: 'stateListening',
  connecting: 'stateConnecting',
  connected: 'stateConnected',
  retrying: 'stateRetrying',
  error: 'stateError',
  stopped: 'stateStopped',
};

// The key of the link's state text, or the raw state for a value this page does not know.
export function linkStateKey(link: LinkStatus, now: number): AisKey | { raw: string } {
  if (!link.enabled && link.state !== 'stopped') return 'stateStopped';
  const fresh = hasFreshData(link, now);
  if (link.state === 'listening' && !fresh) return 'stateListeningNoData';
  if (link.state === 'connected' && !fresh) return 'stateConnectedNoData';
  return STATE_KEYS[link.state] ?? { raw: link.state };
}

export interface Summary {
  tone: Tone;
  active: number;
  total: number;
  targets: number;
}

export function linksSummary(status: LinksStatus, now: number): Summary {
  const tones = status.links.map((link) => linkTone(link, now));
  const on = tones.filter((tone) => tone !== 'off');
  let tone: Tone;
  if (tones.includes('ok')) tone = 'ok';
  else if (on.includes('warn')) tone = 'warn';
  else if (on.length > 0 && on.every((t) => t === 'error')) tone = 'error';
  else if (status.autoConnect && status.scanning) tone = 'warn';
  else tone = 'off';
  return {
    tone,
    active: tones.filter((t) => t === 'ok').length,
    total: status.links.length,
    targets: status.targetsLive,
  };
}

export function sourceKey(source: Pick<ManualSource, 'kind' | 'host' | 'port' | 'path'>): string {
  if (source.kind === 'udp') return `udp:${source.port ?? 0}`;
  if (source.kind === 'serial') return `serial:${source.path ?? ''}`;
  return `${source.kind}:${source.host ?? ''}:${source.port ?? ''}`;
}

export function sourceLabel(source: ManualSource): string {
  const label = source.label?.trim();
  if (label) return label;
  switch (source.kind) {
    case 'udp':
      return `UDP ${source.port ?? ''}`;
    case 'tcp':
      return `TCP ${source.host ?? ''}:${source.port ?? ''}`;
    case 'serial':
      return `USB ${(source.path ?? '').replace(/^\/dev\//, '')}`;
    default:
      return `gpsd ${source.host ?? ''}:${source.port ?? ''}`;
  }
}

function matchesEndpoint(source: ManualSource, link: LinkStatus): boolean {
  if (source.kind !== link.kind) return false;
  if (source.kind === 'serial') return !!source.path && link.endpoint.startsWith(source.path);
  if (source.kind === 'udp') return link.endpoint.endsWith(`:${source.port}`);
  return link.endpoint === `${source.host}:${source.port}`;
}

// The configured source behind a manual link.
export function manualSourceOf(link: LinkStatus, config: LinksConfig | null): ManualSource | null {
  if (link.origin !== 'manual' || !config) return null;
  return (
    config.sources.find((source) => source.id === link.id || sourceKey(source) === link.id) ??
    config.sources.find((source) => matchesEndpoint(source, link)) ??
    null
  );
}

const DNS_LABEL = /^[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?$/i;

export function isValidHost(text: string): boolean {
  const host = text.trim();
  if (/^\d+(\.\d+){3}$/.test(host)) return host.split('.').every((part) => Number(part) <= 255);
  if (/^[0-9a-f:]+$/i.test(host) && (host.match(/:/g) ?? []).length >= 2) return true;
  if (host.length < 1 || host.length > 253 || /^[\d.]+$/.test(host)) return false;
  return host.split('.').every((label) => DNS_LABEL.test(label));
}

export interface TokenList<T> {
  values: T[];
  rejected: string[];
}

function tokens(text: string): string[] {
  return text
    .split(/[,\s]+/)
    .map((token) => token.trim())
    .filter((token) => token !== '');
}

// "10110, 2000 x 70000" → [10110, 2000], rejected ["x", "70000"].
export function parsePortList(text: string): TokenList<number> {
  const values: number[] = [];
  const rejected: string[] = [];
  for (const token of tokens(text)) {
    const port = /^\d+$/.test(token) ? Number(token) : NaN;
    if (port >= 1 && port <= 65535) {
      if (!values.includes(port)) values.push(port);
    } else {
      rejected.push(token);
    }
  }
  return { values, rejected };
}

export function parseHostList(text: string): TokenList<string> {
  const values: string[] = [];
  const rejected: string[] = [];
  for (const token of tokens(text)) {
    if (!isValidHost(token)) rejected.push(token);
    else if (!values.includes(token)) values.push(token);
  }
  return { values, rejected };
}

export interface SourceForm {
  kind: SourceKind;
  host: string;
  port: string;
  path: string;
  baud: number;
  name: string;
}

export const START_FORM: SourceForm = {
  kind: 'tcp',
  host: '192.168.1.1',
  port: '10110',
  path: '',
  baud: 0,
  name: '',
};

// The form after a change of kind: the usual port and host of the new kind.
export function switchKind(form: SourceForm, kind: SourceKind): SourceForm {
  const next = { ...form, kind };
  if (kind === 'udp' || kind === 'tcp') next.port = '10110';
  if (kind === 'tcp' && (form.host.trim() === '' || form.host.trim() === '127.0.0.1'))
    next.host = '192.168.1.1';
  if (kind === 'gpsd') {
    next.port = '2947';
    next.host = '127.0.0.1';
  }
  return next;
}

// The new source of a filled form, or the key of the check it fails.
export function sourceFromForm(form: SourceForm, config: LinksConfig): ManualSource | AisKey {
  if (form.kind === 'serial' && !form.path.trim()) return 'errPickPort';
  let port: number | null = null;
  if (form.kind !== 'serial') {
    const text = form.port.trim();
    port = /^\d+$/.test(text) ? Number(text) : NaN;
    if (!(port >= 1 && port <= 65535)) return 'errPortRange';
  }
  const networked = form.kind === 'tcp' || form.kind === 'gpsd';
  if (networked && !isValidHost(form.host)) return 'errHost';
  const source: ManualSource = {
    id: '',
    kind: form.kind,
    enabled: true,
    host: networked ? form.host.trim() : null,
    port,
    path: form.kind === 'serial' ? form.path.trim() : null,
    baud: form.kind === 'serial' ? form.baud : null,
    label: form.name.trim() || null,
  };
  source.id = sourceKey(source);
  if (config.sources.some((existing) => existing.id === source.id || sourceKey(existing) === source.id))
    return 'errDuplicate';
  return source;
}
