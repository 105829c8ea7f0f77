import { useEffect, useState, type FormEvent } from 'react';

import { LANGUAGE_CHOICES, languageOf } from '../i18n/locale';
import { useLanguage, useUiTag } from '../i18n/LocaleProvider';
import { invoke } from '../native/bridge';
import { Alert } from '../ui/Alert';
import { Button } from '../ui/Button';
import { Field as KitField } from '../ui/Field';
import { Select } from '../ui/Select';
import { useCatalog } from './catalog';
import { openExternal, registerPageUrl } from './externalLinks';
import { Field, TermsBox } from './FormParts';
import {
  codeDigits,
  EMAIL_PATTERN,
  formError,
  MIN_PASSWORD,
  type ErrorField,
  type FormError,
} from './formError';
import type { SessionStatus } from './gateState';
import { SESSION_RULE, useSessionText } from './sessionTexts';
import { CURRENT_TERMS_VERSION, markTermsAccepted, termsAccepted } from './terms';

interface CodeInfo {
  expiresInSeconds: number;
  resendAfterSeconds: number;
}

type Step =
  | { kind: 'form' }
  | { kind: 'code'; sentAt: number; expiresIn: number; resendAfter: number }
  | { kind: 'soon' };

// Seconds until a new code may be asked for.
export function resendCountdown(sentAt: number, resendAfter: number, now: number): number {
  return Math.max(0, Math.ceil((sentAt + resendAfter * 1000 - now) / 1000));
}

export function Registration({
  initialEmail,
  onSession,
  onBack,
}: {
  initialEmail: string;
  onSession: (status: SessionStatus) => void;
  onBack: (email: string, error: string | null) => void;
}) {
  const text = useSessionText();
  const tag = useUiTag();
  const language = useLanguage(SESSION_RULE);
  const catalog = useCatalog(tag);
  const countries = catalog.status === 'ready' ? catalog.countries : [];
  const [step, setStep] = useState<Step>(
    catalog.status === 'ready' && !catalog.signupEnabled ? { kind: 'soon' } : { kind: 'form' },
  );
  const [email, setEmail] = useState(initialEmail);
  const [password, setPassword] = useState('');
  const [fullname, setFullname] = useState('');
  const [country, setCountry] = useState('');
  const [accountLanguage, setAccountLanguage] = useState<string>(language);
  const [agreed, setAgreed] = useState(termsAccepted);
  const [submitted, setSubmitted] = useState(false);
  const [serverErrors, setServerErrors] = useState<Partial<Record<ErrorField, string>>>({});
  const [error, setError] = useState<string | null>(null);
  const [success, setSuccess] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [code, setCode] = useState('');
  const [codeError, setCodeError] = useState<string | null>(null);
  const [now, setNow] = useState(() => Date.now());

  useEffect(() => {
    if (step.kind !== 'code') return;
    const timer = window.setInterval(() => setNow(Date.now()), 1000);
    return () => window.clearInterval(timer);
  }, [step.kind]);

  const local = {
    email: submitted && !EMAIL_PATTERN.test(email.trim()) ? text('emailInvalid') : null,
    password: submitted && [...password].length < MIN_PASSWORD ? text('passwordShort') : null,
    country: submitted && !country ? text('countryMissing') : null,
    terms: submitted && !agreed ? text('termsNeededRegister') : null,
  };
  const shown = (field: 'email' | 'password' | 'country' | 'terms') => serverErrors[field] ?? local[field];
  const edited = (field: ErrorField) =>
    setServerErrors((errors) => {
      const rest = { ...errors };
      delete rest[field];
      return rest;
    });

  const startCode = (info: CodeInfo) => {
    setStep({
      kind: 'code',
      sentAt: Date.now(),
      expiresIn: info.expiresInSeconds,
      resendAfter: info.resendAfterSeconds,
    });
    setNow(Date.now());
  };

  const send = async (event: FormEvent) => {
    event.preventDefault();
    setSubmitted(true);
    const valid =
      EMAIL_PATTERN.test(email.trim()) && [...password].length >= MIN_PASSWORD && country && agreed;
    if (!valid || busy) return;
    setError(null);
    setSuccess(null);
    setBusy(true);
    markTermsAccepted();
    try {
      const form = {
        email: email.trim(),
        password,
        fullname: fullname.trim() || null,
        country,
        accountLanguage,
        termsVersion: CURRENT_TERMS_VERSION,
      };
      startCode(await invoke<CodeInfo>('pelora_register', { form, language: tag }));
      setCode('');
      setCodeError(null);
    } catch (failure) {
      const record: FormError = formError(failure, text('tryLater'));
      if (record.code === 'signup_unavailable') setStep({ kind: 'soon' });
      else if (record.field && record.field !== 'code') setServerErrors({ [record.field]: record.message });
      else setError(record.message);
    } finally {
      setBusy(false);
    }
  };

  const verify = async (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    if (code.length < 6) {
      setCodeError(text('codeDigits'));
      return;
    }
    setError(null);
    setSuccess(null);
    setBusy(true);
    let verified = false;
    try {
      let status = await invoke<SessionStatus>('pelora_register_verify', {
        email: email.trim(),
        code,
        language: tag,
      });
      verified = true;
      if (catalog.status === 'ready' && catalog.legacy) {
        await invoke('pelora_logout').catch(() => undefined);
        status = await invoke<SessionStatus>('pelora_login', {
          login: email.trim(),
          password,
          language: tag,
        });
      }
      onSession(status);
    } catch (failure) {
      const record = formError(failure, text('tryLater'));
      if (verified || record.code === 'email_taken') onBack(email.trim(), record.message);
      else if (record.code === 'signup_unavailable') setStep({ kind: 'soon' });
      else {
        if (record.code === 'too_many_attempts') setCode('');
        if (record.field === 'code') setCodeError(record.message);
        else setError(record.message);
      }
    } finally {
      setBusy(false);
    }
  };

  const resend = async () => {
    setError(null);
    setSuccess(null);
    try {
      startCode(await invoke<CodeInfo>('pelora_register_resend', { email: email.trim(), language: tag }));
      setSuccess(text('resent'));
    } catch (failure) {
      const record = formError(failure, text('tryLater'));
      if (record.code === 'signup_unavailable') setStep({ kind: 'soon' });
      else setError(record.message);
    }
  };

  const messages = (
    <>
      {error && <Alert type="error">{error}</Alert>}
      {success && <Alert type="success">{success}</Alert>}
    </>
  );

  if (step.kind === 'soon') {
    return (
      <div className="sv-gate-form" data-register-step="soon">
        <h1 className="sv-gate-title">{text('soonTitle')}</h1>
        <p className="sv-gate-subtitle">{text('signupSoonLine')}</p>
        <Button variant="primary" size="lg" onClick={() => openExternal(registerPageUrl(language))}>
          {text('openWebsite')}
        </Button>
        <p className="sv-gate-foot">
          <button type="button" className="sv-link" onClick={() => onBack(email.trim(), null)}>
            {text('backToSignIn')}
          </button>
        </p>
      </div>
    );
  }

  if (step.kind === 'code') {
    const minutes = Math.max(1, Math.round(step.expiresIn / 60));
    const wait = resendCountdown(step.sentAt, step.resendAfter, now);
    return (
      <form
        className="sv-gate-form"
        onSubmit={(event) => void verify(event)}
        noValidate
        data-register-step="code"
      >
        <h1 className="sv-gate-title">{text('confirmTitle')}</h1>
        <p className="sv-gate-subtitle">
          {text('codeSentBefore')}
          <strong>{email.trim()}</strong>
          {text('codeSentMiddle')}
          {minutes}
          {text('codeSentAfter')}
        </p>
        {messages}
        <Field
          label={text('code')}
          name="code"
          inputMode="numeric"
          autoComplete="one-time-code"
          placeholder="······"
          className="sv-code-input"
          value={code}
          onChange={(event) => {
            setCode(codeDigits(event.target.value));
            setCodeError(null);
          }}
          error={codeError}
        />
        <Button type="submit" variant="primary" size="lg" loading={busy} data-submit>
          {text('confirmAndStart')}
        </Button>
        <p className="sv-gate-foot">
          {wait > 0 ? (
            <span>{text('resendIn').replace('{s}', String(wait))}</span>
          ) : (
            <button type="button" className="sv-link" onClick={() => void resend()}>
              {text('resend')}
            </button>
          )}
        </p>
        <p className="sv-gate-foot">
          {text('noEmail')}{' '}
          <button type="button" className="sv-link" onClick={() => setStep({ kind: 'form' })}>
            {text('changeEmail')}
          </button>
        </p>
      </form>
    );
  }

  return (
    <form
      className="sv-gate-form"
      onSubmit={(event) => void send(event)}
      noValidate
      data-register-step="form"
    >
      <h1 className="sv-gate-title">{text('registerTitle')}</h1>
      <p className="sv-gate-subtitle">{text('registerSubtitle')}</p>
      {messages}
      <Field
        label={text('email')}
        name="email"
        type="email"
        autoComplete="email"
        maxLength={254}
        value={email}
        onChange={(event) => {
          setEmail(event.target.value);
          edited('email');
        }}
        error={shown('email')}
      />
      <Field
        label={text('password')}
        name="password"
        type="password"
        autoComplete="new-password"
        maxLength={128}
        value={password}
        onChange={(event) => {
          setPassword(event.target.value);
          edited('password');
        }}
        error={shown('password')}
        hint={text('registerPasswordRule')}
      />
      <Field
        label={text('fullName')}
        extra={<span className="sv-field-aside">{text('optional')}</span>}
        name="fullname"
        autoComplete="name"
        maxLength={255}
        value={fullname}
        onChange={(event) => setFullname(event.target.value)}
      />
      <div className="sv-field-row">
        <KitField label={text('country')} error={shown('country')}>
          {(control) => (
            <Select
              {...control}
              name="country"
              value={country}
              placeholder={text('countryPlaceholder')}
              options={countries.map((entry) => ({ value: entry.code, label: entry.name[language] }))}
              onValueChange={(next) => {
                setCountry(next);
                edited('country');
              }}
              data-field="country"
            />
          )}
        </KitField>
        <KitField label={text('language')}>
          {(control) => (
            <Select
              {...control}
              name="accountLanguage"
              value={accountLanguage}
              options={LANGUAGE_CHOICES.map((choice) => ({
                value: languageOf(choice.tag),
                label: choice.name,
              }))}
              onValueChange={setAccountLanguage}
              data-field="accountLanguage"
            />
          )}
        </KitField>
      </div>
      <TermsBox
        checked={agreed}
        onChange={(checked) => {
          setAgreed(checked);
          edited('terms');
        }}
        error={shown('terms')}
      />
      <Button type="submit" variant="primary" size="lg" loading={busy} data-submit>
        {text('sendCode')}
      </Button>
      <p className="sv-gate-foot">
        {text('haveAccount')}{' '}
        <button type="button" className="sv-link" onClick={() => onBack(email.trim(), null)}>
          {text('signIn')}
        </button>
      </p>
    </form>
  );
}
