import { useCallback, useEffect, useRef, useState } from 'react';

import { AccountMenu } from '../account/AccountMenu';
import { AnnouncementsBanner } from '../announcements/AnnouncementsBanner';
import { useInitialState } from '../app/InitialState';
import { restartAccount } from '../app/pageRestart';
import { TermsPage } from '../app/TermsPage';
import { usePathname } from '../app/usePathname';
import { setBackendOverride } from '../http/addresses';
import { dispatchSignedIn, dispatchSignedOut, SIGNED_OUT_EVENT } from '../http/signedOut';
import { useUiTag } from '../i18n/LocaleProvider';
import type { Language } from '../i18n/locale';
import { history } from '../navigation/history';
import { invoke } from '../native/bridge';
import { notify } from '../ui/notify';
import { dropWorkAtSignOut } from '../workspace/restartKeeper';
import { WorkspaceShell } from '../workspace/WorkspaceShell';
import {
  gateStep,
  INITIAL_GATE_STATE,
  rechecksStoredSignIn,
  STORED_SIGN_IN_RECHECK_MS,
  type DisplayUser,
  type GateEvent,
  type GateState,
  type SessionStatus,
} from './gateState';
import { forgetLastUser, readLastUser, writeLastUser } from './lastUser';
import { LoadingScreen } from './LoadingScreen';
import { sessionText } from './sessionTexts';
import { SignInScreen } from './SignInScreen';

// Ends the session here (also when the backend cannot hear of it) and tells the page.
export async function signOut(): Promise<void> {
  await invoke('pelora_logout').catch(() => undefined);
  forgetLastUser();
  dispatchSignedOut();
}

function sameUser(current: Record<string, unknown> | null | undefined, user: DisplayUser | null): boolean {
  if (!current || !user) return !current && !user;
  return JSON.stringify(current) === JSON.stringify(user);
}

// Shows the workspace only to a signed-in user; else the sign-in screens.
export function SessionGate() {
  const uiTag = useUiTag();
  const pathname = usePathname();
  const { initialState, setInitialState, loading } = useInitialState();
  const [state, setState] = useState<GateState>(INITIAL_GATE_STATE);
  const stateRef = useRef(state);
  const tagRef = useRef(uiTag);
  tagRef.current = uiTag;

  const apply = useCallback((event: GateEvent) => {
    if (event.type === 'status') setBackendOverride(event.status.backendUrl);
    const step = gateStep(stateRef.current, event, readLastUser(), tagRef.current);
    for (const notice of step.notices) {
      const names = notice.text;
      const content = notice.devices
        ? (language: Language) => sessionText('devicesSignedOut', language).replace('{names}', names)
        : notice.text;
      notify.open({ type: notice.type, content, duration: notice.seconds });
    }
    if (step.cacheUser) writeLastUser(step.cacheUser);
    if (event.type === 'signed-out') dropWorkAtSignOut();
    // Work kept for a restart is the signed-in account's alone.
    if (step.state.kind === 'ready') restartAccount(step.state.user.id);
    else if (step.state.kind === 'signed-out') restartAccount(null);
    const becameReady = step.state.kind === 'ready' && stateRef.current.kind !== 'ready';
    stateRef.current = step.state;
    setState(step.state);
    if (becameReady) dispatchSignedIn();
  }, []);

  const onSession = useCallback((status: SessionStatus) => apply({ type: 'status', status }), [apply]);

  useEffect(() => {
    invoke<SessionStatus>('pelora_session', { language: tagRef.current })
      .then(onSession)
      .catch(() => apply({ type: 'session-failed' }));
    const onSignedOut = () => apply({ type: 'signed-out' });
    window.addEventListener(SIGNED_OUT_EVENT, onSignedOut);
    return () => window.removeEventListener(SIGNED_OUT_EVENT, onSignedOut);
  }, [apply, onSession]);

  // While only a keyring that could not be read keeps the fisher out, the gate asks again
  // each minute, so the stored sign-in comes back once the keyring opens. An answer that
  // comes after anything else moved the gate on (a sign-in by hand above all) is dropped;
  // a failed ask is asked again.
  useEffect(() => {
    if (!rechecksStoredSignIn(state)) return;
    const askedIn = state;
    let live = true;
    let timer = 0;
    const askLater = () => {
      timer = window.setTimeout(() => {
        invoke<SessionStatus>('pelora_session', { language: tagRef.current }).then(
          (status) => {
            if (live && stateRef.current === askedIn) onSession(status);
          },
          () => {
            if (live && stateRef.current === askedIn) askLater();
          },
        );
      }, STORED_SIGN_IN_RECHECK_MS);
    };
    askLater();
    return () => {
      live = false;
      window.clearTimeout(timer);
    };
  }, [state, onSession]);

  const readyUser = state.kind === 'ready' ? state.user : null;

  useEffect(() => {
    if (loading || state.kind === 'checking') return;
    if (!sameUser(initialState.currentUser, readyUser)) {
      setInitialState((previous) => ({ ...previous, currentUser: readyUser ? { ...readyUser } : null }));
    }
  }, [loading, state.kind, readyUser, initialState.currentUser, setInitialState]);

  useEffect(() => {
    if (readyUser && pathname === '/user/login') history.replace('/');
  }, [readyUser, pathname]);

  if (pathname === '/terms') return <TermsPage signedIn={state.kind === 'ready'} />;
  if (state.kind === 'signed-out' || state.kind === 'change-password') {
    return (
      <SignInScreen
        mustChangePassword={state.kind === 'change-password'}
        notice={state.notice}
        storedSignInUnread={state.kind === 'signed-out' && state.storedSignInUnread}
        onSession={onSession}
        onSignOut={() => void signOut()}
      />
    );
  }
  if (state.kind === 'checking' || loading || !readyUser || !sameUser(initialState.currentUser, readyUser)) {
    return <LoadingScreen checking={state.kind === 'checking'} />;
  }
  return (
    <WorkspaceShell
      key={readyUser.id}
      account={<AccountMenu user={readyUser} onSignOut={signOut} />}
      banner={<AnnouncementsBanner />}
    />
  );
}
