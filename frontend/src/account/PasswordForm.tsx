// The password change inside the Security card.
import { useState, type FormEvent } from 'react';

import { failureText } from '../http/accountApi';
import { useLanguage } from '../i18n/LocaleProvider';
import { invoke } from '../native/bridge';
import { Field } from '../session/FormParts';
import { MIN_PASSWORD } from '../session/formError';
import { Alert } from '../ui/Alert';
import { Button } from '../ui/Button';
import { notify } from '../ui/notify';
import { ACCOUNT_RULE, accountText, useAccountText } from './accountTexts';

export function PasswordForm({ onClose }: { onClose: () => void }) {
  const text = useAccountText();
  const language = useLanguage(ACCOUNT_RULE);
  const [current, setCurrent] = useState('');
  const [next, setNext] = useState('');
  const [repeat, setRepeat] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const repeatDiffers = repeat !== '' && repeat !== next;

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if ([...next].length < MIN_PASSWORD) return setError(text('passwordTooShort'));
    if (next !== repeat) return setError(text('passwordsDiffer'));
    setError(null);
    setBusy(true);
    try {
      await invoke('pelora_change_password', { currentPassword: current, newPassword: next, language });
      notify.success((l) => accountText(l, 'passwordChanged'));
      onClose();
    } catch (failure) {
      setError(failureText(failure, text('notDone')));
    } finally {
      setBusy(false);
    }
  };

  return (
    <form className="tw-mt-4 tw-flex tw-flex-col tw-gap-3" onSubmit={submit} data-password-form noValidate>
      <Field
        label={text('currentPassword')}
        type="password"
        autoComplete="current-password"
        value={current}
        onChange={(e) => setCurrent(e.target.value)}
      />
      <Field
        label={text('newPassword')}
        type="password"
        autoComplete="new-password"
        value={next}
        onChange={(e) => setNext(e.target.value)}
      />
      <Field
        label={text('repeatPassword')}
        type="password"
        autoComplete="new-password"
        value={repeat}
        onChange={(e) => setRepeat(e.target.value)}
        error={repeatDiffers ? text('passwordsDiffer') : null}
      />
      {error && <Alert type="error">{error}</Alert>}
      <div className="tw-flex tw-justify-end tw-gap-2">
        <Button onClick={onClose}>{text('cancel')}</Button>
        <Button type="submit" variant="primary" loading={busy} disabled={!current || !next || !repeat}>
          {text('changePassword')}
        </Button>
      </div>
    </form>
  );
}
