// Whether the assistant can be used, and the account behind it: sign in, sign out, the
// password change an administrator asked for, the server's status and a recheck.
import { Check, X } from 'lucide-react';
import { useState, type FormEvent, type ReactNode } from 'react';

import type { Language } from '../i18n/locale';
import { invoke } from '../native/bridge';
import type { SessionStatus } from '../session/gateState';
import { Alert } from '../ui/Alert';
import { Button } from '../ui/Button';
import { Dialog } from '../ui/Dialog';
import { Field } from '../ui/Field';
import { Input } from '../ui/Input';
import { PasswordInput } from '../ui/PasswordInput';
import type { AssistantStatus } from './assistantApi';
import { assistantText, type AssistantTextKey } from './assistantTexts';
import { failureMessage } from './failureNotice';

const LOGIN_MAX = 254;
const PASSWORD_MAX = 128;
export const MIN_PASSWORD_CHARS = 8;

type Action = 'login' | 'logout' | 'password';

export interface ConnectionDialogProps {
  open: boolean;
  language: Language;
  tag: string;
  status: AssistantStatus | null;
  session: SessionStatus | null;
  checking: boolean;
  onClose: () => void;
  onRecheck: () => void;
  onSession: (session: SessionStatus) => void;
}

function SignInForm({
  language,
  busy,
  onSignIn,
}: {
  language: Language;
  busy: boolean;
  onSignIn: (login: string, password: string) => void;
}) {
  const [login, setLogin] = useState('');
  const [password, setPassword] = useState('');
  const [tried, setTried] = useState(false);
  const text = (key: AssistantTextKey) => assistantText(key, language);
  const submit = (event: FormEvent) => {
    event.preventDefault();
    setTried(true);
    if (!login.trim() || !password || busy) return;
    onSignIn(login, password);
  };
  const required = (value: string) => (tried && !value ? text('fieldRequired') : null);
  return (
    <form className="sv-as-account-form" noValidate onSubmit={submit}>
      <Field id="sv-as-login" label={text('loginLabel')} error={required(login.trim())}>
        {(described) => (
          <Input
            autoFocus
            autoComplete="username"
            maxLength={LOGIN_MAX}
            value={login}
            onChange={(event) => setLogin(event.target.value)}
            {...described}
          />
        )}
      </Field>
      <Field id="sv-as-password" label={text('passwordLabel')} error={required(password)}>
        {(described) => (
          <PasswordInput
            autoComplete="current-password"
            maxLength={PASSWORD_MAX}
            value={password}
            onChange={(event) => setPassword(event.target.value)}
            {...described}
          />
        )}
      </Field>
      <Button type="submit" variant="primary" loading={busy}>
        {text('signIn')}
      </Button>
    </form>
  );
}

// The first problem of each field, after a submit attempt.
export function passwordErrors(values: {
  current: string;
  next: string;
  confirm: string;
}): Partial<Record<'current' | 'next' | 'confirm', AssistantTextKey>> {
  const errors: Partial<Record<'current' | 'next' | 'confirm', AssistantTextKey>> = {};
  if (!values.current) errors.current = 'fieldRequired';
  if (!values.next) errors.next = 'fieldRequired';
  else if ([...values.next].length < MIN_PASSWORD_CHARS) errors.next = 'passwordTooShort';
  if (!values.confirm) errors.confirm = 'fieldRequired';
  else if (values.confirm !== values.next) errors.confirm = 'passwordMismatch';
  return errors;
}

function PasswordChangeForm({
  language,
  busy,
  onChange,
}: {
  language: Language;
  busy: boolean;
  onChange: (current: string, next: string) => void;
}) {
  const [values, setValues] = useState({ current: '', next: '', confirm: '' });
  const [tried, setTried] = useState(false);
  const text = (key: AssistantTextKey) => assistantText(key, language);
  const errors = tried ? passwordErrors(values) : {};
  const submit = (event: FormEvent) => {
    event.preventDefault();
    setTried(true);
    if (Object.keys(passwordErrors(values)).length > 0 || busy) return;
    onChange(values.current, values.next);
  };
  const field = (
    name: 'current' | 'next' | 'confirm',
    id: string,
    label: AssistantTextKey,
    focus = false,
  ) => (
    <Field id={id} label={text(label)} error={errors[name] && text(errors[name])}>
      {(described) => (
        <PasswordInput
          autoFocus={focus}
          autoComplete={name === 'current' ? 'current-password' : 'new-password'}
          maxLength={PASSWORD_MAX}
          value={values[name]}
          onChange={(event) => setValues((old) => ({ ...old, [name]: event.target.value }))}
          {...described}
        />
      )}
    </Field>
  );
  return (
    <form className="sv-as-account-form" noValidate onSubmit={submit}>
      {field('current', 'sv-as-current-password', 'currentPassword', true)}
      {field('next', 'sv-as-new-password', 'newPassword')}
      {field('confirm', 'sv-as-confirm-password', 'confirmPassword')}
      <Button type="submit" variant="primary" loading={busy}>
        {text('changePassword')}
      </Button>
    </form>
  );
}

function Flag({ on, language }: { on: boolean; language: Language }) {
  return (
    <span className={on ? 'sv-as-flag is-yes' : 'sv-as-flag is-no'}>
      {on ? <Check size={13} aria-hidden /> : <X size={13} aria-hidden />}
      {assistantText(on ? 'connYes' : 'connNo', language)}
    </span>
  );
}

export function ConnectionDialog({
  open,
  language,
  tag,
  status,
  session,
  checking,
  onClose,
  onRecheck,
  onSession,
}: ConnectionDialogProps) {
  const [action, setAction] = useState<Action | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [success, setSuccess] = useState<string | null>(null);
  const [wasOpen, setWasOpen] = useState(open);
  const text = (key: AssistantTextKey) => assistantText(key, language);
  if (open !== wasOpen) {
    setWasOpen(open);
    if (open) {
      setError(null);
      setSuccess(null);
    }
  }

  const run = async (which: Action, body: () => Promise<SessionStatus>) => {
    setAction(which);
    setError(null);
    setSuccess(null);
    try {
      onSession(await body());
      if (which === 'password') setSuccess(text('passwordChanged'));
    } catch (failure) {
      setError(failureMessage(failure));
    } finally {
      setAction(null);
    }
  };
  const signIn = (login: string, password: string) =>
    void run('login', () => invoke<SessionStatus>('pelora_login', { login, password, language: tag }));
  const signOut = () =>
    void run('logout', async () => {
      await invoke('pelora_logout');
      window.dispatchEvent(new Event('pelora:signed-out'));
      return invoke<SessionStatus>('pelora_session', { language: tag });
    });
  const changePassword = (currentPassword: string, newPassword: string) =>
    void run('password', () =>
      invoke<SessionStatus>('pelora_change_password', { currentPassword, newPassword, language: tag }),
    );

  const user = session?.user ?? null;
  const userText = (name: string) => {
    const value = user?.[name];
    return typeof value === 'string' && value.trim() ? value : '';
  };
  let account: ReactNode = null;
  if (session?.signedIn) {
    account = (
      <>
        <div className="sv-as-account-row">
          <div>
            <strong>{userText('fullname') || userText('full_name') || userText('username') || '—'}</strong>
            <div className="sv-as-account-detail">
              {[userText('username'), userText('email')].filter(Boolean).join(' · ')}
            </div>
          </div>
          <Button size="sm" loading={action === 'logout'} onClick={signOut}>
            {text('signOut')}
          </Button>
        </div>
        {session.mustChangePassword && (
          <>
            <Alert type="warning">{session.message || text('changePassword')}</Alert>
            <PasswordChangeForm language={language} busy={action === 'password'} onChange={changePassword} />
          </>
        )}
      </>
    );
  } else if (session) {
    account = (
      <>
        <SignInForm language={language} busy={action === 'login'} onSignIn={signIn} />
        <p className="sv-zone-note">{text('accountHint')}</p>
      </>
    );
  } else if (checking) {
    account = <p className="sv-zone-note">{text('connChecking')}</p>;
  }

  const showReadiness = status && (!session || (session.signedIn && !session.mustChangePassword));
  return (
    <Dialog
      open={open}
      onOpenChange={(next) => !next && onClose()}
      title={text('settingsTitle')}
      intro={text('settingsIntro')}
      width={480}
      className="sv-as-connection"
      footer={
        <>
          <Button loading={checking} onClick={onRecheck} data-testid="connection-recheck">
            {text('connRecheck')}
          </Button>
          <Button variant="primary" onClick={onClose}>
            {text('settingsClose')}
          </Button>
        </>
      }
    >
      <div data-pl-dialog data-testid="assistant-connection">
        <section className="sv-as-dialog-section">
          <h3>{text('accountTitle')}</h3>
          {error && <Alert type="error">{error}</Alert>}
          {success && <Alert type="success">{success}</Alert>}
          {account}
        </section>
        <section className="sv-as-dialog-section">
          <h3>{text('connTitle')}</h3>
          {checking && !status && <p className="sv-zone-note">{text('connChecking')}</p>}
          {status && (
            <table className="sv-as-status-table">
              <tbody>
                <tr>
                  <th scope="row">{text('connServer')}</th>
                  <td>
                    <code>{status.backendUrl}</code>
                  </td>
                </tr>
                <tr>
                  <th scope="row">{text('connReachable')}</th>
                  <td>
                    <Flag on={status.reachable} language={language} />
                  </td>
                </tr>
                <tr>
                  <th scope="row">{text('connSignedIn')}</th>
                  <td>
                    <Flag on={status.signedIn} language={language} />
                  </td>
                </tr>
                <tr>
                  <th scope="row">{text('connConfigured')}</th>
                  <td>
                    <Flag on={status.configured} language={language} />
                  </td>
                </tr>
              </tbody>
            </table>
          )}
          {showReadiness &&
            (status.signedIn && status.configured ? (
              <Alert type="success">{text('connReady')}</Alert>
            ) : (
              <Alert type="warning">{status.message}</Alert>
            ))}
        </section>
      </div>
    </Dialog>
  );
}
