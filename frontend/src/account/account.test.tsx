import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

type Call = { command: string; args: Record<string, unknown> };
// What `pelora_api` answers; `body` says how the native read the backend's body.
type Reply = { status: number; json: unknown; body?: 'json' | 'empty' | 'unreadable' };
const calls: Call[] = [];
let api: (method: string, path: string, body: unknown) => Promise<Reply>;
let changePassword: (args: Record<string, unknown>) => Promise<unknown>;

vi.mock('../native/bridge', async (original) => ({
  ...(await original<typeof import('../native/bridge')>()),
  invoke: (command: string, args: Record<string, unknown> = {}) => {
    calls.push({ command, args });
    if (command === 'pelora_api') return api(args.method as string, args.path as string, args.body);
    if (command === 'pelora_change_password') return changePassword(args);
    return Promise.reject('unexpected');
  },
}));

import { AnnouncementsBanner } from '../announcements/AnnouncementsBanner';
import { LocaleProvider, useUiTag } from '../i18n/LocaleProvider';
import type { DisplayUser } from '../session/gateState';
import { notify } from '../ui/notify';
import { Toaster } from '../ui/Toaster';
import { AccountMenu, detailLine } from './AccountMenu';
import { forgetAccountCentre, openAccountCentre, useAccountCentre } from './accountCentreStore';
import { orderSessions, relativeTime } from './devices';
import { chooseOption } from '../ui/testing/choose';
import { initialsOf } from './profile';

const user: DisplayUser = {
  id: 'u-1001',
  username: 'captain',
  fullname: 'Nguyễn Văn An',
  full_name: 'Nguyễn Văn An',
  name: 'Nguyễn Văn An',
  email: 'captain@pelora.test',
  role: 'user',
  language: 'vi',
};

const profile = {
  id: 'u-1001',
  name: 'Nguyễn Văn An',
  email: 'captain@pelora.test',
  phone: '+84 912 345 678',
  country: 'VN',
  locale: 'vi',
  vessel_name: 'Hải Âu 27',
  vessel_reg_no: 'KG-90127-TS',
  home_port: 'Rạch Giá',
  marketing_opt_in: true,
};

const ok = (json: unknown) => Promise.resolve({ status: 200, json });

function Tag() {
  return <output data-testid="tag">{useUiTag()}</output>;
}

function renderCentre(section: 'profile' | 'devices') {
  const signOut = vi.fn(() => Promise.resolve());
  render(
    <LocaleProvider>
      <AccountMenu user={user} onSignOut={signOut} />
      <Tag />
      <Toaster />
    </LocaleProvider>,
  );
  act(() => openAccountCentre(section));
  return signOut;
}

function field(name: string) {
  return document.querySelector(`[data-profile-field="${name}"]`) as HTMLInputElement;
}

beforeEach(() => {
  calls.length = 0;
  window.localStorage.clear();
  window.localStorage.setItem('umi_locale', 'en-US');
  api = () => Promise.reject('unexpected');
  changePassword = () => Promise.resolve(null);
});
afterEach(() => {
  act(() => forgetAccountCentre());
  // Toasts outlive the tree: one test's must not answer for the next.
  act(() => notify.destroy());
  cleanup();
  vi.unstubAllGlobals();
});

describe('account pieces', () => {
  it.each([
    ['Nguyễn Văn An', 'NA'],
    ['captain', 'CA'],
    ['  ', ''],
    ['Ánh', 'ÁN'],
  ])('initials of %j', (name, initials) => expect(initialsOf(name)).toBe(initials));

  it('detail line: user name and e-mail that differ from the display name', () => {
    expect(detailLine(user)).toBe('captain · captain@pelora.test');
    expect(detailLine({ ...user, fullname: 'captain' })).toBe('captain@pelora.test');
  });

  const now = Date.parse('2026-12-13T08:00:00Z');
  it.each<[number | null, string, string]>([
    [30, 'en', 'just now'],
    [5 * 60, 'en', '5 min ago'],
    [90 * 60, 'en', '2 h ago'],
    [36 * 3600, 'en', '2 days ago'],
    [30 * 86400, 'vi', '30 ngày trước'],
    [45 * 86400, 'vi', '29/10/2026'],
    [null, 'en', '–'],
  ])('relative time of %s s ago in %s', (age, language, text) => {
    const at = age === null ? null : new Date(now - age * 1000).toISOString();
    expect(relativeTime(at, now, language as 'en' | 'vi')).toBe(text);
  });

  it('orders the current session first, then the newest', () => {
    const order = orderSessions([
      { id: 'old', last_used_at: '2026-01-01T00:00:00Z' },
      { id: 'none' },
      { id: 'mine', current: true, last_used_at: '2025-01-01T00:00:00Z' },
      { id: 'new', last_used_at: '2026-12-01T00:00:00Z' },
    ]).map((s) => s.id);
    expect(order).toEqual(['mine', 'new', 'old', 'none']);
  });
});

describe('the profile section', () => {
  it('saves only a real change, sends emptied fields as null, and switches the page language without reload', async () => {
    const sent: unknown[] = [];
    api = (method, path, body) => {
      if (method === 'GET' && path === '/api/v1/me/profile') return ok({ result: profile });
      sent.push(body);
      return ok({ result: { ...profile, ...(body as object), phone: null, locale: 'en' } });
    };
    renderCentre('profile');
    await screen.findByDisplayValue('Hải Âu 27');
    expect(screen.getByDisplayValue('Vietnam')).toBeTruthy();
    const save = screen.getByRole('button', { name: 'Save changes' });
    expect(save).toHaveProperty('disabled', true);

    fireEvent.change(field('home_port'), { target: { value: 'Phú Quốc' } });
    expect(save).toHaveProperty('disabled', false);
    fireEvent.change(field('home_port'), { target: { value: 'Rạch Giá' } });
    expect(save).toHaveProperty('disabled', true);

    fireEvent.change(field('phone'), { target: { value: '   ' } });
    fireEvent.change(field('name'), { target: { value: ' Nguyễn Văn Bình ' } });
    chooseOption(field('locale'), /English/);
    fireEvent.click(save);
    await screen.findByText('Profile saved');
    expect(sent).toEqual([
      {
        name: 'Nguyễn Văn Bình',
        phone: null,
        vessel_name: 'Hải Âu 27',
        vessel_reg_no: 'KG-90127-TS',
        home_port: 'Rạch Giá',
        locale: 'en',
      },
    ]);
    expect(calls.find((c) => c.args.method === 'PUT')?.args.language).toBe('en');
    expect(screen.getByTestId('tag').textContent).toBe('en-US');
    // The app bar shows the saved name at once.
    expect(document.querySelector('[data-account-menu]')?.getAttribute('aria-label')).toBe(
      'Account: Nguyễn Văn Bình',
    );
    expect(window.localStorage.getItem('umi_locale')).toBe('en-US');
    await waitFor(() =>
      expect(screen.getByRole('button', { name: 'Save changes' })).toHaveProperty('disabled', true),
    );
  });

  it('shows a validation failure in plain words, and other failures with their text', async () => {
    let failure = {
      status: 400,
      json: { errorCode: 'validation_failed', message: 'Some fields are not valid.' },
    };
    api = (method) => (method === 'GET' ? ok({ result: profile }) : Promise.resolve(failure));
    renderCentre('profile');
    await screen.findByDisplayValue('Hải Âu 27');
    fireEvent.change(field('vessel_name'), { target: { value: 'Hải Âu 28' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save changes' }));
    expect(await screen.findByText('That did not work. Try again later.')).toBeTruthy();
    failure = { status: 409, json: { errorCode: 'conflict', message: 'Changed elsewhere.' } };
    fireEvent.click(screen.getByRole('button', { name: 'Save changes' }));
    expect(await screen.findByText('Changed elsewhere.')).toBeTruthy();
  });

  it('shows the offline text with a retry that loads again', async () => {
    api = () => Promise.resolve({ status: 503, json: { errorCode: 'unreachable', message: 'no route' } });
    renderCentre('profile');
    expect(
      await screen.findByText('Cannot reach the Pelora server. Check the network and try again.'),
    ).toBeTruthy();
    api = () => ok({ result: { ...profile, country: undefined } });
    fireEvent.click(screen.getByRole('button', { name: 'Retry' }));
    await screen.findByDisplayValue('Hải Âu 27');
  });

  it('checks the new password before sending it, then changes it', async () => {
    api = () => ok({ result: profile });
    renderCentre('profile');
    await screen.findByDisplayValue('Hải Âu 27');
    fireEvent.click(screen.getByRole('button', { name: 'Change password' }));
    const form = document.querySelector('[data-password-form]') as HTMLElement;
    const submit = within(form).getByRole('button', { name: 'Change password' });
    expect(submit).toHaveProperty('disabled', true);
    const type = (label: string, value: string) =>
      fireEvent.change(within(form).getByLabelText(label), { target: { value } });
    type('Current password', 'sea-breeze-42');
    type('New password', 'short');
    type('Repeat the new password', 'shor');
    expect(within(form).getByText('The two new passwords do not match.')).toBeTruthy();
    type('Repeat the new password', 'short');
    fireEvent.click(submit);
    expect(within(form).getByText('The new password needs at least 8 characters.')).toBeTruthy();
    type('New password', 'long-enough-1');
    type('Repeat the new password', 'long-enough-2');
    fireEvent.click(submit);
    expect(within(form).getAllByText('The two new passwords do not match.').length).toBeGreaterThan(0);
    expect(calls.some((c) => c.command === 'pelora_change_password')).toBe(false);

    changePassword = () => Promise.reject('Mật khẩu hiện tại không đúng');
    type('Repeat the new password', 'long-enough-1');
    fireEvent.click(submit);
    expect(await within(form).findByText('Mật khẩu hiện tại không đúng')).toBeTruthy();
    changePassword = () => Promise.resolve(null);
    fireEvent.click(submit);
    await screen.findByText('Password changed');
    expect(document.querySelector('[data-password-form]')).toBeNull();
    expect(calls.filter((c) => c.command === 'pelora_change_password').at(-1)?.args).toEqual({
      currentPassword: 'sea-breeze-42',
      newPassword: 'long-enough-1',
      language: 'en',
    });
  });
});

describe('the devices section', () => {
  const ago = (minutes: number) => new Date(Date.now() - minutes * 60000).toISOString();

  it('lists this computer first, signs another device out after confirmation, and keeps a row that fails', async () => {
    const deleted: string[] = [];
    let deleteAnswer = { status: 200, json: { result: { ok: true } } };
    api = (method, path) => {
      if (method === 'GET')
        return ok({
          result: {
            items: [
              { id: 'p/1', device_name: 'Galaxy A54', device_os: 'Android 14', last_used_at: ago(90) },
              {
                id: 's-2',
                device_name: 'Wheelhouse PC',
                device_os: 'Debian 12',
                last_used_at: ago(0),
                current: true,
              },
              { id: 's-3', device_name: '', device_os: 'macOS 15', last_used_at: ago(3 * 1440) },
            ],
          },
        });
      deleted.push(path);
      return Promise.resolve(deleteAnswer);
    };
    renderCentre('devices');
    await screen.findByText('Galaxy A54');
    const rows = [...document.querySelectorAll('[data-device]')].map((row) => row.textContent);
    expect(rows[0]).toContain('Wheelhouse PCThis device');
    expect(rows[1]).toContain('Android 14 · Active 2 h ago');
    expect(rows[2]).toContain('Unnamed device');
    expect(rows[2]).toContain('macOS 15 · Active 3 days ago');
    expect(screen.getAllByRole('button', { name: 'Sign out' })).toHaveLength(2);
    expect(screen.queryByText('No other devices.')).toBeNull();

    const row = (id: string) => document.querySelector(`[data-device="${id}"]`) as HTMLElement;
    fireEvent.click(within(row('p/1')).getByRole('button', { name: 'Sign out' }));
    const confirm = await screen.findByRole('alertdialog', { name: 'Sign out Galaxy A54?' });
    expect(within(confirm).getByText('That device will have to sign in again to use Pelora.')).toBeTruthy();
    fireEvent.click(within(confirm).getByRole('button', { name: 'Sign out' }));
    await screen.findByText('Galaxy A54 signed out');
    expect(deleted).toEqual(['/api/v1/me/sessions/p%2F1']);
    expect(row('p/1')).toBeNull();

    deleteAnswer = { status: 404, json: { errorCode: 'not_found', message: 'No such session.' } } as never;
    fireEvent.click(within(row('s-3')).getByRole('button', { name: 'Sign out' }));
    fireEvent.click(
      within(await screen.findByRole('alertdialog', { name: 'Sign out Unnamed device?' })).getByRole(
        'button',
        {
          name: 'Sign out',
        },
      ),
    );
    await screen.findByText('No such session.');
    expect(row('s-3')).toBeTruthy();
  });

  it('with only this computer: no sign-out button and the note that there are no others', async () => {
    api = () =>
      ok({ result: [{ id: 's-2', device_name: 'Wheelhouse PC', current: true, last_used_at: ago(0) }] });
    renderCentre('devices');
    await screen.findByText('No other devices.');
    expect(screen.queryByRole('button', { name: 'Sign out' })).toBeNull();
  });

  it('ends the session on the page when the backend says so', async () => {
    const signedOut = vi.fn();
    window.addEventListener('pelora:signed-out', signedOut);
    api = () => Promise.resolve({ status: 401, json: { errorCode: 'signed_out', message: 'Signed out' } });
    renderCentre('devices');
    await screen.findByText('Signed out');
    expect(signedOut).toHaveBeenCalledTimes(1);
    window.removeEventListener('pelora:signed-out', signedOut);
  });
});

// Answers that came back where the backend's was due: a harbour network's sign-in page, a
// redirect that turned the request away, a body the link dropped after its head, an empty
// body, JSON of another kind or no object at all. Each is given as `pelora_api` hands it
// to the page (the empty one as an older native does, without `body`) and as the page's
// own fetch of the announcements reads it; `says` is what an action failing on it says,
// `panel` what a load failing on it says.
interface Answer {
  name: string;
  reply: Reply;
  response: { status: number; body: string };
  says: string;
  panel: string;
}

const UNREADABLE = 'The answer could not be read';
const UNREACHABLE = 'Cannot reach the Pelora server. Check the network (Internet/VSAT) and try again.';
const OFFLINE = 'Cannot reach the Pelora server. Check the network and try again.';

const unread = (name: string, reply: Reply, body: string): Answer => ({
  name,
  reply,
  response: { status: 200, body },
  says: UNREADABLE,
  panel: UNREADABLE,
});
// The native follows no redirect; the web view's fetch hands on one without a Location.
const redirect = (status: number): Answer => ({
  name: `a ${status} with an empty body`,
  reply: { status, json: null, body: 'empty' },
  response: { status, body: '' },
  says: UNREACHABLE,
  panel: OFFLINE,
});

const ANSWERS: Answer[] = [
  unread(
    'a sign-in page',
    { status: 200, json: null, body: 'unreadable' },
    '<!doctype html><title>Harbour Wi-Fi</title><form action="/login"></form>',
  ),
  ...[302, 303, 307].map(redirect),
  unread('an empty body', { status: 200, json: null }, ''),
  unread(
    'a body cut after its head',
    { status: 200, json: null, body: 'unreadable' },
    '{"result":[{"id":"ice","title_vi":"Bă',
  ),
  unread('JSON of another kind', { status: 200, json: { ok: true }, body: 'json' }, '{"ok":true}'),
  unread('an empty object', { status: 200, json: {}, body: 'json' }, '{}'),
  unread(
    'a message alone',
    { status: 200, json: { message: 'Profile updated' }, body: 'json' },
    '{"message":"Profile updated"}',
  ),
  unread('true', { status: 200, json: true, body: 'json' }, 'true'),
  unread('a JSON text', { status: 200, json: 'saved', body: 'json' }, '"saved"'),
];

// The answers of that table that are the backend's: nothing, or JSON of any shape.
const NOTHING_OR_ANY_JSON = [
  'an empty body',
  'JSON of another kind',
  'an empty object',
  'a message alone',
  'true',
  'a JSON text',
];

const sessionsAnswer = ok({
  result: {
    items: [
      { id: 's-2', device_name: 'Wheelhouse PC', current: true, last_used_at: new Date().toISOString() },
      {
        id: 's-7',
        device_name: 'Galaxy A54',
        device_os: 'Android 14',
        last_used_at: new Date().toISOString(),
      },
    ],
  },
});

function deviceRow(id: string) {
  return document.querySelector(`[data-device="${id}"]`) as HTMLElement | null;
}

// Each caller meets each of those answers where the backend's was due. One it can take
// as done (`done`: an action that reads nothing of the answer, or only a profile in it)
// is done; any other is a failure shown where its failures are shown, replacing nothing
// shown or kept.
const CALLERS: Array<{
  name: string;
  done: string[];
  meet: (answer: Answer, done: boolean) => Promise<void>;
}> = [
  {
    name: 'the profile read',
    done: [],
    meet: async (answer) => {
      api = () => Promise.resolve(answer.reply);
      renderCentre('profile');
      const failure = await screen.findByRole('alert');
      expect(failure.textContent).toContain(answer.panel);
      expect(document.querySelector('[data-profile-form]')).toBeNull();
      // Once the backend answers again, Retry asks it.
      api = () => ok({ result: profile });
      fireEvent.click(within(failure).getByRole('button', { name: 'Retry' }));
      await screen.findByDisplayValue('Hải Âu 27');
    },
  },
  {
    // A save answered by nothing, or by JSON that is no object, is done with nothing to
    // merge; any object is merged, members of a profile or not.
    name: 'the profile save',
    done: NOTHING_OR_ANY_JSON,
    meet: async (answer, done) => {
      api = (method) => (method === 'GET' ? ok({ result: profile }) : Promise.resolve(answer.reply));
      renderCentre('profile');
      await screen.findByDisplayValue('Hải Âu 27');
      fireEvent.change(field('name'), { target: { value: 'Nguyễn Văn Bình' } });
      chooseOption(field('locale'), /Tiếng Việt/);
      const form = document.querySelector('[data-profile-form]') as HTMLElement;
      fireEvent.click(within(form).getByRole('button', { name: 'Save changes' }));
      if (done) {
        await screen.findByText('Profile saved');
        expect(within(form).queryByRole('alert')).toBeNull();
        expect(document.querySelector('[data-account-menu]')?.getAttribute('aria-label')).toBe(
          'Account: Nguyễn Văn Bình',
        );
        // The form is the saved profile now: nothing is left to save.
        await waitFor(() =>
          expect(within(form).getByRole('button', { name: 'Save changes' })).toHaveProperty('disabled', true),
        );
        return;
      }
      expect((await within(form).findByRole('alert')).textContent).toBe(answer.says);
      expect(screen.queryByText('Profile saved')).toBeNull();
      expect(field('name').value).toBe('Nguyễn Văn Bình');
      expect(within(form).getByRole('button', { name: 'Save changes' })).toHaveProperty('disabled', false);
      expect(screen.getByTestId('tag').textContent).toBe('en-US');
      expect(window.localStorage.getItem('umi_locale')).toBe('en-US');
      expect(document.querySelector('[data-account-menu]')?.getAttribute('aria-label')).toBe(
        'Account: Nguyễn Văn An',
      );
    },
  },
  {
    name: 'the devices list shown again',
    done: [],
    meet: async (answer) => {
      api = (_method, path) => (path === '/api/v1/me/sessions' ? sessionsAnswer : ok({ result: profile }));
      renderCentre('devices');
      await screen.findByText('Galaxy A54');
      api = (_method, path) =>
        path === '/api/v1/me/sessions' ? Promise.resolve(answer.reply) : ok({ result: profile });
      act(() => useAccountCentre.setState({ section: 'profile' }));
      act(() => useAccountCentre.setState({ section: 'devices' }));
      const note = await screen.findByRole('alert');
      expect(note.textContent).toContain(answer.panel);
      expect(note.textContent).toContain('The list below is the one last loaded.');
      expect(deviceRow('s-7')).toBeTruthy();
      expect(screen.queryByText('No other devices.')).toBeNull();
    },
  },
  {
    // Signing a device out reads nothing of the answer: empty or any JSON is done.
    name: 'a device signed out',
    done: NOTHING_OR_ANY_JSON,
    meet: async (answer, done) => {
      api = (method) => (method === 'DELETE' ? Promise.resolve(answer.reply) : sessionsAnswer);
      renderCentre('devices');
      await screen.findByText('Galaxy A54');
      fireEvent.click(within(deviceRow('s-7')!).getByRole('button', { name: 'Sign out' }));
      const confirm = await screen.findByRole('alertdialog', { name: 'Sign out Galaxy A54?' });
      fireEvent.click(within(confirm).getByRole('button', { name: 'Sign out' }));
      if (done) {
        await screen.findByText('Galaxy A54 signed out');
        expect(deviceRow('s-7')).toBeNull();
        return;
      }
      await screen.findByText(answer.says);
      expect(screen.queryByText('Galaxy A54 signed out')).toBeNull();
      expect(deviceRow('s-7')).toBeTruthy();
      expect(useAccountCentre.getState().devices?.map((session) => session.id)).toEqual(['s-2', 's-7']);
    },
  },
  {
    name: 'the announcements fetched again',
    done: [],
    meet: async (answer) => {
      let response = {
        status: 200,
        body: JSON.stringify({ result: [{ id: 'storm', level: 'warning', title_vi: 'Bão số 3' }] }),
      };
      const fetched = vi.fn(() => Promise.resolve(new Response(response.body, { status: response.status })));
      vi.stubGlobal('fetch', fetched);
      render(
        <LocaleProvider>
          <AnnouncementsBanner />
        </LocaleProvider>,
      );
      await screen.findByText('Bão số 3');
      response = answer.response;
      await act(async () => {
        window.dispatchEvent(new Event('online'));
        await new Promise((resolve) => setTimeout(resolve, 0));
      });
      expect(fetched).toHaveBeenCalledTimes(2);
      expect(screen.getByText('Bão số 3')).toBeTruthy();
    },
  },
];

describe('answers where the backend’s was due', () => {
  const cells = CALLERS.flatMap((caller) =>
    ANSWERS.map((answer) => {
      const done = caller.done.includes(answer.name);
      const outcome = done ? 'is done' : 'fails and keeps what it showed';
      return [caller.name, answer.name, outcome, caller, answer, done] as const;
    }),
  );
  it.each(cells)('%s, answered by %s, %s', async (_c, _a, _o, caller, answer, done) => {
    await caller.meet(answer, done);
  });
});
