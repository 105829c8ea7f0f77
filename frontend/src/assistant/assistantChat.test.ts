import { describe, expect, it, vi } from 'vitest';

import type { AssistantEvent, ChatReply, ChatRequest } from './assistantApi';
import { createAssistantChat, failureText, type ChatDeps } from './assistantChat';

// A native side under the test's control: it hands out the request, and the test emits
// events and settles the reply when it chooses.
function fakeNative() {
  let emit: (event: AssistantEvent) => void = () => {};
  let settle: { resolve(reply: ChatReply): void; reject(error: unknown): void } | null = null;
  const requests: ChatRequest[] = [];
  let ids = 0;
  const deps: ChatDeps = {
    chat: (request) => {
      requests.push(request);
      return new Promise<ChatReply>((resolve, reject) => {
        settle = { resolve, reject };
      });
    },
    cancel: vi.fn(async () => null),
    onEvent: async (callback) => {
      emit = callback;
      return () => {
        emit = () => {};
      };
    },
    now: () => 1_700_000_000_000,
    newId: () => `id-${++ids}`,
    moveMap: vi.fn(),
  };
  return { deps, requests, emit: (e: AssistantEvent) => emit(e), settle: () => settle! };
}

describe('assistant chat', () => {
  it('routes only its own request’s events to the pending answer, then takes the stored reply', async () => {
    const native = fakeNative();
    const chat = createAssistantChat(native.deps);
    await chat.listen();
    const asking = chat.ask('  Tàu mình đang ở đâu?  ', { language: 'vi-VN' }, 'failed');
    const [request] = native.requests;
    expect(request).toMatchObject({
      conversationId: 'id-1',
      requestId: 'id-2',
      userMessageId: 'id-3',
      assistantMessageId: 'id-4',
      turnId: 'id-5',
      message: 'Tàu mình đang ở đâu?',
      language: 'vi-VN',
      context: {},
    });
    expect(chat.useChat.getState().running).toBe(true);

    // A second question while the turn runs is not sent.
    await chat.ask('again', { language: 'vi-VN' }, 'failed');
    expect(native.requests).toHaveLength(1);

    const r = request.requestId;
    native.emit({ kind: 'conversation', request_id: r, conversation_id: 'id-1', title: 'Tàu mình' });
    native.emit({ kind: 'text_delta', request_id: r, text: 'Tàu ' });
    native.emit({ kind: 'text_delta', request_id: 'someone-else', text: 'NOT MINE' });
    native.emit({ kind: 'text_delta', request_id: r, text: 'ở đây.' });
    const live = chat.useChat.getState();
    expect(live.title).toBe('Tàu mình');
    expect(live.messages.map((m) => [m.role, m.text, m.pending ?? false])).toEqual([
      ['user', 'Tàu mình đang ở đâu?', false],
      ['assistant', '', true],
    ]);
    expect(live.messages[1].parts).toEqual([{ type: 'text', text: 'Tàu ở đây.' }]);

    const stored = {
      id: 'id-4',
      role: 'assistant' as const,
      text: 'Tàu ở đây.',
      parts: [{ type: 'text' as const, text: 'Tàu ở đây.' }],
      meta: { cancelled: false },
      createdAt: '2026-01-01T00:00:00.000Z',
    };
    native.settle().resolve({ conversationId: 'id-1', title: 'Tàu mình', message: stored });
    await asking;
    const done = chat.useChat.getState();
    expect(done.running).toBe(false);
    expect(done.messages[1]).toEqual(stored);

    // After the turn its late events change nothing.
    native.emit({ kind: 'text_delta', request_id: r, text: 'late' });
    expect(chat.useChat.getState().messages[1]).toEqual(stored);
  });

  it('moves the chart for its own turn’s show_on_map and draws nothing for it', async () => {
    const native = fakeNative();
    const chat = createAssistantChat(native.deps);
    await chat.listen();
    void chat.ask('Show me Hòn Tre', { language: 'en' }, 'x');
    const r = native.requests[0].requestId;
    const fly = (request_id: string, action: Record<string, unknown>) =>
      native.emit({ kind: 'map_action', request_id, action: { type: 'fly_to', ...action } });
    fly('someone-else', { lat: 1, lon: 2, zoom: 9 });
    fly(r, { lat: 'x', lon: 2 });
    fly(r, { lat: 12.2, lon: 109.3, zoom: 11, label: 'Hòn Tre' });
    fly(r, { lat: 12.2, lon: 109.3 });
    expect(native.deps.moveMap).toHaveBeenCalledTimes(2);
    expect(native.deps.moveMap).toHaveBeenNthCalledWith(1, { lat: 12.2, lon: 109.3, zoom: 11 });
    expect(native.deps.moveMap).toHaveBeenNthCalledWith(2, { lat: 12.2, lon: 109.3, zoom: 9 });
    expect(chat.useChat.getState().messages[1].parts).toEqual([]);
  });

  it('turns a failed turn into an error message and can start the next one', async () => {
    const native = fakeNative();
    const chat = createAssistantChat(native.deps);
    await chat.listen();
    const asking = chat.ask('Sóng thế nào?', { language: 'en' }, 'Something went wrong');
    native.emit({ kind: 'text_delta', request_id: native.requests[0].requestId, text: 'Partly' });
    native.settle().reject('Cannot reach the Pelora server.');
    await asking;
    const [, failed] = chat.useChat.getState().messages;
    expect(failed).toMatchObject({ role: 'error', text: 'Cannot reach the Pelora server.', pending: false });
    expect(failed.parts).toEqual([{ type: 'text', text: 'Partly' }]);

    // Same conversation for the next question.
    const next = chat.ask('Gió?', { language: 'en' }, 'x');
    expect(native.requests[1].conversationId).toBe(native.requests[0].conversationId);
    native.settle().reject({ code: 42 });
    await next;
    expect(chat.useChat.getState().messages.at(-1)!.text).toBe('x');
  });

  it('stops the running turn by its request id, and nothing when none runs', async () => {
    const native = fakeNative();
    const chat = createAssistantChat(native.deps);
    await chat.stop();
    expect(native.deps.cancel).not.toHaveBeenCalled();
    void chat.ask('q', { language: 'en' }, 'x');
    await chat.stop();
    expect(native.deps.cancel).toHaveBeenCalledWith(native.requests[0].requestId);
  });

  it('reads a failure’s words from an error, a text or an object message', () => {
    expect(failureText(new Error('boom'), 'f')).toBe('boom');
    expect(failureText('text', 'f')).toBe('text');
    expect(failureText({ message: 'obj' }, 'f')).toBe('obj');
    expect(failureText({ message: '' }, 'f')).toBe('f');
    expect(failureText(null, 'f')).toBe('f');
  });
});
