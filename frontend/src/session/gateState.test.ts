import { describe, expect, it } from 'vitest';

import {
  displayUser,
  gateStep,
  INITIAL_GATE_STATE,
  rechecksStoredSignIn,
  validCachedUser,
  type GateState,
  type SessionStatus,
} from './gateState';

const captain = {
  id: 'u-1',
  username: 'captain',
  email: 'c@pelora.test',
  fullname: ' Nguyễn Văn An ',
  role: 'user',
  language: 'vi',
};

function status(over: Partial<SessionStatus>): SessionStatus {
  return {
    signedIn: true,
    backendUrl: 'http://127.0.0.1:1',
    user: null,
    mustChangePassword: false,
    message: null,
    signedOutDevices: [],
    storedSignInUnread: false,
    ...over,
  };
}

const ready: GateState = { kind: 'ready', user: displayUser(captain, 'vi-VN') };
const unread: GateState = { kind: 'signed-out', notice: null, storedSignInUnread: true };

describe('gateStep', () => {
  const cases: Array<{
    name: string;
    from: GateState;
    event: Parameters<typeof gateStep>[1];
    cached?: Record<string, unknown> | null;
    kind: GateState['kind'];
    user?: string;
    notice?: string | null;
    notices?: Array<[string, number]>;
    cache?: boolean;
    // The gate asks for the session again a minute later.
    recheck?: boolean;
  }> = [
    {
      name: 'signed out status',
      from: INITIAL_GATE_STATE,
      event: { type: 'status', status: status({ signedIn: false, message: 'Sign in…' }) },
      kind: 'signed-out',
      notice: null,
      notices: [],
      recheck: false,
    },
    {
      name: 'signed out only because the keyring could not be read',
      from: INITIAL_GATE_STATE,
      event: { type: 'status', status: status({ signedIn: false, storedSignInUnread: true }) },
      kind: 'signed-out',
      notice: null,
      notices: [],
      recheck: true,
    },
    {
      name: 'the keyring read, nothing stored',
      from: unread,
      event: { type: 'status', status: status({ signedIn: false }) },
      kind: 'signed-out',
      recheck: false,
    },
    {
      name: 'the keyring read, the stored sign-in back',
      from: unread,
      event: { type: 'status', status: status({ user: captain }) },
      kind: 'ready',
      user: 'Nguyễn Văn An',
      recheck: false,
    },
    {
      name: 'failing session call',
      from: unread,
      event: { type: 'session-failed' },
      kind: 'signed-out',
      notice: null,
      recheck: false,
    },
    {
      name: 'temporary password',
      from: INITIAL_GATE_STATE,
      event: {
        type: 'status',
        status: status({ user: captain, mustChangePassword: true, message: 'Change it' }),
      },
      kind: 'change-password',
      notice: 'Change it',
      cache: false,
    },
    {
      name: 'signed in with user',
      from: INITIAL_GATE_STATE,
      event: { type: 'status', status: status({ user: captain }) },
      kind: 'ready',
      user: 'Nguyễn Văn An',
      notices: [],
      cache: true,
    },
    {
      name: 'no user, cached user, offline message',
      from: INITIAL_GATE_STATE,
      event: { type: 'status', status: status({ message: 'Offline' }) },
      cached: { id: 'u-9', username: 'mate' },
      kind: 'ready',
      user: 'mate',
      notices: [['warning', 6]],
      cache: false,
    },
    {
      name: 'no user and nothing cached',
      from: INITIAL_GATE_STATE,
      event: { type: 'status', status: status({}) },
      kind: 'ready',
      user: 'Pelora',
    },
    {
      name: 'devices signed out elsewhere',
      from: unread,
      event: {
        type: 'status',
        status: status({ user: captain, signedOutDevices: ['Tàu 1', ' ', 'Laptop'] }),
      },
      kind: 'ready',
      notices: [['info', 10]],
    },
    {
      name: 'signed-out event from ready',
      from: ready,
      event: { type: 'signed-out' },
      kind: 'signed-out',
      notice: null,
    },
    {
      name: 'signed-out event keeps a signed-out notice',
      from: { kind: 'signed-out', notice: 'kept', storedSignInUnread: false },
      event: { type: 'signed-out' },
      kind: 'signed-out',
      notice: 'kept',
      recheck: false,
    },
    {
      name: 'signed-out event while the keyring is unread',
      from: unread,
      event: { type: 'signed-out' },
      kind: 'signed-out',
      recheck: true,
    },
    {
      name: 'signed-out event from the password change',
      from: { kind: 'change-password', notice: null },
      event: { type: 'signed-out' },
      kind: 'signed-out',
      recheck: false,
    },
    {
      name: 'change password done',
      from: { kind: 'change-password', notice: null },
      event: { type: 'status', status: status({ user: captain }) },
      kind: 'ready',
    },
  ];

  it.each(cases)('$name', ({ from, event, cached, kind, user, notice, notices, cache, recheck }) => {
    const step = gateStep(from, event, cached ?? null, 'vi-VN');
    expect(step.state.kind).toBe(kind);
    if (user !== undefined && step.state.kind === 'ready') expect(step.state.user.fullname).toBe(user);
    if (notice !== undefined && step.state.kind !== 'ready' && step.state.kind !== 'checking')
      expect(step.state.notice).toBe(notice);
    if (notices) expect(step.notices.map((n) => [n.type, n.seconds])).toEqual(notices);
    if (cache !== undefined) expect(step.cacheUser !== null).toBe(cache);
    if (recheck !== undefined) expect(rechecksStoredSignIn(step.state)).toBe(recheck);
  });

  it('names the signed-out devices joined by commas', () => {
    const step = gateStep(
      INITIAL_GATE_STATE,
      { type: 'status', status: status({ user: captain, signedOutDevices: ['A', 'B'] }) },
      null,
      'en-US',
    );
    expect(step.notices[0]).toMatchObject({ text: 'A, B', devices: true });
  });
});

describe('displayUser', () => {
  it('fills the defaults from the UI tag', () => {
    expect(displayUser(null, 'th-TH')).toEqual({
      id: 'pelora',
      username: 'Pelora',
      fullname: 'Pelora',
      full_name: 'Pelora',
      name: 'Pelora',
      email: null,
      role: 'customer',
      language: 'th',
    });
    expect(displayUser({ id: 'x', username: 'a', fullname: '  ' }, '').fullname).toBe('a');
    expect(displayUser({ id: 'x' }, '').language).toBe('vi');
  });

  it('accepts a cached user only as an object with an id', () => {
    expect(validCachedUser({ id: 1 })).toEqual({ id: 1 });
    expect(validCachedUser({ name: 'x' })).toBeNull();
    expect(validCachedUser([1])).toBeNull();
    expect(validCachedUser('x')).toBeNull();
  });
});
