// What the workspace gives back when its page replaces one whose process crashed: the
// composer's text, and one notice that the chart was restarted. (The area being drawn is
// kept by the chart's toolbar, which owns the drawing.) A question being edited is not
// kept: given back, it would read as a new question, not as the edit of an earlier one.
import { forgetKeptWork, keepForRestart, keptAfterRestart, takeRestartNotice } from '../app/pageRestart';
import { assistantChat, type ChatState } from '../assistant/assistantChat';
import type { Language } from '../i18n/locale';
import { useMapStore } from '../map/mapStore';
import { notify } from '../ui/notify';

export const DRAFT_KEY = 'pelora.restart.draft';
const NOTICE_SECONDS = 10;

const keptDraft = (state: ChatState) => (state.editingId === null && state.draft) || null;

// `noticeText` words the restart notice in a language: the notice is read again after a
// language switch.
export function keepWorkAcrossRestart(noticeText: (language: Language) => string): () => void {
  const chat = assistantChat.useChat;
  const stop = chat.subscribe((state, before) => {
    if (keptDraft(state) !== keptDraft(before)) keepForRestart(DRAFT_KEY, keptDraft(state));
  });
  const kept = keptAfterRestart(DRAFT_KEY);
  if (kept && !chat.getState().draft) {
    assistantChat.setDraft(kept);
    console.info(`pelora: the composer's text was given back after a restart (${kept.length} characters)`);
  } else if (kept) keepForRestart(DRAFT_KEY, keptDraft(chat.getState()));
  if (takeRestartNotice())
    notify.open({ key: 'page-restarted', type: 'warning', content: noticeText, duration: NOTICE_SECONDS });
  return stop;
}

// At sign-out the account's half-done work goes with it: what was kept for a restart, the
// composer's text (an edit included) and the drawn area, so the next account to sign in
// on this page finds none of it.
export function dropWorkAtSignOut(): void {
  forgetKeptWork();
  assistantChat.cancelEdit();
  useMapStore.getState().requestClearPolygon();
}
