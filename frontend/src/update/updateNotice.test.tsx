import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const answers = new Map<string, (args: Record<string, unknown>) => Promise<unknown>>();
const calls: string[] = [];
let channel: { onmessage: (message: unknown) => void } | null = null;

vi.mock('../native/bridge', () => ({
  isInsideApp: () => true,
  invoke: (command: string, args: Record<string, unknown> = {}) => {
    calls.push(command);
    const answer = answers.get(command);
    return answer ? answer(args) : Promise.reject('unexpected');
  },
  Channel: class {
    onmessage: (message: unknown) => void;
    constructor(onmessage: (message: unknown) => void) {
      this.onmessage = onmessage;
      // eslint-disable-next-line @typescript-eslint/no-this-alias
      channel = this;
    }
    close() {}
  },
}));

import { LocaleProvider } from '../i18n/LocaleProvider';
import { ProgressLine, UpdateNotice } from './UpdateNotice';
import {
  CHECK_EVERY_MS,
  FIRST_CHECK_MS,
  isSnoozed,
  noticeView,
  REFUSED_STORAGE_KEY,
  SNOOZE_MS,
  SNOOZE_STORAGE_KEY,
  type UpdateInfo,
  type UpdatePhase,
} from './updateModel';

const offer: UpdateInfo = {
  currentVersion: '0.4.8',
  version: '0.5.0',
  notes: 'Faster chart\nSpot book export',
  pubDate: null,
  forceUpdate: false,
};

function send(message: unknown) {
  act(() => channel?.onmessage(message));
}

async function advance(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'setInterval', 'clearTimeout', 'clearInterval', 'Date'] });
  vi.setSystemTime(new Date('2026-12-13T08:00:00Z'));
  answers.clear();
  calls.length = 0;
  channel = null;
  window.localStorage.clear();
  window.localStorage.setItem('umi_locale', 'en-US');
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('what the notice shows', () => {
  const toast = { ...offer };
  const forced = { ...offer, forceUpdate: true };
  it.each<[string, UpdateInfo | null, UpdatePhase, string | null, string]>([
    ['no update', null, { kind: 'idle' }, null, 'none'],
    ['an offer', toast, { kind: 'idle' }, null, 'toast'],
    ['a snoozed offer', toast, { kind: 'idle' }, '0.5.0', 'none'],
    [
      'a snoozed offer that downloads',
      toast,
      { kind: 'downloading', received: 1, total: null },
      '0.5.0',
      'toast',
    ],
    ['a snoozed offer that failed', toast, { kind: 'error', message: 'x' }, '0.5.0', 'toast'],
    ['another version than the snoozed one', toast, { kind: 'idle' }, '0.4.9', 'toast'],
    ['a forced update, snoozed or not', forced, { kind: 'idle' }, '0.5.0', 'dialog'],
  ])('%s', (_, update, phase, snoozed, view) => {
    expect(noticeView(update, phase, snoozed)).toBe(view);
  });

  it.each<[string, string | null, string | null, string]>([
    ['its package refused: an offer like any other', null, '0.5.0', 'toast'],
    ['refused and snoozed', '0.5.0', '0.5.0', 'none'],
    ['another version refused: still forced', null, '0.4.9', 'dialog'],
  ])('a forced update, %s', (_, snoozed, refused, view) => {
    expect(noticeView(forced, { kind: 'idle' }, snoozed, refused)).toBe(view);
  });

  it.each<[string, UpdatePhase, string[], string | null]>([
    ['idle: nothing', { kind: 'idle' }, [], null],
    [
      'an unknown size: the growing byte count',
      { kind: 'downloading', received: 512, total: null },
      ['Downloaded 512 B'],
      null,
    ],
    ['kilobytes', { kind: 'downloading', received: 10_700, total: null }, ['Downloaded 10 KB'], null],
    ['megabytes', { kind: 'downloading', received: 3_407_872, total: null }, ['Downloaded 3.3 MB'], null],
    [
      'a known size: a percentage',
      { kind: 'downloading', received: 50, total: 200 },
      ['Downloading the update…'],
      '25%',
    ],
    [
      'never above 100',
      { kind: 'downloading', received: 300, total: 200 },
      ['Downloading the update…'],
      '100%',
    ],
    ['installing', { kind: 'installing' }, ['Installing, the app will restart…'], null],
    [
      'a failure with its text',
      { kind: 'error', message: 'signature mismatch' },
      ['The update failed.', 'signature mismatch'],
      null,
    ],
  ])('progress line, %s', (_, phase, texts, percent) => {
    const { container } = render(
      <LocaleProvider>
        <ProgressLine phase={phase} />
      </LocaleProvider>,
    );
    for (const text of texts) expect(screen.getByText(text)).toBeTruthy();
    expect(container.querySelector('[data-update-percent]')?.textContent ?? null).toBe(percent);
    if (phase.kind === 'idle') expect(container.textContent).toBe('');
  });
});

describe('the update toast', () => {
  it('checks 5 s after mounting, shows notes on demand, and a later snooze hides only that version for 12 hours', async () => {
    answers.set('update_check', () => Promise.resolve(offer));
    render(
      <LocaleProvider>
        <UpdateNotice />
      </LocaleProvider>,
    );
    await advance(FIRST_CHECK_MS - 1);
    expect(calls).toEqual([]);
    await advance(1);
    expect(screen.getByText('Version 0.5.0 is available')).toBeTruthy();
    expect(screen.getByText('You are using 0.4.8.')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: "What's new" }));
    expect(screen.getByText("What's new in this version")).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Hide changes' }));
    expect(screen.queryByText("What's new in this version")).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'Later' }));
    expect(screen.queryByText('Version 0.5.0 is available')).toBeNull();
    expect(JSON.parse(window.localStorage.getItem(SNOOZE_STORAGE_KEY)!)).toEqual({
      version: '0.5.0',
      until: Date.now() + SNOOZE_MS,
    });
    expect(isSnoozed('0.5.0', Date.now() + SNOOZE_MS - 1)).toBe(true);
    expect(isSnoozed('0.5.0', Date.now() + SNOOZE_MS)).toBe(false);

    // The check four hours later still finds it snoozed; a newer version is offered at once.
    await advance(CHECK_EVERY_MS);
    expect(screen.queryByText('Version 0.5.0 is available')).toBeNull();
    answers.set('update_check', () => Promise.resolve({ ...offer, version: '0.5.1' }));
    await act(async () => {
      window.dispatchEvent(new Event('online'));
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(screen.getByText('Version 0.5.1 is available')).toBeTruthy();
  });

  it('downloads with progress redrawn at most every 150 ms, then fails with the native text and offers a retry', async () => {
    answers.set('update_check', () => Promise.resolve(offer));
    let fail: (reason: unknown) => void = () => {};
    answers.set('update_install', () => new Promise((_, reject) => (fail = reject)));
    render(
      <LocaleProvider>
        <UpdateNotice />
      </LocaleProvider>,
    );
    await advance(FIRST_CHECK_MS);
    fireEvent.click(screen.getByRole('button', { name: 'Update now' }));
    expect(screen.getByRole('button', { name: 'Later' })).toHaveProperty('disabled', true);
    send({ event: 'started', data: { contentLength: 1000 } });
    expect(screen.getByText('0%')).toBeTruthy();
    send({ event: 'progress', data: { chunkLength: 400 } });
    expect(screen.getByText('0%')).toBeTruthy(); // within 150 ms of the last redraw
    await advance(150);
    send({ event: 'progress', data: { chunkLength: 100 } });
    expect(screen.getByText('50%')).toBeTruthy();
    send({ event: 'finished' });
    expect(screen.getByText('Installing, the app will restart…')).toBeTruthy();
    await act(async () => fail('Chữ ký không hợp lệ'));
    expect(screen.getByText('The update failed.')).toBeTruthy();
    expect(screen.getByText('Chữ ký không hợp lệ')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Later' })).toHaveProperty('disabled', false);

    // A second attempt starts from nothing; while it runs, a check is not even sent.
    fireEvent.click(screen.getByRole('button', { name: 'Try again' }));
    expect(screen.getByText('Downloaded 0 B')).toBeTruthy();
    const checks = calls.filter((c) => c === 'update_check').length;
    await advance(CHECK_EVERY_MS);
    expect(calls.filter((c) => c === 'update_check').length).toBe(checks);
    expect(calls.filter((c) => c === 'update_install').length).toBe(2);
  });

  it('keeps the last offer when a check fails', async () => {
    answers.set('update_check', () => Promise.resolve(offer));
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    render(
      <LocaleProvider>
        <UpdateNotice />
      </LocaleProvider>,
    );
    await advance(FIRST_CHECK_MS);
    answers.set('update_check', () => Promise.reject('offline'));
    await advance(CHECK_EVERY_MS);
    expect(screen.getByText('Version 0.5.0 is available')).toBeTruthy();
    expect(warn).toHaveBeenCalledWith('[update] check failed', 'offline');
    warn.mockRestore();
  });
});

describe('a forced update', () => {
  it('blocks the page: no close, Escape refused, quit disabled during the download', async () => {
    answers.set('update_check', () => Promise.resolve({ ...offer, forceUpdate: true }));
    answers.set('update_install', () => new Promise(() => {}));
    answers.set('app_quit', () => Promise.resolve(null));
    render(
      <LocaleProvider>
        <UpdateNotice />
      </LocaleProvider>,
    );
    await advance(FIRST_CHECK_MS);
    const dialog = screen.getByRole('dialog');
    expect(screen.getByText('Update required')).toBeTruthy();
    expect(
      screen.getByText(
        'Version 0.5.0 is a required update. You are using 0.4.8; update to keep using the app.',
      ),
    ).toBeTruthy();
    expect(screen.getByText("What's new in this version")).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Close' })).toBeNull();
    expect(document.activeElement?.textContent).toBe('Update now');
    fireEvent.keyDown(dialog, { key: 'Escape' });
    expect(screen.getByRole('dialog')).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: 'Update now' }));
    expect(screen.getByRole('button', { name: 'Quit app' })).toHaveProperty('disabled', true);
    send({ event: 'started', data: { contentLength: null } });
    send({ event: 'progress', data: { chunkLength: 2048 } });
    await advance(150);
    send({ event: 'progress', data: { chunkLength: 2048 } });
    expect(screen.getByText('Downloaded 4 KB')).toBeTruthy();
  });

  it('whose package is refused leaves the app usable, says why, and is no longer forced after a restart', async () => {
    answers.set('update_check', () => Promise.resolve({ ...offer, version: '99.0.0', forceUpdate: true }));
    answers.set('update_install', () =>
      Promise.reject('Phiên bản trong gói cập nhật khác phiên bản được công bố'),
    );
    const first = render(
      <LocaleProvider>
        <UpdateNotice />
      </LocaleProvider>,
    );
    await advance(FIRST_CHECK_MS);
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Update now' })));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.getByText('The update failed.')).toBeTruthy();
    expect(screen.getByText('The update package holds another version than the one announced')).toBeTruthy();
    expect(
      screen.getByText(
        'This update package was refused, so nothing was installed. You can keep using the app as it is.',
      ),
    ).toBeTruthy();
    expect(JSON.parse(window.localStorage.getItem(REFUSED_STORAGE_KEY)!)).toEqual({ version: '99.0.0' });
    fireEvent.click(screen.getByRole('button', { name: 'Later' }));
    expect(screen.queryByText('Version 99.0.0 is available')).toBeNull();
    first.unmount();

    window.localStorage.removeItem(SNOOZE_STORAGE_KEY);
    render(
      <LocaleProvider>
        <UpdateNotice />
      </LocaleProvider>,
    );
    await advance(FIRST_CHECK_MS);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.getByText('Version 99.0.0 is available')).toBeTruthy();
  });

  it.each([
    [
      'a failed request',
      'Download request failed with status: 404 Not Found',
      'Download request failed with status: 404 Not Found',
    ],
    // A harbour's sign-in page in the package's place is no refusal of the release.
    [
      'a page in place of the package',
      'Tệp tải về không phải gói cập nhật',
      'What was downloaded is not an update package',
    ],
  ])('that fails for another reason (%s) stays forced with a retry', async (_, failure, shown) => {
    answers.set('update_check', () => Promise.resolve({ ...offer, forceUpdate: true }));
    answers.set('update_install', () => Promise.reject(failure));
    render(
      <LocaleProvider>
        <UpdateNotice />
      </LocaleProvider>,
    );
    await advance(FIRST_CHECK_MS);
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Update now' })));
    expect(screen.getByRole('dialog')).toBeTruthy();
    expect(screen.getByText(shown)).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Try again' })).toBeTruthy();
    expect(window.localStorage.getItem(REFUSED_STORAGE_KEY)).toBeNull();
  });

  it('in Vietnamese, quits on request', async () => {
    window.localStorage.setItem('umi_locale', 'vi-VN');
    answers.set('update_check', () => Promise.resolve({ ...offer, forceUpdate: true, notes: null }));
    answers.set('app_quit', () => Promise.resolve(null));
    render(
      <LocaleProvider>
        <UpdateNotice />
      </LocaleProvider>,
    );
    await advance(FIRST_CHECK_MS);
    expect(screen.getByText('Cần cập nhật để tiếp tục')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Thoát ứng dụng' }));
    expect(calls).toContain('app_quit');
  });
});
