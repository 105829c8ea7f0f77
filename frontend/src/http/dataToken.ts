// The map-data host's token: one page-wide slot that map loads and data fetches read
// through `dataTokenHeader`.
import { MAP_DATA_ORIGIN, parseUrl } from './addresses';

let token = '';
let version = 0;
const subscribers = new Set<() => void>();
let dataOrigins: string[] | null = null;

function mapDataOrigins(): string[] {
  dataOrigins ??= [MAP_DATA_ORIGIN].flatMap((text) => {
    const url = parseUrl(text);
    return url ? [url.origin] : [];
  });
  return dataOrigins;
}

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

// The Authorization header for an address of the map-data host while a token is held;
// no header for anything else (an address that does not parse included).
export function dataTokenHeader(url: string): Record<string, string> {
  if (!token) return {};
  const address = parseUrl(url);
  if (!address || !mapDataOrigins().includes(address.origin)) return {};
  return { Authorization: `Bearer ${token}` };
}
