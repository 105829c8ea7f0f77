// Whether the assistant can be used: the account's session and the assistant's status on
// its server, as the panel's header, its setup card and the connection dialog show them.
import { create } from 'zustand';

import type { SessionStatus } from '../session/gateState';
import { invoke, isInsideApp } from '../native/bridge';
import * as api from './assistantApi';
import type { AssistantStatus } from './assistantApi';

export interface ConnectionState {
  session: SessionStatus | null;
  status: AssistantStatus | null;
  checking: boolean;
  dialogOpen: boolean;
}

export const useConnection = create<ConnectionState>(() => ({
  session: null,
  status: null,
  checking: false,
  dialogOpen: false,
}));

// Answers of an older check never overwrite a newer one.
let checkRun = 0;
// The newest check, for those who wait for the one on its way rather than start another.
let newestCheck: Promise<void> = Promise.resolve();

// The session first, then the status, both in the UI language; a failure forgets the status.
export function refreshConnection(language: string): Promise<void> {
  newestCheck = check(language);
  return newestCheck;
}

async function check(language: string): Promise<void> {
  if (!isInsideApp()) return;
  const run = ++checkRun;
  useConnection.setState({ checking: true });
  try {
    const session = await invoke<SessionStatus>('pelora_session', { language });
    if (run === checkRun) useConnection.setState({ session });
    const status = await api.status(language);
    if (run === checkRun) useConnection.setState({ status });
  } catch {
    if (run === checkRun) useConnection.setState({ status: null });
  } finally {
    if (run === checkRun) useConnection.setState({ checking: false });
  }
}

// A question needs an account that is signed in and has no password change pending.
export function mustSignIn(session: SessionStatus | null): boolean {
  return session !== null && (!session.signedIn || session.mustChangePassword);
}

// Signed in and the server offers the assistant.
export function assistantReady(status: AssistantStatus | null): boolean {
  return status !== null && status.signedIn && status.configured;
}

export function openConnectionDialog(): void {
  useConnection.setState({ dialogOpen: true });
}

// The dialog opened on a fresh check, so what it shows is what the check finds.
export function openConnectionCheck(language: string): void {
  openConnectionDialog();
  void refreshConnection(language);
}

// An answer came, so the server was reached: a connection shown as not ready is read
// again. A check already on its way is waited for instead of doubled, and only when it
// too ends not ready is the connection read once more.
export async function recheckAfterAnswer(language: string): Promise<void> {
  let waited: Promise<void> | null = null;
  while (useConnection.getState().checking && waited !== newestCheck) {
    waited = newestCheck;
    await waited;
  }
  if (!assistantReady(useConnection.getState().status)) await refreshConnection(language);
}
