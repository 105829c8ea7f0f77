// The page's own history: moves inside the page only. A target that names a scheme, a
// host or another origin is refused, so no code path can send the web view elsewhere.

export const INTERNAL_URL_REQUIRED = 'Pelora navigation requires an internal URL';

// Addresses are read against this origin only to see whether they stay on it; the
// reserved ".invalid" domain can never be a real host.
const PROBE_ORIGIN = 'https://pelora-page.invalid';

export type Target = string | { pathname?: string; search?: string; hash?: string };

export interface PageLocation {
  pathname: string;
  search: string;
  hash: string;
  state: unknown;
  key: string;
}

function targetText(target: Target): string {
  if (typeof target === 'string') return target;
  return `${target.pathname ?? ''}${target.search ?? ''}${target.hash ?? ''}`;
}

// The path + query + fragment that `target` names from `currentPath`; throws for a
// target that would leave the page.
export function internalPath(target: Target, currentPath = '/'): string {
  const text = targetText(target);
  // Blanks and control characters in front are skipped by URL parsers too.
  // eslint-disable-next-line no-control-regex
  const start = text.replace(/^[\u0000-\u0020]+/, '');
  if (/^[a-z][a-z0-9+.-]*:/i.test(start) || start.startsWith('//') || text.includes('\\')) {
    throw new Error(INTERNAL_URL_REQUIRED);
  }
  const base = new URL(currentPath, PROBE_ORIGIN);
  const resolved = new URL(text, base);
  if (resolved.origin !== PROBE_ORIGIN) throw new Error(INTERNAL_URL_REQUIRED);
  return `${resolved.pathname}${resolved.search}${resolved.hash}`;
}

type Navigator = (path: string, replace: boolean, state: unknown) => void;
type PathListener = (pathname: string) => void;

const pathListeners = new Set<PathListener>();
let navigator: Navigator | null = null;

function notifyPath(): void {
  const { pathname } = window.location;
  for (const listener of [...pathListeners]) listener(pathname);
}

// Inside the page: moves use the browser's history and tell every path listener.
export function installPageNavigator(): void {
  if (navigator) return;
  navigator = (path, replace, state) => {
    const entry = { usr: state ?? null };
    if (replace) window.history.replaceState(entry, '', path);
    else window.history.pushState(entry, '', path);
    notifyPath();
  };
  window.addEventListener('popstate', notifyPath);
}

function move(target: Target, replace: boolean, state?: unknown): void {
  const path = internalPath(target, window.location.pathname);
  if (navigator) navigator(path, replace, state);
  else if (replace) window.location.replace(path);
  else window.location.assign(path);
}

export const history = {
  get location(): PageLocation {
    const { pathname, search, hash } = window.location;
    const entry = window.history.state as { usr?: unknown } | null;
    return { pathname, search, hash, state: entry?.usr ?? null, key: pathname + search };
  },
  push: (target: Target, state?: unknown) => move(target, false, state),
  replace: (target: Target, state?: unknown) => move(target, true, state),
  back: () => window.history.back(),
  forward: () => window.history.forward(),
  go: (delta: number) => window.history.go(delta),
};

export function subscribePath(listener: PathListener): () => void {
  pathListeners.add(listener);
  return () => void pathListeners.delete(listener);
}

export function currentPathname(): string {
  return window.location.pathname;
}
