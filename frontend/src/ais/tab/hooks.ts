// Small timers of the AIS tab; each one stops when its user unmounts.
import { useEffect, useRef, useState } from 'react';

import { aisAvailable } from '../aisBridge';
import { aisStatusStore } from '../statusStore';

export const OPEN_POLL_MS = 2000;
export const CLOSED_POLL_MS = 10000;

// Polls the links status: at once, then every 2 s while the drawer is open and every
// 10 s while it is closed; never while the page is hidden, at once when it shows again.
export function useStatusPolling(open: boolean): void {
  useEffect(() => {
    if (!aisAvailable()) {
      aisStatusStore.markUnavailable();
      return;
    }
    const refresh = () => {
      if (!document.hidden) void aisStatusStore.refresh();
    };
    refresh();
    const timer = setInterval(refresh, open ? OPEN_POLL_MS : CLOSED_POLL_MS);
    document.addEventListener('visibilitychange', refresh);
    return () => {
      clearInterval(timer);
      document.removeEventListener('visibilitychange', refresh);
    };
  }, [open]);
}

// The page clock, ticking every second while `active`.
export function useNow(active: boolean): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (!active) return;
    setNow(Date.now());
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, [active]);
  return now;
}

export type NoteTone = 'ok' | 'info' | 'error';
export interface Note {
  tone: NoteTone;
  text: string;
}

// A note that disappears after `lifetimeMs` (none: stays).
export function useNote(lifetimeMs?: number): [Note | null, (note: Note | null) => void] {
  const [note, setNote] = useState<Note | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout>>();
  useEffect(() => () => clearTimeout(timer.current), []);
  const show = (next: Note | null) => {
    clearTimeout(timer.current);
    setNote(next);
    if (next && lifetimeMs) timer.current = setTimeout(() => setNote(null), lifetimeMs);
  };
  return [note, show];
}
