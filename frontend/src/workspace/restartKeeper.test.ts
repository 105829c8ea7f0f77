import { afterEach, describe, expect, it, vi } from 'vitest';

import { watchPageRestart } from '../app/pageRestart';
import { assistantChat } from '../assistant/assistantChat';
import { notify } from '../ui/notify';
import { DRAFT_KEY, keepWorkAcrossRestart } from './restartKeeper';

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

describe('the workspace after a restart of its page', () => {
  afterEach(() => {
    assistantChat.setDraft('');
    vi.restoreAllMocks();
  });

  it('gives the composer its text back and says once that the chart was restarted', () => {
    const open = vi.spyOn(notify, 'open').mockReturnValue('page-restarted');
    vi.spyOn(console, 'info').mockImplementation(() => undefined);
    watchPageRestart(storageOf({ 'pelora.page.running': '1', [DRAFT_KEY]: 'Gió mạnh không?' }), noUnload);
    const stop = keepWorkAcrossRestart(() => 'The chart was restarted');
    keepWorkAcrossRestart(() => 'The chart was restarted')();
    expect(assistantChat.useChat.getState().draft).toBe('Gió mạnh không?');
    expect(open).toHaveBeenCalledTimes(1);
    expect(open).toHaveBeenCalledWith(
      expect.objectContaining({ type: 'warning', content: 'The chart was restarted' }),
    );
    stop();
  });

  it('keeps the text as it is written, and says nothing on an ordinary start', () => {
    const open = vi.spyOn(notify, 'open');
    const storage = storageOf({});
    watchPageRestart(storage, noUnload);
    const stop = keepWorkAcrossRestart(() => 'The chart was restarted');
    assistantChat.setDraft('Cá ngừ ở đâu');
    expect(storage.map.get(DRAFT_KEY)).toBe('Cá ngừ ở đâu');
    assistantChat.setDraft('');
    expect(storage.map.has(DRAFT_KEY)).toBe(false);
    expect(open).not.toHaveBeenCalled();
    stop();
  });
});
