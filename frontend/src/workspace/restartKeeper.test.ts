import { afterEach, assert, describe, expect, it, vi } from 'vitest';

import { restartAccount, watchPageRestart } from '../app/pageRestart';
import { assistantChat } from '../assistant/assistantChat';
import { keepDrawing, keptDrawing } from '../map/zones/drawingKeeper';
import type { LonLat } from '../map/mapStore';
import { useMapStore } from '../map/mapStore';
import type { Language } from '../i18n/locale';
import { notify } from '../ui/notify';
import { DRAFT_KEY, dropWorkAtSignOut, keepWorkAcrossRestart } from './restartKeeper';
import { shellText } from './shellTexts';

function storageOf(items: Record<string, string>) {
  const map = new Map(Object.entries(items));
  return {
    map,
    getItem: (k: string) => map.get(k) ?? null,
    setItem: (k: string, v: string) => void map.set(k, v),
    removeItem: (k: string) => void map.delete(k),
  };
}
const noUnload = { addEventListener: () => undefined } as never;
// Keepers still running when a test ends, stopped before the next one.
const running = new Set<() => void>();

const QUESTION = 'Gió mạnh không?';
const AREA: LonLat[] = [
  [105, 9],
  [106, 9],
  [106, 10],
  [105, 9],
];

// One window whose pages come and go. A page starts, the gate signs an account in, the
// workspace and the chart's toolbar keep their work; `crash` ends a page without an
// unload, `reload` with one (a language change).
function windowOfPages() {
  const storage = storageOf({});
  let unload: (() => void) | null = null;
  let stopKeeping: (() => void) | null = null;
  const leave = () => {
    if (stopKeeping) running.delete(stopKeeping);
    stopKeeping?.();
    stopKeeping = null;
    assistantChat.setDraft('');
    assistantChat.useChat.setState({ editingId: null });
  };
  const page = {
    storage,
    start() {
      leave();
      watchPageRestart(storage, { addEventListener: (_: string, on: () => void) => (unload = on) } as never);
    },
    signIn(account: string) {
      restartAccount(account);
      stopKeeping = keepWorkAcrossRestart(() => 'The chart was restarted');
      running.add(stopKeeping);
    },
    write(question: string, area: LonLat[] = AREA) {
      assistantChat.setDraft(question);
      keepDrawing(area);
    },
    editQuestion(text: string) {
      assistantChat.useChat.setState({ editingId: 'asked-1', draft: text });
    },
    signOut() {
      dropWorkAtSignOut();
      restartAccount(null);
      stopKeeping?.();
      stopKeeping = null;
    },
    crash: () => page.start(),
    reload() {
      unload?.();
      page.start();
    },
    // What the workspace and the toolbar of the page now running were given back.
    givenBack: () => ({ question: assistantChat.useChat.getState().draft, area: keptDrawing() }),
  };
  return page;
}

describe('work kept across a crash of the page', () => {
  afterEach(() => {
    for (const stop of running) stop();
    running.clear();
    assistantChat.setDraft('');
    assistantChat.useChat.setState({ editingId: null });
    vi.restoreAllMocks();
  });

  type Page = ReturnType<typeof windowOfPages>;
  const none = () => undefined;
  const reload = (p: Page) => p.reload();
  const otherAccount = (p: Page) => {
    p.signOut();
    p.signIn('deckhand');
  };
  it.each<[string, 'write' | 'edit', (page: Page) => void, string, boolean]>([
    ['a crash gives the account its question and area back', 'write', none, 'captain', true],
    [
      'after an ordinary reload (a language change) a later crash gives nothing old back',
      'write',
      reload,
      'captain',
      false,
    ],
    [
      'after A signs out and B signs in, a crash gives B nothing of A',
      'write',
      otherAccount,
      'deckhand',
      false,
    ],
    ['another account signed in on the restarted page gets nothing', 'write', none, 'deckhand', false],
    ['an edit under way never comes back as a new question', 'edit', none, 'captain', false],
  ])('%s', (_, work, beforeCrash, afterCrash, givenBack) => {
    vi.spyOn(notify, 'open').mockReturnValue('page-restarted');
    vi.spyOn(console, 'info').mockImplementation(() => undefined);
    const page = windowOfPages();
    page.start();
    page.signIn('captain');
    if (work === 'write') page.write(QUESTION);
    else page.editQuestion('Sóng cao bao nhiêu?');
    beforeCrash(page);
    page.crash();
    page.signIn(afterCrash);
    expect(page.givenBack()).toEqual(
      givenBack ? { question: QUESTION, area: AREA } : { question: '', area: null },
    );
  });

  it("gives work back once, then keeps it as the new page's own", () => {
    vi.spyOn(notify, 'open').mockReturnValue('page-restarted');
    vi.spyOn(console, 'info').mockImplementation(() => undefined);
    const page = windowOfPages();
    page.start();
    page.signIn('captain');
    page.write(QUESTION);
    page.crash();
    page.signIn('captain');
    expect(page.givenBack()).toEqual({ question: QUESTION, area: AREA });
    // The same page asks again (a remount): nothing a second time.
    expect(keptDrawing()).toBeNull();
    // The question is still being written on the new page: a second crash keeps it.
    page.crash();
    page.signIn('captain');
    expect(page.givenBack().question).toBe(QUESTION);
    // Sent, it is gone.
    assistantChat.setDraft('');
    page.crash();
    page.signIn('captain');
    expect(page.givenBack().question).toBe('');
  });

  it('says once that the chart was restarted, and nothing on an ordinary start', () => {
    const open = vi.spyOn(notify, 'open').mockReturnValue('page-restarted');
    watchPageRestart(storageOf({ 'pelora.page.running': '1' }), noUnload);
    restartAccount('captain');
    const words = (language: Language) => shellText('pageRestarted', language);
    keepWorkAcrossRestart(words)();
    keepWorkAcrossRestart(words)();
    expect(open).toHaveBeenCalledTimes(1);
    expect(open).toHaveBeenCalledWith(expect.objectContaining({ type: 'warning' }));
    // Words, not a text frozen in the language of the moment: the notice on screen is
    // read again after a language switch.
    const { content } = open.mock.calls[0][0];
    assert(typeof content === 'function');
    expect(content('en')).toBe(shellText('pageRestarted', 'en'));
    expect(content('vi')).toMatch(/^Bản đồ vừa được khởi động lại/);
    open.mockClear();
    watchPageRestart(storageOf({}), noUnload);
    keepWorkAcrossRestart(() => 'The chart was restarted')();
    expect(open).not.toHaveBeenCalled();
  });

  it('clears the composer and the drawn area at sign-out', () => {
    assistantChat.useChat.setState({ editingId: 'asked-1', draft: 'Sóng cao bao nhiêu?' });
    useMapStore.getState().setSelectedPolygon(AREA);
    dropWorkAtSignOut();
    expect(assistantChat.useChat.getState()).toMatchObject({ draft: '', editingId: null });
    expect(useMapStore.getState().selectedPolygon).toEqual([]);
  });

  it('keeps the text as it is written', () => {
    const storage = storageOf({});
    watchPageRestart(storage, noUnload);
    restartAccount('captain');
    const stop = keepWorkAcrossRestart(() => 'The chart was restarted');
    assistantChat.setDraft('Cá ngừ ở đâu');
    expect(JSON.parse(storage.map.get('pelora.restart.kept')!)).toEqual({
      account: 'captain',
      items: { [DRAFT_KEY]: 'Cá ngừ ở đâu' },
    });
    assistantChat.setDraft('');
    expect(storage.map.has('pelora.restart.kept')).toBe(false);
    stop();
  });
});
