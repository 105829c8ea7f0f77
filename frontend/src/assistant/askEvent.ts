// The window event "sv-assistant-ask": other page parts hand the assistant a question,
// a point of the chart or a zone. A point only fills the composer; a question starts a
// new conversation, unless a turn is running.
import { currentUiTag, languageOf } from '../i18n/locale';
import { notify } from '../ui/notify';
import { openAssistantPanel } from '../workspace/assistantToggle';
import { assistantChat } from './assistantChat';
import { assistantText } from './assistantTexts';
import { sendQuestion } from './panelActions';
import { requestComposerFocus, usePanelUi, type AttachedZone } from './panelUi';

export const ASK_EVENT = 'sv-assistant-ask';
const POINT_FOCUS_MS = 60;

export interface AskZone {
  id?: string | null;
  name?: string | null;
  ring: [number, number][];
}

export interface AssistantAskDetail {
  question?: string;
  point?: [number, number];
  zone?: AskZone | null;
}

export function askAssistant(detail: AssistantAskDetail): void {
  window.dispatchEvent(new CustomEvent<AssistantAskDetail>(ASK_EVENT, { detail }));
}

// A question about a point of the chart; nothing unless both numbers are finite.
export function askAssistantAboutPoint(lon: number, lat: number, question = ''): void {
  if (!Number.isFinite(lon) || !Number.isFinite(lat)) return;
  askAssistant({ question, point: [lon, lat] });
}

function validPoint(point: unknown): point is [number, number] {
  return (
    Array.isArray(point) &&
    point.length === 2 &&
    point.every((value) => typeof value === 'number' && Number.isFinite(value))
  );
}

// The zone as the chat's context: a ring of at least 3 points; id and name only when set.
export function zoneContext(zone: AskZone | null | undefined): AttachedZone | undefined {
  if (!zone || !Array.isArray(zone.ring) || zone.ring.length < 3) return undefined;
  return { ...(zone.id ? { id: zone.id } : {}), ...(zone.name ? { name: zone.name } : {}), ring: zone.ring };
}

const zoneOf = (detail: AssistantAskDetail): AttachedZone | null => zoneContext(detail.zone) ?? null;

export function handleAskEvent(detail: AssistantAskDetail): void {
  const language = languageOf(currentUiTag());
  const question = typeof detail.question === 'string' ? detail.question.trim() : '';
  if (validPoint(detail.point)) {
    openAssistantPanel();
    usePanelUi.setState({ tab: 'chat', historyOpen: false, picked: detail.point });
    const wasEmpty = !assistantChat.useChat.getState().draft.trim();
    if (wasEmpty) assistantChat.setDraft(question || assistantText('pointQuestion', language));
    window.setTimeout(() => {
      requestComposerFocus();
      if (wasEmpty) {
        const input = document.querySelector<HTMLTextAreaElement>('[data-testid="assistant-input"]');
        input?.select();
      }
    }, POINT_FOCUS_MS);
    return;
  }
  if (!question) return;
  openAssistantPanel();
  usePanelUi.setState({ tab: 'chat', historyOpen: false });
  const zone = zoneOf(detail);
  if (assistantChat.isRunning()) {
    if (zone) usePanelUi.setState({ zone });
    if (!assistantChat.useChat.getState().draft.trim()) assistantChat.setDraft(question);
    notify.warning((l) => assistantText('busyWait', l));
    return;
  }
  assistantChat.newConversation({ keepDraft: true });
  usePanelUi.setState({ zone });
  void sendQuestion(question, false);
}

export function listenForAsks(): () => void {
  const onAsk = (event: Event) => {
    const detail = (event as CustomEvent<AssistantAskDetail>).detail;
    if (detail && typeof detail === 'object') handleAskEvent(detail);
  };
  window.addEventListener(ASK_EVENT, onAsk);
  return () => window.removeEventListener(ASK_EVENT, onAsk);
}
