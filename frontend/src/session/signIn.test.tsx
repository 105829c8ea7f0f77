import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const calls: Array<[string, Record<string, unknown>]> = [];
const answers = new Map<string, (args: Record<string, unknown>) => Promise<unknown>>();

vi.mock('../native/bridge', async (original) => ({
  ...(await original<typeof import('../native/bridge')>()),
  invoke: (command: string, args: Record<string, unknown> = {}) => {
    calls.push([command, args]);
    const answer = answers.get(command);
    return answer ? answer(args) : Promise.reject('unexpected');
  },
}));

import { Root } from '../app/Root';
import { SIGNED_IN_EVENT, SIGNED_OUT_EVENT } from '../http/signedOut';
import { setUiLanguage } from '../i18n/locale';
import { countryList, BUILT_IN_COUNTRIES } from './catalog';
import { codeDigits, formError } from './formError';
import type { SessionStatus } from './gateState';
import { resendCountdown } from './Registration';
import { CURRENT_TERMS_VERSION, TERMS_STORAGE_KEY } from './terms';
import { SECTION_IDS, termsDocument } from './termsDocument';
import { chooseOption } from '../ui/testing/choose';

const captain = {
  id: 'u-1',
  username: 'captain',
  email: 'c@pelora.test',
  fullname: 'Nguyễn Văn An',
  role: 'user',
  language: 'vi',
};

function status(over: Partial<SessionStatus>): SessionStatus {
  return {
    signedIn: true,
    backendUrl: 'http://127.0.0.1:9',
    user: null,
    mustChangePassword: false,
    message: null,
    signedOutDevices: [],
    storedSignInUnread: false,
    ...over,
  };
}

const signedOut = () => Promise.resolve(status({ signedIn: false }));

beforeEach(() => {
  calls.length = 0;
  answers.clear();
  window.localStorage.clear();
  window.localStorage.setItem('umi_locale', 'en-US');
  window.history.replaceState(null, '', '/');
  answers.set('pelora_public_catalog', () =>
    Promise.resolve({ signupEnabled: true, countries: [{ code: 'vn' }], regions: null }),
  );
  answers.set('pelora_logout', () => Promise.resolve(null));
});
afterEach(() => cleanup());

function type(label: string, value: string) {
  fireEvent.change(screen.getByLabelText(label), { target: { value } });
}

describe('the session gate', () => {
  it('names the devices it signed out in the language of the moment, and again after a switch', async () => {
    answers.set('pelora_session', () =>
      Promise.resolve(status({ signedIn: false, signedOutDevices: ['Máy tính bảng'] })),
    );
    render(<Root />);
    await screen.findByText('To sign in here, Pelora signed out: Máy tính bảng.');
    act(() => setUiLanguage('vi-VN', false));
    await screen.findByText('Để đăng nhập máy này, Pelora đã đăng xuất: Máy tính bảng.');
    expect(screen.queryByText('To sign in here, Pelora signed out: Máy tính bảng.')).toBeNull();
  });

  it('shows field errors, then signs in with a temporary password and changes it without asking it again', async () => {
    answers.set('pelora_session', signedOut);
    let signedIn = 0;
    const onSignedIn = () => signedIn++;
    window.addEventListener(SIGNED_IN_EVENT, onSignedIn);
    render(<Root />);
    await screen.findByText('Sign in to your Pelora account to continue.');
    fireEvent.click(screen.getByRole('button', { name: 'Sign in' }));
    expect(screen.getByText('Enter your username or email', { selector: '[data-field-error]' })).toBeTruthy();
    expect(screen.getByText('You need to accept the Terms of Use to sign in')).toBeTruthy();
    expect(calls.some(([command]) => command === 'pelora_login')).toBe(false);

    answers.set('pelora_login', () =>
      Promise.resolve(status({ user: captain, mustChangePassword: true, message: 'Change it' })),
    );
    type('Username or email', ' deckhand ');
    type('Password', 'temporary-pass');
    fireEvent.click(screen.getByRole('checkbox'));
    fireEvent.click(screen.getByRole('button', { name: 'Sign in' }));
    await screen.findByText('Set a new password');
    expect(calls.find(([c]) => c === 'pelora_login')?.[1]).toEqual({
      login: ' deckhand ',
      password: 'temporary-pass',
      language: 'en-US',
    });
    expect(window.localStorage.getItem(TERMS_STORAGE_KEY)).toBe(CURRENT_TERMS_VERSION);
    expect(screen.queryByLabelText('Current password')).toBeNull();

    type('New password', 'short');
    type('Repeat the new password', 'other');
    fireEvent.click(screen.getByRole('button', { name: 'Save and continue' }));
    expect(screen.getByText('The two passwords do not match')).toBeTruthy();

    answers.set('pelora_change_password', () => Promise.resolve(status({ user: captain })));
    type('New password', 'my-own-pass');
    type('Repeat the new password', 'my-own-pass');
    fireEvent.click(screen.getByRole('button', { name: 'Save and continue' }));
    await screen.findByRole('navigation');
    expect(calls.find(([c]) => c === 'pelora_change_password')?.[1]).toMatchObject({
      currentPassword: 'temporary-pass',
      newPassword: 'my-own-pass',
    });
    expect(JSON.parse(window.localStorage.getItem('pelora.desktop.lastUser')!)).toMatchObject({ id: 'u-1' });
    // Only the ready session counts as signed in, once.
    expect(signedIn).toBe(1);

    act(() => void window.dispatchEvent(new Event(SIGNED_OUT_EVENT)));
    await screen.findByText('Sign in to your Pelora account to continue.');
    window.removeEventListener(SIGNED_IN_EVENT, onSignedIn);
  });

  it('shows the sign-in failure text, and the sign-in screen when the session call fails', async () => {
    answers.set('pelora_session', () => Promise.reject('no bridge'));
    answers.set('pelora_login', () => Promise.reject('Wrong username or password.'));
    window.localStorage.setItem(TERMS_STORAGE_KEY, '2025-01-01');
    render(<Root />);
    await screen.findByText('Sign in to your Pelora account to continue.');
    expect(screen.getByRole('checkbox').getAttribute('aria-checked')).toBe('false');
    window.localStorage.setItem(TERMS_STORAGE_KEY, CURRENT_TERMS_VERSION);
    type('Username or email', 'captain');
    type('Password', 'nope');
    fireEvent.click(screen.getByRole('checkbox'));
    fireEvent.click(screen.getByRole('button', { name: 'Sign in' }));
    expect(await screen.findByText('Wrong username or password.')).toBeTruthy();
  });

  it('restores a session without a user from the cached last user', async () => {
    window.localStorage.setItem('pelora.desktop.lastUser', JSON.stringify(captain));
    answers.set('pelora_session', () =>
      Promise.resolve(status({ message: 'Cannot reach the Pelora server.' })),
    );
    render(<Root />);
    await screen.findByRole('navigation');
    expect(screen.getByText('Nguyễn Văn An')).toBeTruthy();
  });

  it('registers with the e-mail code and signs in', async () => {
    answers.set('pelora_session', signedOut);
    render(<Root />);
    fireEvent.click(await screen.findByText('Create an account'));
    fireEvent.click(screen.getByRole('button', { name: 'Send the code' }));
    expect(screen.getByText('Enter a valid email address')).toBeTruthy();
    expect(screen.getByText('Choose your country')).toBeTruthy();

    answers.set('pelora_register', () => Promise.resolve({ expiresInSeconds: 600, resendAfterSeconds: 60 }));
    type('Email', ' mate@pelora.test ');
    type('Password', 'long-enough');
    chooseOption(screen.getByRole('combobox', { name: 'Country' }), 'Vietnam');
    fireEvent.click(screen.getByRole('checkbox'));
    fireEvent.click(screen.getByRole('button', { name: 'Send the code' }));
    await screen.findByText('Confirm your email');
    expect(calls.find(([c]) => c === 'pelora_register')?.[1]).toEqual({
      form: {
        email: 'mate@pelora.test',
        password: 'long-enough',
        fullname: null,
        country: 'VN',
        accountLanguage: 'en',
        termsVersion: CURRENT_TERMS_VERSION,
      },
      language: 'en-US',
    });
    expect(screen.getByText('New code in 60 s')).toBeTruthy();

    answers.set('pelora_register_verify', () =>
      Promise.reject({ code: 'invalid_code', message: 'That code is not right.', field: 'code' }),
    );
    type('Verification code', '12 34-5');
    fireEvent.click(screen.getByRole('button', { name: 'Confirm and start' }));
    expect(screen.getByText('The code has 6 digits', { selector: '[data-field-error]' })).toBeTruthy();
    type('Verification code', '1234567');
    expect((screen.getByLabelText('Verification code') as HTMLInputElement).value).toBe('123456');
    fireEvent.click(screen.getByRole('button', { name: 'Confirm and start' }));
    expect(await screen.findByText('That code is not right.')).toBeTruthy();

    answers.set('pelora_register_verify', () => Promise.resolve(status({ user: captain })));
    fireEvent.click(screen.getByRole('button', { name: 'Confirm and start' }));
    await screen.findByRole('navigation');
  });
});

describe('a stored sign-in the keyring could not give yet', () => {
  const KEYRING_LINE =
    'Your saved sign-in could not be read from the system keyring yet (it may be locked). Pelora keeps trying by itself.';
  const unread = () => status({ signedIn: false, storedSignInUnread: true });
  const asked = () => calls.filter(([command]) => command === 'pelora_session').length;
  const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
  // The answers to the session query, one per ask; the last one stays.
  const sessionAnswers = (...queue: Array<() => Promise<SessionStatus>>) =>
    answers.set('pelora_session', () => (queue.length > 1 ? queue.shift()! : queue[0])());

  beforeEach(() => vi.useFakeTimers({ shouldAdvanceTime: true }));
  afterEach(() => vi.useRealTimers());

  it('says so on the sign-in screen and asks again each minute until the stored sign-in comes back', async () => {
    sessionAnswers(
      () => Promise.resolve(unread()),
      () => Promise.reject('the bridge hiccupped'),
      () => Promise.resolve(unread()),
      () => Promise.resolve(status({ user: captain })),
    );
    render(<Root />);
    await screen.findByText(KEYRING_LINE);
    expect(screen.getByText('Sign in to your Pelora account to continue.')).toBeTruthy();
    await advance(59_000);
    expect(asked()).toBe(1);
    await advance(1_000);
    expect(asked()).toBe(2);
    // A failed ask is no answer: the line stays, and the next minute asks again.
    expect(screen.getByText(KEYRING_LINE)).toBeTruthy();
    await advance(60_000);
    expect(asked()).toBe(3);
    expect(screen.getByText(KEYRING_LINE)).toBeTruthy();
    await advance(60_000);
    expect(asked()).toBe(4);
    await screen.findByRole('navigation');
    expect(screen.queryByText(KEYRING_LINE)).toBeNull();
    await advance(600_000);
    expect(asked()).toBe(4);
  });

  it('asks no more once the keyring answers that nothing is stored', async () => {
    sessionAnswers(
      () => Promise.resolve(unread()),
      () => Promise.resolve(status({ signedIn: false })),
    );
    render(<Root />);
    await screen.findByText(KEYRING_LINE);
    await advance(60_000);
    await waitFor(() => expect(screen.queryByText(KEYRING_LINE)).toBeNull());
    expect(screen.getByText('Sign in to your Pelora account to continue.')).toBeTruthy();
    await advance(600_000);
    expect(asked()).toBe(2);
  });

  it('asks no more after a sign-in by hand, and drops an answer that was on its way', async () => {
    let late: (status: SessionStatus) => void = () => {};
    sessionAnswers(
      () => Promise.resolve(unread()),
      () => new Promise<SessionStatus>((resolve) => (late = resolve)),
    );
    answers.set('pelora_login', () => Promise.resolve(status({ user: captain })));
    render(<Root />);
    await screen.findByText(KEYRING_LINE);
    await advance(60_000);
    expect(asked()).toBe(2);
    type('Username or email', 'captain');
    type('Password', 'sea-breeze-42');
    fireEvent.click(screen.getByRole('checkbox'));
    fireEvent.click(screen.getByRole('button', { name: 'Sign in' }));
    await screen.findByRole('navigation');
    // The ask sent before the sign-in answers that nobody is signed in.
    act(() => late(unread()));
    await advance(600_000);
    expect(screen.getByRole('navigation')).toBeTruthy();
    expect(screen.queryByText(KEYRING_LINE)).toBeNull();
    expect(asked()).toBe(2);
  });
});

describe('sign-in helpers', () => {
  it('reads failures as form errors', () => {
    expect(formError({ code: 'email_taken', message: 'Taken', field: 'email' }, 'f')).toEqual({
      code: 'email_taken',
      message: 'Taken',
      field: 'email',
    });
    expect(formError({ code: '', field: 'phone' }, 'f')).toEqual({
      code: 'error',
      message: 'f',
      field: null,
    });
    expect(formError('Offline', 'f')).toEqual({ code: 'error', message: 'Offline', field: null });
    expect(formError(new Error(''), 'f').message).toBe('f');
  });

  it('keeps six digits of a typed code and counts the resend wait', () => {
    expect(codeDigits('12-34 56')).toBe('123456');
    expect(codeDigits('1234567')).toBe('123456');
    expect(resendCountdown(1000, 60, 1000)).toBe(60);
    expect(resendCountdown(1000, 60, 60_500)).toBe(1);
    expect(resendCountdown(1000, 60, 90_000)).toBe(0);
  });

  it('builds the country list', () => {
    const list = countryList([
      { code: ' th ', name: { en: 'Siam' } },
      { code: 'TH' },
      { code: 'XYZ' },
      'VN',
      { code: 'zz', name: { en: 'Zed' } },
    ]);
    expect(list.map((c) => [c.code, c.name.en, c.name.vi])).toEqual([
      ['TH', 'Siam', 'Thái Lan'],
      ['ZZ', 'Zed', 'Zed'],
    ]);
    expect(countryList(null)).toBe(BUILT_IN_COUNTRIES);
    expect(BUILT_IN_COUNTRIES).toHaveLength(10);
  });

  it('has every terms section in every language, and the Thai notice over the English text', () => {
    for (const language of ['vi', 'en', 'th', 'zh-CN', 'zh-TW'] as const) {
      const doc = termsDocument(language);
      expect(doc.sections.map((s) => s.id)).toEqual([...SECTION_IDS]);
      expect(doc.sections.every((s) => s.heading && s.body.length > 0)).toBe(true);
    }
    expect(termsDocument('th').title).toBe('Pelora Terms of Use');
    expect(termsDocument('th').notice).toMatch(/^ข้อกำหนด/);
    expect(termsDocument('en').notice).toBeUndefined();
  });
});

describe('the terms page', () => {
  it('offers the way back to sign-in only when nobody is signed in', async () => {
    window.history.replaceState(null, '', '/terms');
    answers.set('pelora_session', signedOut);
    render(<Root />);
    await waitFor(() => expect(screen.getByText('Back to sign in')).toBeTruthy());
    expect(screen.getByText('Pelora Terms of Use')).toBeTruthy();
    cleanup();
    answers.set('pelora_session', () => Promise.resolve(status({ user: captain })));
    render(<Root />);
    await screen.findByText('Pelora Terms of Use');
    await waitFor(() => expect(screen.queryByText('Back to sign in')).toBeNull());
  });
});
