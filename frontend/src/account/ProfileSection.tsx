// The account centre's Profile section: personal and vessel data, the account language,
// the password and signing out.
import { KeyRound, LogOut } from 'lucide-react';
import { useCallback, useEffect, useState, type ReactNode } from 'react';

import { accountApiCall, answerOfShape, failureText } from '../http/accountApi';
import { useLanguage } from '../i18n/LocaleProvider';
import { LANGUAGE_CHOICES, languageOf, setUiLanguage, type Language } from '../i18n/locale';
import { BUILT_IN_COUNTRIES } from '../session/catalog';
import { Field } from '../session/FormParts';
import { Alert } from '../ui/Alert';
import { Button } from '../ui/Button';
import { Field as KitField } from '../ui/Field';
import { Select } from '../ui/Select';
import { notify } from '../ui/notify';
import { useAccountCentre } from './accountCentreStore';
import { ACCOUNT_RULE, accountText, useAccountText } from './accountTexts';
import { Avatar, ErrorPanel, Placeholder } from './AccountParts';
import { PasswordForm } from './PasswordForm';
import {
  formChanged,
  formOf,
  isProfile,
  MAX_FIELD_LENGTH,
  profileUpdate,
  savedProfile,
  type Profile,
  type ProfileForm,
  type TextField,
} from './profile';

type Load = { kind: 'loading' } | { kind: 'failed'; error: unknown } | { kind: 'ready'; profile: Profile };

function countryName(code: unknown, language: Language, notChosen: string): string {
  if (typeof code !== 'string' || !code.trim()) return notChosen;
  const upper = code.trim().toUpperCase();
  const known = BUILT_IN_COUNTRIES.find((country) => country.code === upper);
  if (known) return known.name[language];
  try {
    return new Intl.DisplayNames([language], { type: 'region' }).of(upper) ?? upper;
  } catch {
    return upper;
  }
}

function Card({ title, children }: { title?: ReactNode; children: ReactNode }) {
  return (
    <section className="tw-rounded-lg tw-bg-sea-900 tw-p-4 tw-ring-1 tw-ring-sea-700">
      {title && <h3 className="tw-mb-3 tw-text-sm tw-font-semibold tw-text-sea-100">{title}</h3>}
      {children}
    </section>
  );
}

function ProfileFields({
  profile,
  onSaved,
}: {
  profile: Profile;
  onSaved: (profile: Profile, languageChanged: Language | null) => void;
}) {
  const text = useAccountText();
  const language = useLanguage(ACCOUNT_RULE);
  const [form, setForm] = useState<ProfileForm>(() => formOf(profile));
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  useEffect(() => setForm(formOf(profile)), [profile]);

  const field = (key: TextField, label: string, extra: Partial<Parameters<typeof Field>[0]> = {}) => (
    <Field
      label={label}
      value={form[key]}
      maxLength={MAX_FIELD_LENGTH}
      onChange={(event) => setForm({ ...form, [key]: event.target.value })}
      data-profile-field={key}
      {...extra}
    />
  );

  const save = async () => {
    const sent = profileUpdate(form);
    setSaving(true);
    setError(null);
    try {
      const answer = await accountApiCall('PUT', '/api/v1/me/profile', sent);
      const before = formOf(profile).locale;
      onSaved(savedProfile(profile, sent, answer), sent.locale !== before ? sent.locale : null);
      notify.success((l) => accountText(l, 'profileSaved'));
    } catch (failure) {
      const code = (failure as { code?: unknown } | null)?.code;
      setError(code === 'validation_failed' ? text('notDone') : failureText(failure, text('notDone')));
    } finally {
      setSaving(false);
    }
  };

  return (
    <div className="tw-flex tw-flex-col tw-gap-3" data-profile-form>
      {field('name', text('fullName'), { autoComplete: 'name' })}
      <Field
        label={text('email')}
        value={typeof profile.email === 'string' ? profile.email : ''}
        readOnly
        hint={text('emailHint')}
      />
      {field('phone', text('phone'), { type: 'tel', autoComplete: 'tel' })}
      <div className="tw-grid tw-grid-cols-2 tw-gap-3">
        {'country' in profile && (
          <Field
            label={text('country')}
            value={countryName(profile.country, language, text('notChosen'))}
            readOnly
          />
        )}
        <KitField label={text('language')}>
          {(control) => (
            <Select
              {...control}
              value={form.locale}
              onValueChange={(locale) => setForm({ ...form, locale })}
              options={LANGUAGE_CHOICES.map((choice) => ({
                value: languageOf(choice.tag),
                label: choice.name,
              }))}
              data-profile-field="locale"
            />
          )}
        </KitField>
      </div>
      <h4 className="tw-mt-2 tw-text-xs tw-font-semibold tw-uppercase tw-tracking-wide tw-text-sea-400">
        {text('vessel')}
      </h4>
      <div className="tw-grid tw-grid-cols-2 tw-gap-3">
        {field('vessel_name', text('vesselName'))}
        {field('vessel_reg_no', text('vesselRegNo'))}
      </div>
      {field('home_port', text('homePort'))}
      {error && (
        <Alert type="error" className="tw-mt-1">
          {error}
        </Alert>
      )}
      <div className="tw-flex tw-justify-end">
        <Button variant="primary" loading={saving} disabled={!formChanged(profile, form)} onClick={save}>
          {text('saveChanges')}
        </Button>
      </div>
    </div>
  );
}

export function ProfileSection({ onSignOut, signingOut }: { onSignOut: () => void; signingOut: boolean }) {
  const text = useAccountText();
  const [load, setLoad] = useState<Load>({ kind: 'loading' });
  const [passwordOpen, setPasswordOpen] = useState(false);

  const fetchProfile = useCallback(() => {
    setLoad({ kind: 'loading' });
    accountApiCall('GET', '/api/v1/me/profile')
      .then((answer) => answerOfShape(answer, isProfile))
      .then(
        (profile) => setLoad({ kind: 'ready', profile }),
        (error: unknown) => setLoad({ kind: 'failed', error }),
      );
  }, []);
  useEffect(fetchProfile, [fetchProfile]);

  if (load.kind === 'loading') {
    return (
      <div className="tw-flex tw-flex-col tw-gap-3" data-profile-loading>
        <Placeholder className="tw-h-20" />
        <Placeholder className="tw-h-64" />
      </div>
    );
  }
  if (load.kind === 'failed') return <ErrorPanel error={load.error} onRetry={fetchProfile} />;

  const { profile } = load;
  const email = typeof profile.email === 'string' ? profile.email : '';
  const shownName = typeof profile.name === 'string' && profile.name.trim() ? profile.name : email;
  return (
    <div className="tw-flex tw-flex-col tw-gap-4" data-profile-section>
      <Card>
        <div className="tw-flex tw-items-center tw-gap-3">
          <Avatar name={shownName} size={48} />
          <div className="tw-min-w-0">
            <div className="tw-truncate tw-text-base tw-font-semibold">{shownName}</div>
            <div className="tw-truncate tw-text-sm tw-text-sea-300">{email}</div>
          </div>
        </div>
      </Card>
      <Card title={text('profile')}>
        <ProfileFields
          profile={profile}
          onSaved={(next, language) => {
            setLoad({ kind: 'ready', profile: next });
            if (typeof next.name === 'string' && next.name.trim()) {
              useAccountCentre.setState({ savedName: next.name.trim() });
            }
            if (language) setUiLanguage(language, false);
          }}
        />
      </Card>
      <Card title={text('security')}>
        <div className="tw-flex tw-flex-wrap tw-items-center tw-gap-3">
          <p className="tw-flex-1 tw-text-sm tw-text-sea-300">{text('signOutHint')}</p>
          <Button onClick={() => setPasswordOpen(!passwordOpen)} aria-expanded={passwordOpen}>
            <KeyRound size={14} aria-hidden />
            {text('changePassword')}
          </Button>
          <Button variant="danger" onClick={onSignOut} disabled={signingOut}>
            <LogOut size={14} aria-hidden />
            {text('signOut')}
          </Button>
        </div>
        {passwordOpen && <PasswordForm onClose={() => setPasswordOpen(false)} />}
      </Card>
    </div>
  );
}
