// What the workspace gives back when its page replaces one whose process crashed: the
// composer's text, and one notice that the chart was restarted. (The area being drawn is
// kept by the chart's toolbar, which owns the drawing.)
import { keepForRestart, keptAfterRestart, takeRestartNotice } from '../app/pageRestart';
import { assistantChat } from '../assistant/assistantChat';
import { notify } from '../ui/notify';

export const DRAFT_KEY = 'pelora.restart.draft';
const NOTICE_SECONDS = 10;

export function keepWorkAcrossRestart(noticeText: () => string): () => void {
  const chat = assistantChat.useChat;
  const kept = keptAfterRestart(DRAFT_KEY);
  if (kept && !chat.getState().draft) {
    assistantChat.setDraft(kept);
    console.info(`pelora: the composer's text was given back after a restart (${kept.length} characters)`);
  }
  if (takeRestartNotice())
    notify.open({ key: 'page-restarted', type: 'warning', content: noticeText(), duration: NOTICE_SECONDS });
  return chat.subscribe((state, before) => {
    if (state.draft !== before.draft) keepForRestart(DRAFT_KEY, state.draft || null);
  });
}
