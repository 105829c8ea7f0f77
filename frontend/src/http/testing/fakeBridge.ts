// The application's bridge as the page's HTTP tests need it: every command is recorded
// and answered by `handler`, and the routing adapter is installed over it afresh.
import { vi } from 'vitest';

import type { BridgeInternals } from '../../native/bridge';
import { installRoutingAdapter, resetPageRequest } from '../pageRequest';
import type { DesktopApiReply } from '../routingAdapter';

type CommandHandler = (command: string, args: Record<string, unknown>) => unknown;

export function installFakeBridge(handler: CommandHandler) {
  const calls: Array<{ command: string; args: Record<string, unknown> }> = [];
  const internals = {
    os: 'linux',
    invoke: vi.fn(async (command: string, args: Record<string, unknown>) => {
      calls.push({ command, args: JSON.parse(JSON.stringify(args)) });
      return handler(command, args);
    }),
    listen: vi.fn(() => 1),
    unlisten: vi.fn(),
    registerChannel: vi.fn(() => 1),
    unregisterChannel: vi.fn(),
  } satisfies BridgeInternals;
  Object.defineProperty(window, '__PELORA_INTERNALS__', {
    value: internals,
    configurable: true,
    writable: true,
  });
  resetPageRequest();
  installRoutingAdapter();
  return calls;
}

export function removeFakeBridge(): void {
  delete (window as { __PELORA_INTERNALS__?: unknown }).__PELORA_INTERNALS__;
}

// A `desktop_api` reply of 200 with no body, and what `over` sets.
export function desktopApiReply(over: Partial<DesktopApiReply> = {}): DesktopApiReply {
  return {
    status: 200,
    contentType: 'application/octet-stream',
    json: null,
    text: null,
    base64: null,
    ...over,
  };
}
