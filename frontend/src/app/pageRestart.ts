// The window loads its page again when the page's process ended under it: Mesa's
// software renderer, the one machines without a GPU draw with, crashes now and then. The
// fisher's half-written question or drawn area would be lost with the page, so they are
// written to session storage as they change (it lives with the window, outside the page's
// process) and given back after such a reload. Every ordinary unload (a reload, a change
// of language, the window closing) takes the running mark down first, so only a page that
// ended without unloading leaves it behind.
//
// Kept work belongs to the page that was running and the account that wrote it: a page
// that starts normally drops what an earlier one kept, sign-out drops it, work of another
// account is never given back, and each piece is given back once (its keeper then keeps
// it again as the new page's own work).
const RUNNING_KEY = 'pelora.page.running';
const KEPT_KEY = 'pelora.restart.kept';
// Kept one piece a key by an earlier version, never tied to an account.
const UNOWNED_KEYS = ['pelora.restart.draft', 'pelora.restart.drawing'];

interface KeptWork {
  account: string;
  items: Record<string, string>;
}

type Storage = Pick<globalThis.Storage, 'getItem' | 'setItem' | 'removeItem'>;

let storage: Storage | null = null;
let restarted = false;
let noticeShown = false;
let account: string | null = null;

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
  account = null;
  if (!store) return false;
  try {
    restarted = store.getItem(RUNNING_KEY) === '1';
    store.setItem(RUNNING_KEY, '1');
    for (const key of UNOWNED_KEYS) store.removeItem(key);
    if (!restarted) store.removeItem(KEPT_KEY);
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

// The account signed in now (null: nobody). Work another account kept is dropped, so it
// can never reach this one.
export function restartAccount(id: string | null): void {
  account = id;
  const kept = readKept();
  if (kept && kept.account !== id) forgetKeptWork();
}

// At sign-out: nothing of the account's work stays behind for the next one.
export function forgetKeptWork(): void {
  try {
    storage?.removeItem(KEPT_KEY);
  } catch {
    // Blocked storage holds nothing either.
  }
}

function readKept(): KeptWork | null {
  try {
    const text = storage?.getItem(KEPT_KEY);
    if (!text) return null;
    const kept = JSON.parse(text) as Partial<KeptWork> | null;
    if (typeof kept?.account !== 'string' || typeof kept.items !== 'object' || kept.items === null)
      return null;
    const items = Object.fromEntries(
      Object.entries(kept.items).filter((entry): entry is [string, string] => typeof entry[1] === 'string'),
    );
    return { account: kept.account, items };
  } catch {
    return null;
  }
}

// Keeps `value` of the signed-in account for a restart under `key`; null forgets it.
// Nothing is kept while nobody is signed in.
export function keepForRestart(key: string, value: string | null): void {
  if (!storage || account === null) return;
  const kept = readKept();
  const items = kept?.account === account ? kept.items : {};
  if (value === null) delete items[key];
  else items[key] = value;
  try {
    if (Object.keys(items).length === 0) storage.removeItem(KEPT_KEY);
    else storage.setItem(KEPT_KEY, JSON.stringify({ account, items } satisfies KeptWork));
  } catch {
    // Full or blocked storage: the work is not kept, the page goes on.
  }
}

// What the signed-in account kept under `key`, only on a page that replaces a crashed
// one, and only once.
export function keptAfterRestart(key: string): string | null {
  if (!restarted || account === null) return null;
  const kept = readKept();
  const value = kept?.account === account ? (kept.items[key] ?? null) : null;
  if (value !== null) keepForRestart(key, null);
  return value;
}
