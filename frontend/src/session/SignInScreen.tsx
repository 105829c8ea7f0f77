import { useRef, useState, type FormEvent } from 'react';

import { LanguageSwitcher } from '../i18n/LanguageSwitcher';
import { useLanguage, useUiTag } from '../i18n/LocaleProvider';
import { invoke } from '../native/bridge';
import { Alert } from '../ui/Alert';
import { Button } from '../ui/Button';
import { useCatalog } from './catalog';
import { forgotPasswordUrl, openExternal, registerPageUrl, WEBSITE_ORIGIN } from './externalLinks';
import { Field, TermsBox } from './FormParts';
import { formError, MIN_PASSWORD } from './formError';
import type { SessionStatus } from './gateState';
import { OceanBackdrop } from './OceanBackdrop';
import { Registration } from './Registration';
import { SESSION_RULE, useSessionText } from './sessionTexts';
import { markTermsAccepted, termsAccepted } from './terms';

export interface SignInScreenProps {
  mustChangePassword: boolean;
  notice: string | null;
  // The stored sign-in could not be read from the keyring yet; the gate asks again.
  storedSignInUnread: boolean;
  onSession: (status: SessionStatus) => void;
  onSignOut: () => void;
}

// The password typed at sign-in, kept only until a forced change has used it.
let rememberedPassword: string | null = null;

function SignInForm({
  notice,
  storedSignInUnread,
  onSession,
  onRegister,
  initialLogin,
  initialError,
}: {
  notice: string | null;
  storedSignInUnread: boolean;
  onSession: (status: SessionStatus) => void;
  onRegister: (email: string) => void;
  initialLogin: string;
  initialError: string | null;
}) {
  const text = useSessionText();
  const tag = useUiTag();
  const language = useLanguage(SESSION_RULE);
  const catalog = useCatalog(tag);
  const [login, setLogin] = useState(initialLogin);
  const [password, setPassword] = useState('');
  const [agreed, setAgreed] = useState(termsAccepted);
  const [submitted, setSubmitted] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(initialError);

  const loginError = submitted && !login.trim() ? text('loginMissing') : null;
  const passwordError = submitted && !password ? text('passwordMissing') : null;
  const termsError = submitted && !agreed ? text('termsNeededSignIn') : null;

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setSubmitted(true);
    if (!login.trim() || !password || !agreed || busy) return;
    setError(null);
    setBusy(true);
    markTermsAccepted();
    try {
      const status = await invoke<SessionStatus>('pelora_login', { login, password, language: tag });
      if (status.mustChangePassword) rememberedPassword = password;
      onSession(status);
    } catch (failure) {
      setError(formError(failure, text('signInFailed')).message);
    } finally {
      setBusy(false);
    }
  };

  return (
    <form className="sv-gate-form" onSubmit={(event) => void submit(event)} noValidate data-sign-in-form>
      <h1 className="sv-gate-title">{text('signIn')}</h1>
      <p className="sv-gate-subtitle">{text('signInSubtitle')}</p>
      {storedSignInUnread && (
        <div data-stored-sign-in-unread>
          <Alert type="info">{text('storedSignInUnread')}</Alert>
        </div>
      )}
      {error ? <Alert type="error">{error}</Alert> : notice ? <Alert type="warning">{notice}</Alert> : null}
      <Field
        label={text('login')}
        name="login"
        autoComplete="username"
        maxLength={254}
        placeholder={text('loginMissing')}
        value={login}
        onChange={(event) => setLogin(event.target.value)}
        error={loginError}
      />
      <Field
        label={text('password')}
        name="password"
        type="password"
        autoComplete="current-password"
        maxLength={128}
        placeholder={text('passwordMissing')}
        value={password}
        onChange={(event) => setPassword(event.target.value)}
        error={passwordError}
        extra={
          <button
            type="button"
            className="sv-link sv-field-aside"
            onClick={() => openExternal(forgotPasswordUrl())}
          >
            {text('forgot')}
          </button>
        }
      />
      <TermsBox checked={agreed} onChange={setAgreed} error={termsError} />
      <Button type="submit" variant="primary" size="lg" loading={busy} data-submit>
        {text('signIn')}
      </Button>
      {catalog.status === 'ready' &&
        (catalog.signupEnabled ? (
          <p className="sv-gate-foot">
            {text('newHere')}{' '}
            <button
              type="button"
              className="sv-link"
              data-create-account
              onClick={() => {
                setError(null);
                onRegister(login.includes('@') ? login.trim() : '');
              }}
            >
              {text('createAccount')}
            </button>
          </p>
        ) : (
          <p className="sv-gate-foot">
            {text('signupSoonLine')}{' '}
            <button type="button" className="sv-link" onClick={() => openExternal(registerPageUrl(language))}>
              {text('seeWebsite')}
            </button>
          </p>
        ))}
    </form>
  );
}

function ChangePasswordForm({
  notice,
  onSession,
  onSignOut,
}: {
  notice: string | null;
  onSession: (status: SessionStatus) => void;
  onSignOut: () => void;
}) {
  const text = useSessionText();
  const tag = useUiTag();
  const [askCurrent] = useState(() => rememberedPassword === null);
  const [current, setCurrent] = useState('');
  const [next, setNext] = useState('');
  const [repeat, setRepeat] = useState('');
  const [submitted, setSubmitted] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const currentError = submitted && askCurrent && !current ? text('passwordMissing') : null;
  const nextError = !submitted
    ? null
    : !next
      ? text('newPasswordMissing')
      : [...next].length < MIN_PASSWORD
        ? text('newPasswordRule')
        : null;
  const repeatError = !submitted
    ? null
    : !repeat
      ? text('newPasswordMissing')
      : repeat !== next
        ? text('passwordsDiffer')
        : null;

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setSubmitted(true);
    const currentPassword = askCurrent ? current : (rememberedPassword ?? '');
    const valid = (!askCurrent || current) && next && [...next].length >= MIN_PASSWORD && repeat === next;
    if (!valid || busy) return;
    setError(null);
    setBusy(true);
    try {
      const status = await invoke<SessionStatus>('pelora_change_password', {
        currentPassword,
        newPassword: next,
        language: tag,
      });
      rememberedPassword = null;
      onSession(status);
    } catch (failure) {
      setError(formError(failure, text('changeFailed')).message);
    } finally {
      setBusy(false);
    }
  };

  return (
    <form
      className="sv-gate-form"
      onSubmit={(event) => void submit(event)}
      noValidate
      data-change-password-form
    >
      <h1 className="sv-gate-title">{text('newPasswordTitle')}</h1>
      <p className="sv-gate-subtitle">{text('newPasswordSubtitle')}</p>
      {error ? <Alert type="error">{error}</Alert> : notice ? <Alert type="warning">{notice}</Alert> : null}
      {askCurrent && (
        <Field
          label={text('currentPassword')}
          name="currentPassword"
          type="password"
          autoComplete="current-password"
          maxLength={128}
          value={current}
          onChange={(event) => setCurrent(event.target.value)}
          error={currentError}
        />
      )}
      <Field
        label={text('newPassword')}
        name="newPassword"
        type="password"
        autoComplete="new-password"
        maxLength={128}
        value={next}
        onChange={(event) => setNext(event.target.value)}
        error={nextError}
        hint={text('newPasswordRule')}
      />
      <Field
        label={text('repeatPassword')}
        name="repeatPassword"
        type="password"
        autoComplete="new-password"
        maxLength={128}
        value={repeat}
        onChange={(event) => setRepeat(event.target.value)}
        error={repeatError}
      />
      <Button type="submit" variant="primary" size="lg" loading={busy} data-submit>
        {text('saveAndContinue')}
      </Button>
      <p className="sv-gate-foot">
        <button
          type="button"
          className="sv-link"
          onClick={() => {
            rememberedPassword = null;
            onSignOut();
          }}
        >
          {text('signOut')}
        </button>
      </p>
    </form>
  );
}

// The screens before the workspace: sign-in, registration and the forced password change.
export function SignInScreen({
  mustChangePassword,
  notice,
  storedSignInUnread,
  onSession,
  onSignOut,
}: SignInScreenProps) {
  const text = useSessionText();
  const shellRef = useRef<HTMLDivElement>(null);
  const panelRef = useRef<HTMLDivElement>(null);
  const [mode, setMode] = useState<{ view: 'sign-in' | 'register'; email: string; error: string | null }>({
    view: 'sign-in',
    email: '',
    error: null,
  });
  let panel;
  if (mustChangePassword)
    panel = <ChangePasswordForm notice={notice} onSession={onSession} onSignOut={onSignOut} />;
  else if (mode.view === 'register')
    panel = (
      <Registration
        initialEmail={mode.email}
        onSession={onSession}
        onBack={(email, error) => setMode({ view: 'sign-in', email, error })}
      />
    );
  else
    panel = (
      <SignInForm
        key={`${mode.email}|${mode.error ?? ''}`}
        notice={notice}
        storedSignInUnread={storedSignInUnread}
        onSession={onSession}
        initialLogin={mode.email}
        initialError={mode.error}
        onRegister={(email) => setMode({ view: 'register', email, error: null })}
      />
    );
  return (
    <div
      ref={shellRef}
      className="sv-gate"
      data-gate-screen={mustChangePassword ? 'change-password' : mode.view}
    >
      <OceanBackdrop shellRef={shellRef} panelRef={panelRef} />
      <header className="sv-gate-header">
        <button type="button" className="sv-gate-logo" onClick={() => openExternal(WEBSITE_ORIGIN)}>
          <img src="/logo_white.svg" alt="Solvane Pelora" width={150} height={32} />
        </button>
        <div className="sv-gate-lang">
          <LanguageSwitcher />
        </div>
      </header>
      <main className="sv-gate-main">
        <p className="sv-gate-tagline">{text('tagline')}</p>
        <div ref={panelRef} className="sv-gate-panel">
          {panel}
        </div>
      </main>
    </div>
  );
}
