// One conversation with the assistant as the page holds it: the messages, the answer
// being written and the turn that writes it. At most one turn runs at a time; events
// of any other request are ignored.
import { create, type StoreApi, type UseBoundStore } from 'zustand';

import { failureText } from '../http/accountApi';
import { currentUiTag, languageOf } from '../i18n/locale';
import * as api from './assistantApi';
import type { AssistantEvent, ChatMessage, ChatReply, ChatRequest } from './assistantApi';
import { flyToTarget, moveMapTo, type MapTarget } from './mapMoves';
import { applyAssistantEvent } from './transcriptParts';

// The chat's tests and callers read failures through this module.
export { failureText };

// A transcript message: the stored record, plus `pending` while its answer is written.
export type PageMessage = ChatMessage & { pending?: boolean };

export interface ChatState {
  conversationId: string | null;
  title: string;
  messages: PageMessage[];
  running: boolean;
}

export interface AskOptions {
  language: string;
  context?: Record<string, unknown>;
  peloraApi?: string;
}

// What the chat needs of the outside world; tests give their own.
export interface ChatDeps {
  chat(request: ChatRequest): Promise<ChatReply>;
  cancel(requestId: string): Promise<null>;
  onEvent(callback: (event: AssistantEvent) => void): Promise<() => void>;
  now(): number;
  newId(): string;
  // The assistant's show_on_map: the chart moves while the answer goes on.
  moveMap(target: MapTarget): void;
}

// A random UUID, or where the browser has none, the time and a random number in base 36.
export function newId(): string {
  if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  return `${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`;
}

export interface AssistantChat {
  useChat: UseBoundStore<StoreApi<ChatState>>;
  // Subscribes to the event stream; resolves to the end of the subscription.
  listen(): Promise<() => void>;
  // Sends one question as a new turn; settles when the turn has ended either way.
  ask(text: string, options: AskOptions, failedText: string): Promise<void>;
  stop(): Promise<void>;
  newConversation(): void;
}

export function createAssistantChat(deps: ChatDeps): AssistantChat {
  const useChat = create<ChatState>(() => ({
    conversationId: null,
    title: '',
    messages: [],
    running: false,
  }));
  // Read synchronously by the event handler: an event can arrive before React has seen
  // the state of the send that caused it.
  let runningRequest: string | null = null;
  let pendingId: string | null = null;

  const updatePending = (change: (message: PageMessage) => PageMessage) =>
    useChat.setState((state) => ({
      messages: state.messages.map((message) => (message.id === pendingId ? change(message) : message)),
    }));

  const handle = (event: AssistantEvent) => {
    if (runningRequest === null || event.request_id !== runningRequest) return;
    if (event.kind === 'conversation') {
      useChat.setState({ title: event.title });
      return;
    }
    if (event.kind === 'map_action' && event.action.type === 'fly_to') {
      const target = flyToTarget(event.action);
      if (target) deps.moveMap(target);
      return;
    }
    const now = deps.now();
    updatePending((message) => ({ ...message, parts: applyAssistantEvent(message.parts, event, now) }));
  };

  const ask = async (text: string, options: AskOptions, failedText: string) => {
    const question = text.trim();
    if (!question || runningRequest !== null) return;
    let { conversationId } = useChat.getState();
    if (conversationId === null) {
      conversationId = deps.newId();
      useChat.setState({ conversationId });
    }
    const requestId = deps.newId();
    const asked: PageMessage = {
      id: deps.newId(),
      role: 'user',
      text: question,
      parts: [],
      meta: {},
      createdAt: new Date(deps.now()).toISOString(),
    };
    const answer: PageMessage = {
      id: deps.newId(),
      role: 'assistant',
      text: '',
      parts: [],
      meta: {},
      createdAt: '',
      pending: true,
    };
    runningRequest = requestId;
    pendingId = answer.id;
    useChat.setState((state) => ({ messages: [...state.messages, asked, answer], running: true }));
    try {
      const reply = await deps.chat({
        requestId,
        conversationId,
        userMessageId: asked.id,
        assistantMessageId: answer.id,
        turnId: deps.newId(),
        message: question,
        context: options.context ?? {},
        peloraApi: options.peloraApi,
        language: options.language,
      });
      useChat.setState({ title: reply.title });
      updatePending(() => reply.message);
    } catch (error) {
      updatePending((message) => ({
        ...message,
        role: 'error',
        text: failureText(error, failedText),
        pending: false,
      }));
    } finally {
      runningRequest = null;
      pendingId = null;
      useChat.setState({ running: false });
    }
  };

  return {
    useChat,
    listen: () => deps.onEvent(handle),
    ask,
    stop: async () => {
      if (runningRequest !== null) await deps.cancel(runningRequest);
    },
    newConversation: () => {
      if (runningRequest !== null) return;
      useChat.setState({ conversationId: null, title: '', messages: [] });
    },
  };
}

// The page's one assistant chat.
export const assistantChat = createAssistantChat({
  chat: api.chat,
  cancel: api.cancel,
  onEvent: api.onEvent,
  now: () => Date.now(),
  newId,
  moveMap: (target) => moveMapTo(target, languageOf(currentUiTag())),
});
