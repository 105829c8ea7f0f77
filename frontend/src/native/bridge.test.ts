import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

// The real bridge script, as the application injects it, over a fake message handler that
// replies as WebKit does: an answer as the reply's error message (a DOMException), a lost
// reply as a resolved undefined.
import shimSource from '../../../platform/webview/bridge_shim.js?raw';
import { Channel, invoke, isInsideApp, listen, NOT_INSIDE_APP, type BridgeInternals } from './bridge';

type Posted = { cmd: string; key: string; args: Record<string, unknown> };

function installShim(answer: (message: Posted) => string | undefined): Posted[] {
  const posted: Posted[] = [];
  const postMessage = (message: Posted) => {
    posted.push(message);
    const text = answer(message);
    return text === undefined
      ? Promise.resolve(undefined)
      : Promise.reject(new DOMException(text, 'UnknownError'));
  };
  Object.defineProperty(window, 'webkit', {
    value: { messageHandlers: { pelora: { postMessage } } },
    configurable: true,
  });
  const script = shimSource
    .replace('__PELORA_KEY__', JSON.stringify('k3y'))
    .replace('__PELORA_OS__', '"linux"');
  new Function(script)();
  return posted;
}

// A fresh window for every test: the internals property cannot be removed once set.
function freshWindow() {
  const global = globalThis as unknown as { window: Window };
  const previous = global.window;
  const view = Object.create(previous) as Window;
  global.window = view;
  return () => {
    global.window = previous;
  };
}

let restore: () => void;
beforeEach(() => {
  restore = freshWindow();
});
afterEach(() => restore());

describe('outside the application', () => {
  it('has no bridge: commands reject, listeners never fire, channels get id 0', async () => {
    expect(isInsideApp()).toBe(false);
    await expect(invoke('app_release')).rejects.toBe(NOT_INSIDE_APP);
    const unlisten = await listen('assistant-event', () => {});
    expect(() => unlisten()).not.toThrow();
    expect(new Channel().toJSON()).toEqual({ __channel: 0 });
  });
});

describe('with a fake internals object', () => {
  function fakeInternals(): BridgeInternals & { handlers: Map<number, (e: unknown) => void> } {
    const handlers = new Map<number, (e: unknown) => void>();
    let next = 1;
    return {
      os: 'linux',
      handlers,
      invoke: vi.fn(async (command: string) => {
        if (command === 'pelora_register') throw { code: 'email_taken', message: 'taken', field: 'email' };
        return { command };
      }),
      listen: vi.fn((_name: string, fn: (e: unknown) => void) => {
        handlers.set(next, fn);
        return next++;
      }),
      unlisten: vi.fn((_name: string, id: number) => void handlers.delete(id)),
      registerChannel: vi.fn(() => 41),
      unregisterChannel: vi.fn(),
    };
  }

  it('passes commands and their answers and rejections through unchanged', async () => {
    const fake = fakeInternals();
    window.__PELORA_INTERNALS__ = fake;
    expect(isInsideApp()).toBe(true);
    await expect(invoke('app_release')).resolves.toEqual({ command: 'app_release' });
    expect(fake.invoke).toHaveBeenCalledWith('app_release', {});
    await expect(invoke('pelora_register', { form: {} })).rejects.toEqual({
      code: 'email_taken',
      message: 'taken',
      field: 'email',
    });
  });

  it('hands listeners the payload and unsubscribes once', async () => {
    const fake = fakeInternals();
    window.__PELORA_INTERNALS__ = fake;
    const seen: unknown[] = [];
    const unlisten = await listen<{ kind: string }>('assistant-event', (e) => seen.push(e.payload));
    fake.handlers.get(1)!({ event: 'assistant-event', payload: { kind: 'text_delta' } });
    expect(seen).toEqual([{ kind: 'text_delta' }]);
    unlisten();
    unlisten();
    expect(fake.unlisten).toHaveBeenCalledTimes(1);
  });
});

describe('with the real bridge script', () => {
  it('sends the key, the command and plain arguments, and unwraps the envelope', async () => {
    const posted = installShim((m) =>
      m.cmd === 'app_release'
        ? JSON.stringify({ ok: true, value: { name: 'Solvane Pelora' } })
        : JSON.stringify({ ok: false, error: 'Command nope not found' }),
    );
    expect(isInsideApp()).toBe(true);
    expect(window.__PELORA_INTERNALS__!.os).toBe('linux');

    await expect(invoke('app_release')).resolves.toEqual({ name: 'Solvane Pelora' });
    await expect(invoke('nope', { a: 1 })).rejects.toBe('Command nope not found');
    expect(posted[0]).toEqual({ cmd: 'app_release', key: 'k3y', args: {} });
    expect(posted[1]).toEqual({ cmd: 'nope', key: 'k3y', args: { a: 1 } });
  });

  it('rejects with an object when the command fails with one', async () => {
    const error = { code: 'invalid_code', message: 'Mã không đúng', field: 'code' };
    installShim(() => JSON.stringify({ ok: false, error }));
    await expect(invoke('pelora_register_verify')).rejects.toEqual(error);
  });

  it('carries a channel as its id and delivers its messages in order until closed', async () => {
    const posted = installShim(() => JSON.stringify({ ok: true, value: null }));
    const messages: unknown[] = [];
    const channel = new Channel<{ event: string }>((m) => messages.push(m));
    await invoke('update_install', { onEvent: channel });
    expect(posted[0].args).toEqual({ onEvent: { __channel: channel.id } });

    const internals = window.__PELORA_INTERNALS__ as unknown as { channel(id: number, m: unknown): void };
    internals.channel(channel.id, { event: 'started' });
    internals.channel(channel.id, { event: 'finished' });
    channel.close();
    internals.channel(channel.id, { event: 'late' });
    expect(messages).toEqual([{ event: 'started' }, { event: 'finished' }]);
  });

  it('delivers emitted events to every listener, survives a throwing one, and stops after unlisten', async () => {
    installShim(() => JSON.stringify({ ok: true, value: null }));
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    const seen: unknown[] = [];
    await listen('assistant-event', () => {
      throw new Error('broken listener');
    });
    const unlisten = await listen('assistant-event', (e) => seen.push(e.payload));
    const internals = window.__PELORA_INTERNALS__ as unknown as {
      emit(name: string, payload: unknown): void;
    };
    internals.emit('assistant-event', { kind: 'conversation' });
    internals.emit('other-event', { kind: 'ignored' });
    unlisten();
    internals.emit('assistant-event', { kind: 'late' });
    expect(seen).toEqual([{ kind: 'conversation' }]);
    expect(errors).toHaveBeenCalledTimes(2); // the broken listener is still subscribed for 'late'
    errors.mockRestore();
  });

  it('rejects a missing answer with a clear error, never parsing it', async () => {
    // WebKit resolves with undefined a reply it lost; its own refusals are not envelopes.
    const replies: (string | undefined)[] = [undefined, '', 'Value cannot be serialized'];
    installShim(() => replies.shift());
    for (let i = 0; i < 3; i += 1) {
      await expect(invoke('spot_save')).rejects.toBe('no answer reached the page; the command may have run');
    }
  });

  it('cannot be replaced by the page', () => {
    installShim(() => '');
    const original = window.__PELORA_INTERNALS__;
    expect(() => {
      'use strict';
      (window as { __PELORA_INTERNALS__?: unknown }).__PELORA_INTERNALS__ = {};
    }).toThrow();
    expect(window.__PELORA_INTERNALS__).toBe(original);
  });
});
