// The backend's announcements for the desktop client: reading the answer, and the
// list of the ones the user closed.
import type { Language } from '../i18n/locale';

export type AnnouncementLevel = 'info' | 'warning' | 'critical';

export interface Announcement {
  id: string;
  level: AnnouncementLevel;
  dismissible: boolean;
  title: Record<Language, string>;
  body: Record<Language, string>;
  endsAt: number | null;
}

export const DISMISSED_STORAGE_KEY = 'pelora.desktop.dismissedAnnouncements';
export const MAX_DISMISSED = 100;
export const REFRESH_MS = 15 * 60 * 1000;

type Item = Record<string, unknown>;

function textOf(item: Item, ...names: string[]): string {
  for (const name of names) {
    const value = item[name];
    if (typeof value === 'string' && value) return value;
  }
  return '';
}

// A time given as epoch milliseconds or as date text; null when unreadable.
function timeOf(item: Item, snake: string, camel: string): number | null {
  const value = item[snake] ?? item[camel];
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (typeof value !== 'string' || !value.trim()) return null;
  const time = Date.parse(value);
  return Number.isNaN(time) ? null : time;
}

// One text per language: Vietnamese first; English and Thai fall back to it; the two
// Chinese ones have no fallback (the display then goes on to English).
function texts(item: Item, k: 'title' | 'body', vi: string): Record<Language, string> {
  return {
    vi,
    en: textOf(item, `${k}_en`, `${k}En`) || vi,
    th: textOf(item, `${k}_th`, `${k}Th`) || vi,
    'zh-CN': textOf(item, `${k}_zh_cn`, `${k}ZhCn`, `${k}_zh`, `${k}Zh`),
    'zh-TW': textOf(item, `${k}_zh_tw`, `${k}ZhTw`, `${k}_zh_hant`, `${k}ZhHant`),
  };
}

// The items of an answer body: its `result` list, else that result's `items` list; null
// for a body that holds neither (a sign-in page's JSON, `{"ok": true}`), which is no
// answer about the announcements at all.
export function announcementItems(body: unknown): unknown[] | null {
  const answer = typeof body === 'object' && body !== null ? (body as Item).result : undefined;
  if (Array.isArray(answer)) return answer;
  if (typeof answer === 'object' && answer !== null && Array.isArray((answer as Item).items)) {
    return (answer as Item).items as unknown[];
  }
  return null;
}

// The announcements of an answer body that are current at `now`, in server order.
export function readAnnouncements(body: unknown, now: number): Announcement[] {
  const list: Announcement[] = [];
  for (const entry of announcementItems(body) ?? []) {
    if (typeof entry !== 'object' || entry === null || Array.isArray(entry)) continue;
    const item = entry as Item;
    if (item.id === null || item.id === undefined) continue;
    const titleVi = textOf(item, 'title_vi', 'titleVi').trim();
    if (!titleVi) continue;
    const startsAt = timeOf(item, 'starts_at', 'startsAt');
    const endsAt = timeOf(item, 'ends_at', 'endsAt');
    if ((startsAt !== null && startsAt > now) || (endsAt !== null && endsAt <= now)) continue;
    list.push({
      id: String(item.id),
      level: item.level === 'warning' || item.level === 'critical' ? item.level : 'info',
      dismissible: item.dismissible !== false,
      title: texts(item, 'title', titleVi),
      body: texts(item, 'body', textOf(item, 'body_vi', 'bodyVi')),
      endsAt,
    });
  }
  return list;
}

export function readDismissed(): string[] {
  try {
    const value: unknown = JSON.parse(window.localStorage.getItem(DISMISSED_STORAGE_KEY) ?? '[]');
    return Array.isArray(value) ? value.filter((id): id is string => typeof id === 'string') : [];
  } catch {
    return [];
  }
}

// Moves `id` to the end of the dismissed list, keeps the last 100 and stores them.
export function dismissAnnouncement(id: string): string[] {
  const list = [...readDismissed().filter((entry) => entry !== id), id].slice(-MAX_DISMISSED);
  try {
    window.localStorage.setItem(DISMISSED_STORAGE_KEY, JSON.stringify(list));
  } catch {
    // Blocked storage: closed for this page only.
  }
  return list;
}

// What the banner shows: not (dismissible and dismissed), and not ended.
export function shownAnnouncements(list: Announcement[], dismissed: string[], now: number): Announcement[] {
  const closed = new Set(dismissed);
  return list.filter(
    (item) => !(item.dismissible && closed.has(item.id)) && (item.endsAt === null || item.endsAt > now),
  );
}
