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

// The session first, then the status, both in the UI language; a failure forgets the status.
export async function refreshConnection(language: string): Promise<void> {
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
