// The maker's addresses the page knows. The build passes the deployment's values (the
// same settings the native side is built with); the defaults are the reserved names
// the project is developed against.

const env = import.meta.env;

export const BUILT_IN_BACKEND_BASE: string = env.VITE_PELORA_BACKEND_URL || 'https://api.solvane.example';
export const MAP_SERVICE_ORIGIN: string =
  env.VITE_PELORA_MAP_SERVICE_ORIGIN || 'https://maps.solvane.example';
export const MAP_DATA_ORIGIN: string = env.VITE_PELORA_MAP_DATA_ORIGIN || 'https://data.solvane.example';
export const MAKER_DOMAIN: string = (env.VITE_PELORA_MAKER_DOMAIN || 'solvane.example').toLowerCase();

// Parses an absolute address; null when it is not one.
export function parseUrl(text: string, base?: string): URL | null {
  try {
    return new URL(text, base);
  } catch {
    return null;
  }
}

// True when `host` is the maker's domain or one of its subdomains.
export function isMakerHost(host: string): boolean {
  const name = host.toLowerCase();
  return name === MAKER_DOMAIN || name.endsWith(`.${MAKER_DOMAIN}`);
}

let backendOverride = '';

// Takes over the backend base that a session status names: trailing "/" removed, kept
// only for http(s), else cleared.
export function setBackendOverride(backendUrl: unknown): void {
  const text = typeof backendUrl === 'string' ? backendUrl.trim().replace(/\/+$/, '') : '';
  backendOverride = /^https?:\/\//i.test(text) ? text : '';
}

export function backendOverrideBase(): string {
  return backendOverride;
}

// The base every backend path is joined to.
export function currentBackendBase(): string {
  return backendOverride || BUILT_IN_BACKEND_BASE;
}
