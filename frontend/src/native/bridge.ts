// The page's one way to the native side: named commands, app events and channels,
// carried by the bridge script that the application injects into its own page
// (platform/webview/bridge_shim.js). In a plain browser there is no bridge: commands
// reject and events never arrive.

export interface BridgeEvent {
  event: string;
  payload: unknown;
}

// The object the bridge script leaves on the window.
export interface BridgeInternals {
  readonly os: string;
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
  listen(eventName: string, handler: (event: BridgeEvent) => void): number;
  unlisten(eventName: string, id: number): void;
  registerChannel(handler: (message: unknown) => void): number;
  unregisterChannel(id: number): void;
}

declare global {
  interface Window {
    __PELORA_INTERNALS__?: BridgeInternals;
  }
}

export const NOT_INSIDE_APP = 'The native application is not available';

function internals(): BridgeInternals | undefined {
  return typeof window === 'undefined' ? undefined : window.__PELORA_INTERNALS__;
}

// True when the page runs inside the application (the bridge exists).
export function isInsideApp(): boolean {
  return internals() !== undefined;
}

// Runs a native command. Resolves with its JSON answer; rejects with its failure value:
// a message text, or an object for the commands that fail with one (AccountError).
export function invoke<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  const bridge = internals();
  if (!bridge) return Promise.reject(NOT_INSIDE_APP);
  return bridge.invoke(command, args) as Promise<T>;
}

export interface AppEvent<T> {
  payload: T;
}

// Subscribes to an app event; resolves to the function that ends the subscription.
export function listen<T>(eventName: string, handler: (event: AppEvent<T>) => void): Promise<() => void> {
  const bridge = internals();
  if (!bridge) return Promise.resolve(() => {});
  const id = bridge.listen(eventName, (event) => handler({ payload: event.payload as T }));
  let listening = true;
  return Promise.resolve(() => {
    if (!listening) return;
    listening = false;
    bridge.unlisten(eventName, id);
  });
}

// A stream of messages from one command run (the update download's progress). Pass it
// as a command argument; the native side sends to it until the command ends.
export class Channel<T> {
  readonly id: number;
  onmessage: (message: T) => void;

  constructor(onmessage: (message: T) => void = () => {}) {
    this.onmessage = onmessage;
    const bridge = internals();
    this.id = bridge ? bridge.registerChannel((message) => this.onmessage(message as T)) : 0;
  }

  // Stops delivery; later messages for this channel are dropped.
  close(): void {
    internals()?.unregisterChannel(this.id);
  }

  // How the channel travels in a command's arguments.
  toJSON(): { __channel: number } {
    return { __channel: this.id };
  }
}
