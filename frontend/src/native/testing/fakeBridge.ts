// A page bridge for tests: each command is answered by its handler; any other command
// fails as the native router refuses an unknown name.
import { vi } from 'vitest';

export type Handler = (args: Record<string, unknown>) => unknown;

export function installFakeBridge(handlers: Record<string, Handler>) {
  const invoke = vi.fn(async (command: string, args: Record<string, unknown>) => {
    const handler = handlers[command];
    if (!handler) throw `Command ${command} not found`;
    return handler(args);
  });
  Object.defineProperty(window, '__PELORA_INTERNALS__', {
    value: {
      os: 'linux',
      invoke,
      listen: () => 1,
      unlisten() {},
      registerChannel: () => 1,
      unregisterChannel() {},
    },
    configurable: true,
  });
  return {
    invoke,
    remove: () => delete (window as { __PELORA_INTERNALS__?: unknown }).__PELORA_INTERNALS__,
  };
}

// A promise with its resolve and reject at hand.
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}
