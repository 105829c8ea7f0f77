// The map-data host's token: one page-wide slot that map loads and data fetches read
// through `dataTokenHeader`.
import { mapDataBaseAddress, parseUrl } from './addresses';

let token = '';
let version = 0;
const subscribers = new Set<() => void>();

export function setDataToken(value: string): void {
  if (value === token) return;
  token = value;
  version += 1;
  for (const callback of [...subscribers]) callback();
}

export function subscribeDataToken(callback: () => void): () => void {
  subscribers.add(callback);
  return () => void subscribers.delete(callback);
}

export function dataTokenVersion(): number {
  return version;
}

export function hasDataToken(): boolean {
  return token !== '';
}

const refusalListeners = new Set<() => void>();

// The map-data host answered its own 401 to a request sent while the token of
// `sentVersion` was held. A refusal of a token since replaced says nothing of the new one.
export function noteTokenRefused(sentVersion: number): void {
  if (sentVersion !== version) return;
  for (const listener of [...refusalListeners]) listener();
}

export function onTokenRefused(listener: () => void): () => void {
  refusalListeners.add(listener);
  return () => void refusalListeners.delete(listener);
}

// The Authorization header for an address of the map-data host while a token is held;
// no header for anything else (an address that does not parse included).
export function dataTokenHeader(url: string): Record<string, string> {
  if (!token) return {};
  const address = parseUrl(url);
  const host = parseUrl(mapDataBaseAddress());
  if (!address || !host || address.origin === 'null' || address.origin !== host.origin) return {};
  return { Authorization: `Bearer ${token}` };
}
