// The update notice's rules, free of React: the snooze record, the phases of an
// installation, the progress figures and what the notice shows.

export const FIRST_CHECK_MS = 5000;
export const CHECK_EVERY_MS = 4 * 60 * 60 * 1000;
export const SNOOZE_MS = 12 * 60 * 60 * 1000;
export const REDRAW_MS = 150;

export const SNOOZE_STORAGE_KEY = 'sv_update_snooze';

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
  | { kind: 'error'; message: string };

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

export type NoticeView = 'none' | 'dialog' | 'toast';

// Which notice stands: a forced update always blocks; a snoozed one hides only while
// nothing runs and nothing failed.
export function noticeView(
  update: UpdateInfo | null,
  phase: UpdatePhase,
  snoozedVersion: string | null,
): NoticeView {
  if (!update) return 'none';
  if (update.forceUpdate) return 'dialog';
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
