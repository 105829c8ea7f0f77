// The window loads its page again when the page's process ended under it: Mesa's
// software renderer, the one machines without a GPU draw with, crashes now and then. The
// fisher's half-written question or drawn area would be lost with the page, so they are
// written to session storage as they change (it lives with the window, outside the page's
// process) and given back after such a reload. Every ordinary unload (a reload, a change
// of language, the window closing) takes the running mark down first, so only a page that
// ended without unloading leaves it behind.
const RUNNING_KEY = 'pelora.page.running';

type Storage = Pick<globalThis.Storage, 'getItem' | 'setItem' | 'removeItem'>;

let storage: Storage | null = null;
let restarted = false;
let noticeShown = false;

function sessionStore(): Storage | null {
  try {
    return window.sessionStorage;
  } catch {
    return null;
  }
}

// Called once at page start, before anything asks for kept work: whether this page
// replaces one that ended without unloading.
export function watchPageRestart(
  store: Storage | null = sessionStore(),
  target: Pick<Window, 'addEventListener'> = window,
): boolean {
  storage = store;
  restarted = false;
  noticeShown = false;
  if (!store) return false;
  try {
    restarted = store.getItem(RUNNING_KEY) === '1';
    store.setItem(RUNNING_KEY, '1');
  } catch {
    storage = null;
    return false;
  }
  target.addEventListener('pagehide', () => {
    try {
      store.removeItem(RUNNING_KEY);
    } catch {
      // Blocked storage: nothing was kept either.
    }
  });
  return restarted;
}

export function pageRestarted(): boolean {
  return restarted;
}

// True once per restarted page: the caller says so to the fisher.
export function takeRestartNotice(): boolean {
  if (!restarted || noticeShown) return false;
  noticeShown = true;
  return true;
}

// Keeps `value` for a restart under `key`; null forgets it.
export function keepForRestart(key: string, value: string | null): void {
  if (!storage) return;
  try {
    if (value === null) storage.removeItem(key);
    else storage.setItem(key, value);
  } catch {
    // Full or blocked storage: the work is not kept, the page goes on.
  }
}

// What was kept under `key`, only on a page that replaces a crashed one.
export function keptAfterRestart(key: string): string | null {
  if (!restarted || !storage) return null;
  try {
    return storage.getItem(key);
  } catch {
    return null;
  }
}
