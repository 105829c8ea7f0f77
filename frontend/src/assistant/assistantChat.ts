// One conversation with the assistant as the page holds it: the messages, the answer
// being written and the turn that writes it. At most one turn runs at a time; events
// of any other request are ignored.
import { create, type StoreApi, type UseBoundStore } from 'zustand';

import { deliverOnceLoaded, loadOnce } from '../app/lazyChunk';
import { failureText } from '../http/accountApi';
import { currentUiTag } from '../i18n/locale';
import * as api from './assistantApi';
import { notify } from '../ui/notify';
import type { AssistantEvent, ChatMessage, ChatReply, ChatRequest, StoredConversation } from './assistantApi';
import {
  mustSignIn,
  openConnectionDialog,
  recheckAfterAnswer,
  refreshConnection,
  useConnection,
} from './assistantConnection';
import { reloadSpots } from './spots/spotBook';
import { flyToTarget, moveMapTo, type MapTarget } from './mapMoves';
import { applyAssistantEvent, proposalArtifact } from './transcriptParts';
import { browserKeyStore, type KeyStore } from './keyStore';

// The chat's tests and callers read failures through this module.
export { failureText };

// A transcript message: the stored record, plus `pending` while its answer is written.
// `replaces` (on a question asked again) names the stored question it takes the place
// of once its answer begins; `unsaved` marks a question and its failure that were never
// stored, its turn having failed before anything of it was.
export type PageMessage = ChatMessage & { pending?: boolean; replaces?: string; unsaved?: boolean };

export interface ChatState {
  conversationId: string | null;
  title: string;
  messages: PageMessage[];
  running: boolean;
  // The composer's text, here so that hand-offs from the chart can fill it.
  draft: string;
  // The question being edited: sending from the composer asks again from it.
  editingId: string | null;
  // Grows after every turn, so the conversation list reloads.
  historyRefresh: number;
  // Grows when a question is sent or a conversation opened: the transcript goes to its
  // end and follows it again, wherever the user had scrolled.
  toEnd: number;
}

export interface AskOptions {
  language: string;
  context?: Record<string, unknown>;
  peloraApi?: string;
  // The question asked again (or edited): the new one takes its place, and that of
  // everything after it, once the new answer begins, never before.
  askedAgain?: string;
  fromComposer?: boolean;
}

// The key under which the current conversation is kept across a reload.
export const LAST_CONVERSATION_KEY = 'sv-assistant-last-conversation';

// What the chat needs of the outside world; tests give their own.
export interface ChatDeps {
  chat(request: ChatRequest): Promise<ChatReply>;
  cancel(requestId: string): Promise<null>;
  getChat(id: string): Promise<StoredConversation | null>;
  deleteChat(id: string): Promise<boolean>;
  onEvent(callback: (event: AssistantEvent) => void): Promise<() => void>;
  now(): number;
  newId(): string;
  // The assistant's show_on_map: the chart moves while the answer goes on.
  moveMap(target: MapTarget): void;
  // True when the account must sign in (or change its password) before asking; the
  // chat then opens the connection dialog instead.
  mustSignIn(): boolean;
  openConnection(): void;
  // After a failed turn the connection may be the cause.
  refreshStatus(): void;
  // A turn's stored answer came back: the server was reached, whatever was shown of it.
  answerArrived(): void;
  spotsChanged(): void;
  // A proposed map setup came in; its card is drawn from the answer's parts either way.
  proposalArrived?(artifact: Record<string, unknown>): void;
  // A failure the user must see outside the transcript.
  showError(message: string): void;
  storage: KeyStore;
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
  // `failedText` is what a failure without words of its own is shown as.
  ask(text: string, options: AskOptions, failedText: string): Promise<void>;
  // Asks the running turn to stop; a refused request is a notice, the turn goes on.
  stop(failedText: string): Promise<void>;
  // Refused while a turn runs; the composer is emptied unless `keepDraft`.
  newConversation(options?: { keepDraft?: boolean }): void;
  // Makes a stored conversation current; false when it no longer exists or could not be read.
  open(id: string, failedText: string): Promise<boolean>;
  // Reopens the conversation of the last session, when it still exists.
  reopenLast(failedText: string): Promise<void>;
  // The question before `answerId`, asked again as a new turn.
  askAgain(answerId: string, options: AskOptions, failedText: string): Promise<void>;
  edit(messageId: string): void;
  cancelEdit(): void;
  setDraft(text: string): void;
  // Deletes a stored conversation; resolves to whether one was deleted, rejects with the
  // failure. The one whose answer is being written is stopped first and deleted once its
  // turn has ended; the current one leaves the panel empty, its composer too.
  remove(id: string): Promise<boolean>;
  isRunning(): boolean;
}

export function createAssistantChat(deps: ChatDeps): AssistantChat {
  const useChat = create<ChatState>(() => ({
    conversationId: null,
    title: '',
    messages: [],
    running: false,
    draft: '',
    editingId: null,
    historyRefresh: 0,
    toEnd: 0,
  }));
  // Read synchronously by the event handler: an event can arrive before React has seen
  // the state of the send that caused it.
  let runningRequest: string | null = null;
  let pendingId: string | null = null;
  // The running turn's question, and whether it has its place in the stored conversation
  // (the native side says so with the "conversation" event): until then a question asked
  // again leaves the one it replaces, and that one's answer, where they are.
  let askedId: string | null = null;
  let placed = false;
  // Settles when the running turn has ended, whichever way.
  let turnEnded: Promise<void> = Promise.resolve();

  const updatePending = (change: (message: PageMessage) => PageMessage) =>
    useChat.setState((state) => ({
      messages: state.messages.map((message) => (message.id === pendingId ? change(message) : message)),
    }));

  // The running turn's question has its place: what it replaces goes from the page as it
  // went from the store.
  const takePlace = () => {
    if (placed) return;
    placed = true;
    useChat.setState((state) => {
      const asked = state.messages.findIndex((message) => message.id === askedId);
      if (asked < 0 || state.messages[asked].replaces === undefined) return {};
      const from = state.messages.findIndex((message) => message.id === state.messages[asked].replaces);
      const question = { ...state.messages[asked] };
      delete question.replaces;
      const kept = from >= 0 && from < asked ? state.messages.slice(0, from) : state.messages.slice(0, asked);
      return { messages: [...kept, question, ...state.messages.slice(asked + 1)] };
    });
  };

  const handle = (event: AssistantEvent) => {
    if (runningRequest === null || event.request_id !== runningRequest) return;
    if (event.kind === 'conversation') {
      useChat.setState({ title: event.title });
      takePlace();
      return;
    }
    if (event.kind === 'spots_changed') {
      deps.spotsChanged();
      return;
    }
    if (event.kind === 'map_action' && event.action.type === 'fly_to') {
      const target = flyToTarget(event.action);
      if (target) deps.moveMap(target);
      return;
    }
    if (event.kind === 'map_action' && event.action.type === 'propose')
      deps.proposalArrived?.(proposalArtifact(event.action));
    const now = deps.now();
    updatePending((message) => ({ ...message, parts: applyAssistantEvent(message.parts, event, now) }));
  };

  const clear = () => {
    useChat.setState({ conversationId: null, title: '', messages: [], editingId: null });
    deps.storage.remove(LAST_CONVERSATION_KEY);
  };

  const ask = (text: string, options: AskOptions, failedText: string): Promise<void> => {
    const question = text.trim();
    if (!question || runningRequest !== null) return Promise.resolve();
    if (deps.mustSignIn()) {
      const { draft } = useChat.getState();
      if (options.fromComposer || !draft.trim()) useChat.setState({ draft: text });
      deps.openConnection();
      return Promise.resolve();
    }
    // Claimed before the first wait, so a second send in the meantime is refused.
    const requestId = deps.newId();
    runningRequest = requestId;
    turnEnded = runTurn(requestId, question, options, failedText);
    return turnEnded;
  };

  // The stored question a question asked again replaces: the one the user asked again,
  // or the one a failed attempt at it was to replace. None for a question that was never
  // stored: asking it again is a new question.
  const replacedBy = (again: PageMessage | undefined) => {
    if (again === undefined) return undefined;
    return again.replaces ?? (again.unsaved ? undefined : again.id);
  };

  const runTurn = async (requestId: string, question: string, options: AskOptions, failedText: string) => {
    let { conversationId } = useChat.getState();
    const again =
      options.askedAgain === undefined || conversationId === null
        ? undefined
        : useChat.getState().messages.find((message) => message.id === options.askedAgain);
    const replaces = replacedBy(again);
    // A failed attempt that only the page holds gives way at once; what is stored stays
    // until the new answer begins.
    if (again?.unsaved) {
      useChat.setState((state) => ({
        messages: state.messages.slice(
          0,
          state.messages.findIndex((message) => message.id === again.id),
        ),
      }));
    }
    if (conversationId === null) {
      conversationId = deps.newId();
      useChat.setState({ conversationId });
      deps.storage.set(LAST_CONVERSATION_KEY, conversationId);
    }
    const asked: PageMessage = {
      id: deps.newId(),
      role: 'user',
      text: question,
      parts: [],
      meta: {},
      createdAt: new Date(deps.now()).toISOString(),
      ...(replaces === undefined ? {} : { replaces }),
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
    pendingId = answer.id;
    askedId = asked.id;
    placed = false;
    useChat.setState((state) => ({
      messages: [...state.messages, asked, answer],
      running: true,
      editingId: null,
      toEnd: state.toEnd + 1,
      ...(options.fromComposer ? { draft: '' } : {}),
    }));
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
        ...(replaces === undefined ? {} : { replacesMessageId: replaces }),
      });
      const stored = reply.message;
      if (stored === null) {
        // Stopped before the answer began: nothing was replaced, nothing is left of it
        // but what was typed, back in the composer (unless the user typed on meanwhile),
        // editing the question it was to replace while that is shown.
        useChat.setState((state) => {
          const messages = state.messages.filter(
            (message) => message.id !== asked.id && message.id !== answer.id,
          );
          if (!options.fromComposer || state.draft.trim()) return { messages };
          const editingId =
            replaces !== undefined && messages.some((message) => message.id === replaces) ? replaces : null;
          return { messages, draft: question, editingId };
        });
      } else {
        takePlace();
        useChat.setState({ title: reply.title });
        updatePending(() => stored);
        deps.answerArrived();
      }
    } catch (error) {
      const unsaved = !placed;
      updatePending((message) => ({
        ...message,
        role: 'error',
        text: failureText(error, failedText),
        pending: false,
        ...(unsaved ? { unsaved } : {}),
      }));
      if (unsaved) {
        useChat.setState((state) => ({
          messages: state.messages.map((message) =>
            message.id === asked.id ? { ...message, unsaved } : message,
          ),
        }));
      }
      deps.refreshStatus();
    } finally {
      runningRequest = null;
      pendingId = null;
      askedId = null;
      useChat.setState((state) => ({ running: false, historyRefresh: state.historyRefresh + 1 }));
    }
  };

  const open = async (id: string, failedText: string) => {
    if (runningRequest !== null) return false;
    let stored: StoredConversation | null;
    try {
      stored = await deps.getChat(id);
    } catch (error) {
      deps.showError(failureText(error, failedText));
      return false;
    }
    if (stored === null) {
      deps.storage.remove(LAST_CONVERSATION_KEY);
      return false;
    }
    // A turn started while the conversation loaded keeps the panel.
    if (runningRequest !== null) return false;
    useChat.setState((state) => ({
      conversationId: stored.id,
      title: stored.title,
      messages: stored.messages,
      editingId: null,
      toEnd: state.toEnd + 1,
    }));
    deps.storage.set(LAST_CONVERSATION_KEY, stored.id);
    return true;
  };

  return {
    useChat,
    listen: () => deps.onEvent(handle),
    ask,
    stop: async (failedText) => {
      if (runningRequest === null) return;
      try {
        await deps.cancel(runningRequest);
      } catch (error) {
        deps.showError(failureText(error, failedText));
      }
    },
    newConversation: (options = {}) => {
      if (runningRequest !== null) return;
      clear();
      if (!options.keepDraft) useChat.setState({ draft: '' });
    },
    open,
    reopenLast: async (failedText) => {
      const id = deps.storage.get(LAST_CONVERSATION_KEY);
      if (id) await open(id, failedText);
    },
    askAgain: async (answerId, options, failedText) => {
      if (runningRequest !== null) return;
      const { messages } = useChat.getState();
      const at = messages.findIndex((message) => message.id === answerId);
      const question = messages
        .slice(0, Math.max(at, 0))
        .reverse()
        .find((message) => message.role === 'user');
      if (!question) return;
      await ask(question.text, { ...options, askedAgain: question.id, fromComposer: false }, failedText);
    },
    edit: (messageId) => {
      if (runningRequest !== null) return;
      const message = useChat.getState().messages.find((m) => m.id === messageId && m.role === 'user');
      if (message) useChat.setState({ editingId: message.id, draft: message.text });
    },
    cancelEdit: () => useChat.setState({ editingId: null, draft: '' }),
    setDraft: (draft) => useChat.setState({ draft }),
    remove: async (id) => {
      // The answer would otherwise be stored into a conversation that is gone, and the
      // next question would bring the deleted id back.
      while (runningRequest !== null && useChat.getState().conversationId === id) {
        await deps.cancel(runningRequest);
        await turnEnded;
      }
      // Emptied before the deletion, so that no question sent meanwhile joins it.
      if (useChat.getState().conversationId === id) {
        clear();
        useChat.setState({ draft: '' });
      }
      return deps.deleteChat(id);
    },
    isRunning: () => runningRequest !== null,
  };
}

// A proposal to count and offer in the tray while the assistant is out of sight. Its
// module loads when first needed (the proposal modules read this one's storage helper);
// proposals that come while it loads, or after a failed load, wait for it.
export const proposalArrived: (artifact: Record<string, unknown>) => void = deliverOnceLoaded(
  loadOnce(() => import('./proposals/proposalArrival')),
  (module, artifact) => module.noteProposalArrival(artifact),
  (error) => console.warn('[assistant] proposal tray not loaded:', failureText(error, '')),
);

// The page's one assistant chat.
export const assistantChat = createAssistantChat({
  chat: api.chat,
  cancel: api.cancel,
  getChat: api.getChat,
  deleteChat: api.deleteChat,
  onEvent: api.onEvent,
  now: () => Date.now(),
  newId,
  moveMap: (target) => moveMapTo(target, 'assistant'),
  mustSignIn: () => mustSignIn(useConnection.getState().session),
  openConnection: () => openConnectionDialog(),
  refreshStatus: () => void refreshConnection(currentUiTag()),
  answerArrived: () => void recheckAfterAnswer(currentUiTag()),
  spotsChanged: () => void reloadSpots(),
  proposalArrived,
  showError: (message) => notify.error(message),
  storage: browserKeyStore,
});
