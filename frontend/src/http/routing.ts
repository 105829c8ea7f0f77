// Where one request of the page goes: the backend through `pelora_api`, the maker's
// other hosts through `desktop_api`, anything else through the web view itself.
// Addresses are compared as parsed URLs, never as text prefixes: a look-alike host such
// as "api.solvane.example.evil.test" is no backend.

import {
  backendOverrideBase,
  BUILT_IN_BACKEND_BASE,
  isMakerHost,
  MAP_SERVICE_ORIGIN,
  parseUrl,
} from './addresses';
import { requestText } from './requestTexts';

export type Route =
  | { kind: 'backend'; path: string }
  | { kind: 'maker'; url: string }
  | { kind: 'web'; url: string }
  | { kind: 'refused'; message: string };

// Paths of the map and routing service that the backend serves under another name.
const REWRITES: ReadonlyArray<[RegExp, string]> = [
  [/^\/api\/v2\/mobile-marine\/fishing-zones(?=$|[/?])/, '/api/v1/fishing-zones'],
  [/^\/api\/v2\/mobile-marine\/xweather\/token(?=$|\?)/, '/api/v1/xweather/mapsgl-credentials'],
];

// The path (with query) of `address` below `base`, or null when it is not below it.
// A base with a path of its own needs a "/" after that path; a bare origin takes all.
export function pathBelow(address: URL, base: string): string | null {
  const parsed = parseUrl(base);
  if (!parsed || parsed.origin !== address.origin) return null;
  const prefix = parsed.pathname.replace(/\/+$/, '');
  if (!address.pathname.startsWith(`${prefix}/`)) return null;
  return `/${address.pathname.slice(prefix.length + 1)}${address.search}`;
}

function backendBases(): string[] {
  const bases = [backendOverrideBase(), BUILT_IN_BACKEND_BASE].filter((base) => base !== '');
  return [...new Set(bases)];
}

function backendPath(address: URL): string | null {
  for (const base of backendBases()) {
    const path = pathBelow(address, base);
    if (path !== null) return path;
  }
  const servicePath = pathBelow(address, MAP_SERVICE_ORIGIN);
  if (servicePath === null) return null;
  for (const [pattern, replacement] of REWRITES) {
    if (pattern.test(servicePath)) return servicePath.replace(pattern, replacement);
  }
  return null;
}

// Routes a full address; a relative one is read against the page's own address.
export function routeAddress(fullAddress: string, pageAddress: string = window.location.href): Route {
  const address = parseUrl(fullAddress, pageAddress);
  if (!address) return { kind: 'web', url: fullAddress };
  const path = backendPath(address);
  if (path !== null) return { kind: 'backend', path };
  if (!isMakerHost(address.hostname)) return { kind: 'web', url: address.href };
  if (address.href.includes('/auth/admin/login'))
    return { kind: 'refused', message: requestText('adminLoginRefused') };
  return { kind: 'maker', url: address.href };
}
