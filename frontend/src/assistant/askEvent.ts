// The window event "sv-assistant-ask": page parts (the zone drawer first) hand the
// assistant a question, with a zone to attach. The panel opens and asks it in a new
// conversation.
import { useEffect } from 'react';

import { currentUiTag } from '../i18n/locale';
import { notify } from '../ui/notify';
import { openAssistantPanel } from '../workspace/assistantToggle';
import { assistantChat } from './assistantChat';
import { mapContextNow } from './mapContext';

export const ASK_EVENT = 'sv-assistant-ask';

export interface AskZone {
  id: string | null;
  name: string | null;
  ring: [number, number][];
}

export interface AssistantAskDetail {
  question: string;
  zone?: AskZone | null;
}

export function askAssistant(detail: AssistantAskDetail): void {
  window.dispatchEvent(new CustomEvent<AssistantAskDetail>(ASK_EVENT, { detail }));
}

// The chat's zone context: a ring of at least 3 points; id and name only when set.
export function zoneContext(zone: AskZone | null | undefined): Record<string, unknown> | undefined {
  if (!zone || !Array.isArray(zone.ring) || zone.ring.length < 3) return undefined;
  const context: Record<string, unknown> = { ring: zone.ring };
  if (zone.id) context.id = zone.id;
  if (zone.name) context.name = zone.name;
  return context;
}

// Listens while mounted; `busy` is shown when a turn is still running.
export function useAssistantAsk(busy: () => string, failed: () => string): void {
  useEffect(() => {
    const onAsk = (event: Event) => {
      const detail = (event as CustomEvent<AssistantAskDetail>).detail;
      const question = typeof detail?.question === 'string' ? detail.question.trim() : '';
      if (!question) return;
      openAssistantPanel();
      if (assistantChat.useChat.getState().running) {
        notify.info(busy());
        return;
      }
      assistantChat.newConversation();
      const zone = zoneContext(detail.zone);
      const context = { ...mapContextNow(), ...(zone ? { zone } : {}) };
      void assistantChat.ask(question, { language: currentUiTag(), context }, failed());
    };
    window.addEventListener(ASK_EVENT, onAsk);
    return () => window.removeEventListener(ASK_EVENT, onAsk);
  }, [busy, failed]);
}
