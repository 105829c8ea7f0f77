// The update notice's rules, free of React: the snooze record, the phases of an
// installation, the progress figures and what the notice shows.
import { UPDATE_PACKAGE_REFUSALS } from '../native/nativeTexts';

export const FIRST_CHECK_MS = 5000;
export const CHECK_EVERY_MS = 4 * 60 * 60 * 1000;
export const SNOOZE_MS = 12 * 60 * 60 * 1000;
export const REDRAW_MS = 150;

export const SNOOZE_STORAGE_KEY = 'sv_update_snooze';
export const REFUSED_STORAGE_KEY = 'sv_update_refused';

// The native side's refusals of the offered package itself, after it was downloaded:
// it is not the release that was advertised, or not signed by the maker. Another try
// gets the same bytes, so such an update can never be forced on the user: whoever
// answers for the update service could otherwise lock the chart behind a dialog.
export const PACKAGE_REFUSALS: readonly string[] = [
  ...UPDATE_PACKAGE_REFUSALS.map((texts) => texts.vi),
  'The signature verification failed',
  'The signature was created with a different key than the one provided',
  'Unexpected signature algorithm',
  'This signature algorithm is not supported by this implementation',
  'Invalid encoding in minisign data',
];

// What `update_check` answers when a newer release exists.
export interface UpdateInfo {
  currentVersion: string;
  version: string;
  notes: string | null;
  pubDate: string | null;
  forceUpdate: boolean;
}

export type UpdatePhase =
  | { kind: 'idle' }
  | { kind: 'downloading'; received: number; total: number | null }
  | { kind: 'installing' }
  | { kind: 'error'; message: string; refused?: boolean };

// The messages of `update_install`'s channel.
export type DownloadEvent =
  | { event: 'started'; data: { contentLength: number | null } }
  | { event: 'progress'; data: { chunkLength: number } }
  | { event: 'finished' };

export function isBusy(phase: UpdatePhase): boolean {
  return phase.kind === 'downloading' || phase.kind === 'installing';
}

// True while the stored record names `version` and its time has not run out.
export function isSnoozed(version: string, now: number): boolean {
  try {
    const record: unknown = JSON.parse(window.localStorage.getItem(SNOOZE_STORAGE_KEY) ?? 'null');
    if (typeof record !== 'object' || record === null) return false;
    const { version: snoozed, until } = record as { version?: unknown; until?: unknown };
    return snoozed === version && typeof until === 'number' && until > now;
  } catch {
    return false;
  }
}

export function snooze(version: string, now: number): void {
  try {
    window.localStorage.setItem(SNOOZE_STORAGE_KEY, JSON.stringify({ version, until: now + SNOOZE_MS }));
  } catch {
    // Blocked storage: the toast stays hidden for this page only.
  }
}

// The version whose package was refused, kept across starts: its forced flag no longer
// counts.
export function refusedVersion(): string | null {
  try {
    const record: unknown = JSON.parse(window.localStorage.getItem(REFUSED_STORAGE_KEY) ?? 'null');
    const version = (record as { version?: unknown } | null)?.version;
    return typeof version === 'string' ? version : null;
  } catch {
    return null;
  }
}

export function rememberRefused(version: string): void {
  try {
    window.localStorage.setItem(REFUSED_STORAGE_KEY, JSON.stringify({ version }));
  } catch {
    // Blocked storage: the refusal holds for this page only.
  }
}

export type NoticeView = 'none' | 'dialog' | 'toast';

// Which notice stands: a forced update blocks unless its package was refused; a snoozed
// one hides only while nothing runs and nothing failed.
export function noticeView(
  update: UpdateInfo | null,
  phase: UpdatePhase,
  snoozedVersion: string | null,
  refused: string | null = null,
): NoticeView {
  if (!update) return 'none';
  if (update.forceUpdate && refused !== update.version) return 'dialog';
  if (snoozedVersion === update.version && phase.kind === 'idle') return 'none';
  return 'toast';
}

export function percentOf(received: number, total: number): number {
  return total > 0 ? Math.min(100, Math.round((received / total) * 100)) : 0;
}

// "n B" below a KiB, whole KB below a MiB, else MB with one decimal.
export function formatBytes(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${Math.round(bytes / 1024)} KB`;
  return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
}
