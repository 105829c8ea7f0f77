// What the panel's buttons and the chart's hand-offs ask of the conversation, with the
// options every question carries: the UI language, the map context and the data host.
import { mapDataBaseAddress } from '../http/addresses';
import { currentUiTag, languageOf } from '../i18n/locale';
import { assistantChat } from './assistantChat';
import { assistantText } from './assistantTexts';
import { buildMapContext } from './mapContext';
import { requestComposerFocus, usePanelUi } from './panelUi';

const NEW_CHAT_FOCUS_MS = 30;

export function askOptions() {
  return { language: currentUiTag(), context: buildMapContext(), peloraApi: mapDataBaseAddress() };
}

const failedText = () => assistantText('actionFailed', languageOf(currentUiTag()));

export function sendQuestion(text: string, fromComposer: boolean): Promise<void> {
  const { editingId } = assistantChat.useChat.getState();
  const askedAgain = fromComposer && editingId ? editingId : undefined;
  return assistantChat.ask(text, { ...askOptions(), fromComposer, askedAgain }, failedText());
}

export function askAgain(answerId: string): Promise<void> {
  return assistantChat.askAgain(answerId, askOptions(), failedText());
}

export function startNewConversation(): void {
  if (assistantChat.isRunning()) return;
  assistantChat.newConversation();
  usePanelUi.setState({ historyOpen: false });
  window.setTimeout(requestComposerFocus, NEW_CHAT_FOCUS_MS);
}

export async function openConversation(id: string): Promise<void> {
  usePanelUi.setState({ tab: 'chat', historyOpen: false });
  await assistantChat.open(id, failedText());
}

export function reopenLastConversation(): Promise<void> {
  return assistantChat.reopenLast(failedText());
}

export function stopAnswer(): Promise<void> {
  return assistantChat.stop(failedText());
}
