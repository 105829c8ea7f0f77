// The assistant's road to the native side: its commands and its event stream
// ("assistant-event"). Records keep the wire names the native side writes.
import { invoke, listen } from '../native/bridge';

// A step of an answer as stored with the message; the page adds `startedAt` to a live
// reasoning part.
export type MessagePart =
  | { type: 'thinking'; text: string; ms?: number; startedAt?: number }
  | { type: 'text'; text: string }
  | {
      type: 'tool';
      id: string;
      name: string;
      input: Record<string, unknown>;
      state: 'running' | 'ok' | 'error';
      summary?: string;
    }
  | { type: 'artifact'; artifact: Record<string, unknown> };

export interface ChatMessage {
  id: string;
  role: 'user' | 'assistant' | 'error';
  text: string;
  parts: MessagePart[];
  meta: Record<string, unknown>;
  createdAt: string;
}

export interface ChatRequest {
  requestId: string;
  conversationId: string;
  userMessageId: string;
  assistantMessageId: string;
  turnId: string;
  message: string;
  context: Record<string, unknown>;
  peloraApi?: string;
  language: string;
  // Asked again in place of this stored question, which goes with everything after it
  // once the new answer begins.
  replacesMessageId?: string;
}

export interface ChatReply {
  conversationId: string;
  title: string;
  // Null when nothing was stored: a question asked again, stopped before its answer began.
  message: ChatMessage | null;
}

// One step of a running turn; every kind names the request it belongs to.
export type AssistantEvent =
  | { kind: 'conversation'; request_id: string; conversation_id: string; title: string }
  | { kind: 'thinking_delta' | 'text_delta'; request_id: string; text: string }
  | { kind: 'tool_start'; request_id: string; id: string; name: string; input?: unknown }
  | { kind: 'tool_end'; request_id: string; id: string; name: string; ok: boolean; summary: string }
  | { kind: 'artifact'; request_id: string; artifact: Record<string, unknown> }
  | { kind: 'map_action'; request_id: string; action: Record<string, unknown> }
  | { kind: 'spots_changed'; request_id: string };

const ASSISTANT_EVENT = 'assistant-event';

// Answers after every event of its turn has been delivered.
export function chat(request: ChatRequest): Promise<ChatReply> {
  return invoke<ChatReply>('assistant_chat', { request });
}

// The running turn ends at its next check and still answers with what it has.
export function cancel(requestId: string): Promise<null> {
  return invoke<null>('assistant_cancel', { requestId });
}

// Hands every assistant event to `callback`; resolves to the end of the subscription.
export function onEvent(callback: (event: AssistantEvent) => void): Promise<() => void> {
  return listen<AssistantEvent>(ASSISTANT_EVENT, (event) => callback(event.payload));
}

// One stored conversation as `chat_get` answers it.
export interface StoredConversation {
  id: string;
  title: string;
  messages: ChatMessage[];
}

// A row of the conversation list.
export interface ConversationSummary {
  id: string;
  title: string;
  createdAt: string;
  updatedAt: string;
  messageCount: number;
  preview: string | null;
}

// What `assistant_status` finds out about the assistant's server.
export interface AssistantStatus {
  backendUrl: string;
  reachable: boolean;
  signedIn: boolean;
  configured: boolean;
  model: string | null;
  provider: string | null;
  message: string | null;
}

export async function getChat(id: string): Promise<StoredConversation | null> {
  const detail = await invoke<{
    conversation: { id: string; title: string };
    messages: ChatMessage[];
  } | null>('chat_get', { id });
  if (detail === null) return null;
  return { id: detail.conversation.id, title: detail.conversation.title, messages: detail.messages };
}

export function listChats(query: string | null): Promise<ConversationSummary[]> {
  return invoke<ConversationSummary[]>('chat_list', { query });
}

export function renameChat(id: string, title: string): Promise<unknown> {
  return invoke('chat_rename', { id, title });
}

export function deleteChat(id: string): Promise<boolean> {
  return invoke<boolean>('chat_delete', { id });
}

export function status(language: string): Promise<AssistantStatus> {
  return invoke<AssistantStatus>('assistant_status', { language });
}
