// The update notice's controller: the scheduled checks, the snooze, and one
// installation at a time with its progress drawn at most every REDRAW_MS.
import { useCallback, useEffect, useRef, useState } from 'react';

import { failureText } from '../http/accountApi';
import { Channel, invoke, isInsideApp } from '../native/bridge';
import {
  CHECK_EVERY_MS,
  FIRST_CHECK_MS,
  isSnoozed,
  PACKAGE_REFUSALS,
  REDRAW_MS,
  refusedVersion,
  rememberRefused,
  snooze,
  type DownloadEvent,
  type UpdateInfo,
  type UpdatePhase,
} from './updateModel';

export interface UpdateNoticeState {
  update: UpdateInfo | null;
  phase: UpdatePhase;
  snoozedVersion: string | null;
  // The version whose package was refused (its forced flag then no longer counts).
  refused: string | null;
  notesOpen: boolean;
  setNotesOpen: (open: boolean) => void;
  install: () => void;
  later: () => void;
  quit: () => void;
}

// The native side's own wording of a failure, before it is put in the page's language.
function nativeMessage(failure: unknown): string {
  if (typeof failure === 'string') return failure;
  const message = (failure as { message?: unknown } | null)?.message;
  return typeof message === 'string' ? message : '';
}

export function useUpdateNotice(): UpdateNoticeState {
  const [update, setUpdate] = useState<UpdateInfo | null>(null);
  const [phase, setPhase] = useState<UpdatePhase>({ kind: 'idle' });
  const [snoozedVersion, setSnoozedVersion] = useState<string | null>(null);
  const [refused, setRefused] = useState<string | null>(null);
  const [notesOpen, setNotesOpen] = useState(false);
  const installing = useRef(false);

  const check = useCallback(() => {
    if (installing.current) return;
    invoke<UpdateInfo | null>('update_check').then(
      (info) => {
        if (installing.current) return;
        setUpdate(info ?? null);
        setSnoozedVersion(info && isSnoozed(info.version, Date.now()) ? info.version : null);
        setRefused(refusedVersion());
      },
      (failure: unknown) => console.warn('[update] check failed', failure),
    );
  }, []);

  useEffect(() => {
    if (!isInsideApp()) return;
    const first = window.setTimeout(check, FIRST_CHECK_MS);
    const every = window.setInterval(check, CHECK_EVERY_MS);
    window.addEventListener('online', check);
    return () => {
      window.clearTimeout(first);
      window.clearInterval(every);
      window.removeEventListener('online', check);
    };
  }, [check]);

  const version = update?.version;
  useEffect(() => setNotesOpen(false), [version]);

  const install = useCallback(() => {
    if (installing.current || version === undefined) return;
    installing.current = true;
    let received = 0;
    let total: number | null = null;
    let drawnAt = 0;
    setPhase({ kind: 'downloading', received, total });
    const channel = new Channel<DownloadEvent>((message) => {
      if (message.event === 'started') {
        total = message.data.contentLength;
        drawnAt = Date.now();
        setPhase({ kind: 'downloading', received, total });
      } else if (message.event === 'progress') {
        received += message.data.chunkLength;
        const now = Date.now();
        if (now - drawnAt < REDRAW_MS) return;
        drawnAt = now;
        setPhase({ kind: 'downloading', received, total });
      } else {
        setPhase({ kind: 'installing' });
      }
    });
    // On success the application restarts before answering; should it answer, the
    // notice keeps saying that it installs.
    invoke('update_install', { onEvent: channel })
      .then(
        () => setPhase({ kind: 'installing' }),
        (failure: unknown) => {
          const refusal = PACKAGE_REFUSALS.includes(nativeMessage(failure));
          if (refusal) {
            rememberRefused(version);
            setRefused(version);
          }
          setPhase({ kind: 'error', message: failureText(failure, ''), refused: refusal });
        },
      )
      .finally(() => {
        installing.current = false;
        channel.close();
      });
  }, [version]);

  const later = useCallback(() => {
    if (!update) return;
    snooze(update.version, Date.now());
    setSnoozedVersion(update.version);
    // A failed attempt is put aside with its version: the toast goes until it is due.
    setPhase((now) => (now.kind === 'error' ? { kind: 'idle' } : now));
  }, [update]);

  const quit = useCallback(() => void invoke('app_quit').catch(() => undefined), []);

  return { update, phase, snoozedVersion, refused, notesOpen, setNotesOpen, install, later, quit };
}
