import { describe, expect, it, vi } from 'vitest';

import type { AssistantEvent, ChatMessage, ChatReply, ChatRequest, StoredConversation } from './assistantApi';
import {
  createAssistantChat,
  failureText,
  LAST_CONVERSATION_KEY,
  proposalArrived,
  type ChatDeps,
} from './assistantChat';

// The module that counts a proposal and offers it in the tray, whose load fails while
// `cutOff` says so, as when a navigation cuts the page's loads off.
const arrival = vi.hoisted(() => ({ cutOff: 0, noted: [] as unknown[] }));
vi.mock('./proposals/proposalArrival', () => {
  if (arrival.cutOff-- > 0) throw new TypeError('Importing a module script failed.');
  return { noteProposalArrival: (artifact: unknown) => arrival.noted.push(artifact) };
});

// A native side under the test's control: it hands out the request, and the test emits
// events and settles the reply when it chooses.
function fakeNative() {
  let emit: (event: AssistantEvent) => void = () => {};
  let settle: { resolve(reply: ChatReply): void; reject(error: unknown): void } | null = null;
  const requests: ChatRequest[] = [];
  const stored = new Map<string, string>();
  const conversations = new Map<string, StoredConversation>();
  const signIn = { needed: false };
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
    getChat: async (id) => conversations.get(id) ?? null,
    deleteChat: vi.fn(async (id: string) => conversations.delete(id)),
    now: () => 1_700_000_000_000,
    newId: () => `id-${++ids}`,
    moveMap: vi.fn(),
    mustSignIn: () => signIn.needed,
    openConnection: vi.fn(),
    refreshStatus: vi.fn(),
    answerArrived: vi.fn(),
    spotsChanged: vi.fn(),
    proposalArrived: vi.fn(),
    showError: vi.fn(),
    storage: {
      get: (key) => stored.get(key) ?? null,
      set: (key, value) => void stored.set(key, value),
      remove: (key) => void stored.delete(key),
    },
  };
  return {
    deps,
    requests,
    stored,
    conversations,
    signIn,
    emit: (e: AssistantEvent) => emit(e),
    settle: () => settle!,
  };
}

describe('assistant chat', () => {
  it('routes only its own request’s events to the pending answer, then takes the stored reply', async () => {
    const native = fakeNative();
    const chat = createAssistantChat(native.deps);
    await chat.listen();
    const asking = chat.ask('  Tàu mình đang ở đâu?  ', { language: 'vi-VN' }, 'failed');
    const [request] = native.requests;
    expect(request).toMatchObject({
      requestId: 'id-1',
      conversationId: 'id-2',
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
    native.emit({ kind: 'conversation', request_id: r, conversation_id: 'id-2', title: 'Tàu mình' });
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
    native.settle().resolve({ conversationId: 'id-2', title: 'Tàu mình', message: stored });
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
    expect(native.deps.moveMap).toHaveBeenNthCalledWith(1, {
      lat: 12.2,
      lon: 109.3,
      zoom: 11,
      label: 'Hòn Tre',
    });
    expect(native.deps.moveMap).toHaveBeenNthCalledWith(2, { lat: 12.2, lon: 109.3, zoom: 9 });
    expect(chat.useChat.getState().messages[1].parts).toEqual([]);
  });

  it('announces its own turn’s proposal and draws it as a card', async () => {
    const native = fakeNative();
    const chat = createAssistantChat(native.deps);
    await chat.listen();
    void chat.ask('Where for squid?', { language: 'en' }, 'x');
    const propose = (request_id: string) =>
      native.emit({ kind: 'map_action', request_id, action: { type: 'propose', id: 'p1', title: 'Squid' } });
    propose('someone-else');
    propose(native.requests[0].requestId);
    const card = { type: 'proposal', id: 'p1', title: 'Squid' };
    expect(native.deps.proposalArrived).toHaveBeenCalledTimes(1);
    expect(native.deps.proposalArrived).toHaveBeenCalledWith(card);
    expect(chat.useChat.getState().messages[1].parts).toEqual([{ type: 'artifact', artifact: card }]);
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

  it('says an answer came back only for a stored answer: not for a failure, nor for a stop before it began', async () => {
    const native = fakeNative();
    const chat = createAssistantChat(native.deps);
    const turn = async (end: (settle: ReturnType<typeof native.settle>) => void) => {
      const asking = chat.ask('Gió?', { language: 'en' }, 'x');
      end(native.settle());
      await asking;
      return [
        vi.mocked(native.deps.answerArrived).mock.calls.length,
        vi.mocked(native.deps.refreshStatus).mock.calls.length,
      ];
    };
    expect(await turn((settle) => settle.reject('Cannot reach the Pelora server.'))).toEqual([0, 1]);
    expect(await turn((settle) => settle.resolve({ conversationId: 'c', title: '', message: null }))).toEqual(
      [0, 1],
    );
    const stored = { id: 'a3', role: 'assistant' as const, text: 'Nhẹ.', parts: [], meta: {}, createdAt: '' };
    expect(
      await turn((settle) => settle.resolve({ conversationId: 'c', title: 'Gió', message: stored })),
    ).toEqual([1, 1]);
  });

  it('stops the running turn by its request id, nothing when none runs, and says so when the stop fails', async () => {
    const native = fakeNative();
    const chat = createAssistantChat(native.deps);
    await chat.stop('x');
    expect(native.deps.cancel).not.toHaveBeenCalled();
    void chat.ask('q', { language: 'en' }, 'x');
    await chat.stop('x');
    expect(native.deps.cancel).toHaveBeenCalledWith(native.requests[0].requestId);
    // A refused stop is a notice in its own words, else the fallback; the turn goes on.
    vi.mocked(native.deps.cancel).mockRejectedValueOnce(new Error('bridge closed'));
    await expect(chat.stop('Something went wrong')).resolves.toBeUndefined();
    vi.mocked(native.deps.cancel).mockRejectedValueOnce({ code: 7 });
    await chat.stop('Something went wrong');
    expect(vi.mocked(native.deps.showError).mock.calls).toEqual([
      ['bridge closed'],
      ['Something went wrong'],
    ]);
    expect(chat.isRunning()).toBe(true);
  });

  it('shows a failed open in its own words or the fallback, never an empty notice', async () => {
    const native = fakeNative();
    const chat = createAssistantChat(native.deps);
    native.deps.getChat = vi
      .fn<ChatDeps['getChat']>()
      .mockRejectedValueOnce(new Error('database is locked'))
      .mockRejectedValueOnce({ code: 'E_IO' })
      .mockRejectedValueOnce('');
    for (let i = 0; i < 3; i++) expect(await chat.open('c1', 'Something went wrong')).toBe(false);
    expect(vi.mocked(native.deps.showError).mock.calls).toEqual([
      ['database is locked'],
      ['Something went wrong'],
      ['Something went wrong'],
    ]);
  });

  // "Regenerate", "Retry" and "Edit": the stored question and its answer stay, in view
  // and in the store, until the native side says the new answer began.
  it.each([
    ['Retry', 'fails before it begins'],
    ['Edit', 'fails before it begins'],
    ['Retry', 'is stopped before it begins'],
    ['Edit', 'is stopped before it begins'],
    ['Edit', 'begins and is answered'],
    ['Retry', 'begins and then fails'],
  ] as const)('%s of a stored question, whose new turn %s', async (action, outcome) => {
    const native = fakeNative();
    const chat = createAssistantChat(native.deps);
    await chat.listen();
    const message = (id: string, role: ChatMessage['role'], text: string): ChatMessage => ({
      id,
      role,
      text,
      parts: [],
      meta: {},
      createdAt: '2026-01-01T00:00:00.000Z',
    });
    native.conversations.set('c1', {
      id: 'c1',
      title: 'Gió',
      messages: [
        message('u1', 'user', 'Gió?'),
        message('a1', 'assistant', 'Nhẹ.'),
        message('u2', 'user', 'Sóng?'),
        message('e2', 'error', 'Cannot reach the server.'),
      ],
    });
    expect(await chat.open('c1', 'x')).toBe(true);
    const question = action === 'Retry' ? 'Sóng?' : 'Sóng chiều nay?';
    if (action === 'Edit') chat.edit('u2');
    const asking =
      action === 'Retry'
        ? chat.askAgain('e2', { language: 'vi-VN' }, 'x')
        : chat.ask(question, { language: 'vi-VN', askedAgain: 'u2', fromComposer: true }, 'x');
    const [request] = native.requests;
    expect(request).toMatchObject({ conversationId: 'c1', message: question, replacesMessageId: 'u2' });
    const shown = () => chat.useChat.getState().messages.map((m) => [m.id, m.role, !!m.unsaved]);
    const asked = [request.userMessageId, 'user', false];
    const stored = [
      ['u1', 'user', false],
      ['a1', 'assistant', false],
    ];
    const before = [...stored, ['u2', 'user', false], ['e2', 'error', false]];
    expect(shown()).toEqual([...before, asked, [request.assistantMessageId, 'assistant', false]]);

    const r = request.requestId;
    const answer = { ...message(request.assistantMessageId, 'assistant', 'Sóng 1 m.'), meta: {} };
    if (outcome === 'fails before it begins') {
      native.settle().reject('Không kết nối được máy chủ Pelora.');
      await asking;
      expect(shown()).toEqual([
        ...before,
        [request.userMessageId, 'user', true],
        [request.assistantMessageId, 'error', true],
      ]);
      // Asked again, the failed attempt gives way, and the stored question is still the
      // one to replace.
      const again = chat.askAgain(request.assistantMessageId, { language: 'vi-VN' }, 'x');
      const next = native.requests[1];
      expect(next).toMatchObject({ message: question, replacesMessageId: 'u2' });
      expect(shown()).toEqual([
        ...before,
        [next.userMessageId, 'user', false],
        [next.assistantMessageId, 'assistant', false],
      ]);
      native.settle().reject('down');
      await again;
    } else if (outcome === 'is stopped before it begins') {
      native.settle().resolve({ conversationId: 'c1', title: 'Gió', message: null });
      await asking;
      expect(shown()).toEqual(before);
      expect(chat.useChat.getState().title).toBe('Gió');
      // An edit's words go back into the composer, editing the question still shown.
      expect(chat.useChat.getState()).toMatchObject(
        action === 'Edit' ? { draft: question, editingId: 'u2' } : { draft: '', editingId: null },
      );
    } else {
      native.emit({ kind: 'conversation', request_id: r, conversation_id: 'c1', title: 'Gió' });
      expect(shown()).toEqual([...stored, asked, [request.assistantMessageId, 'assistant', false]]);
      native.emit({ kind: 'text_delta', request_id: r, text: 'Sóng ' });
      if (outcome === 'begins and is answered') {
        native.settle().resolve({ conversationId: 'c1', title: 'Gió', message: answer });
      } else {
        native.settle().reject('Mất kết nối giữa chừng.');
      }
      await asking;
      const role = outcome === 'begins and is answered' ? 'assistant' : 'error';
      expect(shown()).toEqual([...stored, asked, [request.assistantMessageId, role, false]]);
      expect(chat.useChat.getState().messages.every((m) => m.replaces === undefined)).toBe(true);
    }
    expect(chat.isRunning()).toBe(false);
  });

  it('asks again, or sends an edit, of a question whose turn failed before it was stored', async () => {
    const native = fakeNative();
    const chat = createAssistantChat(native.deps);
    const failBeforeStoring = async (
      question: string,
      options: Partial<Parameters<typeof chat.ask>[1]> = {},
    ) => {
      const asking = chat.ask(question, { language: 'vi-VN', ...options }, 'x');
      native.settle().reject('Không kết nối được máy chủ Pelora.');
      await asking;
      return chat.useChat.getState().messages.at(-1)!;
    };
    // The first question of a new conversation: nothing of it was stored, not even the
    // conversation. Asked again, it is a new question, and its failure gives way.
    const failed = await failBeforeStoring('Sóng ngoài khơi?');
    expect(chat.useChat.getState().messages.map((m) => [m.role, m.unsaved])).toEqual([
      ['user', true],
      ['error', true],
    ]);
    const conversationId = native.requests[0].conversationId;

    const retry = chat.askAgain(failed.id, { language: 'vi-VN' }, 'x');
    expect(native.requests[1]).toMatchObject({ conversationId, message: 'Sóng ngoài khơi?' });
    expect(native.requests[1].replacesMessageId).toBeUndefined();
    expect(chat.useChat.getState().messages.map((m) => m.id)).toEqual([
      native.requests[1].userMessageId,
      native.requests[1].assistantMessageId,
    ]);
    const answer = {
      id: native.requests[1].assistantMessageId,
      role: 'assistant' as const,
      text: 'Sóng 1 m.',
      parts: [],
      meta: {},
      createdAt: '',
    };
    native.settle().resolve({ conversationId, title: 'Sóng', message: answer });
    await retry;

    // A later question of the stored conversation, edited after its turn failed the same way.
    await failBeforeStoring('Gió?');
    const question = chat.useChat.getState().messages.at(-2)!;
    chat.edit(question.id);
    void chat.ask('Gió đêm nay?', { language: 'vi-VN', askedAgain: question.id, fromComposer: true }, 'x');
    expect(native.requests[3]).toMatchObject({ conversationId, message: 'Gió đêm nay?' });
    expect(native.requests[3].replacesMessageId).toBeUndefined();
    expect(chat.useChat.getState().messages.map((m) => m.text)).toEqual([
      'Sóng ngoài khơi?',
      'Sóng 1 m.',
      'Gió đêm nay?',
      '',
    ]);
    expect(native.deps.showError).not.toHaveBeenCalled();
  });

  it('reopens the last conversation, and forgets one deleted meanwhile', async () => {
    const native = fakeNative();
    const chat = createAssistantChat(native.deps);
    native.stored.set(LAST_CONVERSATION_KEY, 'gone');
    await chat.reopenLast('x');
    expect(native.stored.has(LAST_CONVERSATION_KEY)).toBe(false);
    expect(chat.useChat.getState()).toMatchObject({ conversationId: null, messages: [] });

    native.conversations.set('kept', { id: 'kept', title: 'Kept', messages: [] });
    native.stored.set(LAST_CONVERSATION_KEY, 'kept');
    await chat.reopenLast('x');
    expect(chat.useChat.getState()).toMatchObject({ conversationId: 'kept', title: 'Kept' });

    // Deleting the current conversation empties the panel, composer included.
    chat.setDraft('half a question');
    native.conversations.set('other', { id: 'other', title: 'Other', messages: [] });
    expect(await chat.remove('other')).toBe(true);
    expect(chat.useChat.getState()).toMatchObject({ conversationId: 'kept', draft: 'half a question' });
    expect(await chat.remove('kept')).toBe(true);
    expect(chat.useChat.getState()).toMatchObject({ conversationId: null, title: '', draft: '' });
    expect(native.stored.has(LAST_CONVERSATION_KEY)).toBe(false);
  });

  it('deletes the conversation whose answer is running only once its turn has stopped, and never asks into it again', async () => {
    const native = fakeNative();
    const chat = createAssistantChat(native.deps);
    await chat.listen();
    const asking = chat.ask('Gió đêm nay?', { language: 'vi-VN' }, 'x');
    const [first] = native.requests;
    native.emit({
      kind: 'conversation',
      request_id: first.requestId,
      conversation_id: first.conversationId,
      title: 'Gió',
    });
    native.emit({ kind: 'text_delta', request_id: first.requestId, text: 'Gió' });

    const removing = chat.remove(first.conversationId);
    await vi.waitFor(() => expect(native.deps.cancel).toHaveBeenCalledWith(first.requestId));
    expect(native.deps.deleteChat).not.toHaveBeenCalled();
    // The stopped turn answers as a cancelled one does; only then does the deletion go.
    native.settle().resolve({
      conversationId: first.conversationId,
      title: 'Gió',
      message: {
        id: first.assistantMessageId,
        role: 'assistant',
        text: 'Gió',
        parts: [],
        meta: { cancelled: true },
        createdAt: '',
      },
    });
    await asking;
    expect(await removing).toBe(false);
    expect(native.deps.deleteChat).toHaveBeenCalledWith(first.conversationId);
    expect(chat.useChat.getState()).toMatchObject({ conversationId: null, title: '', messages: [] });

    void chat.ask('Sóng?', { language: 'vi-VN' }, 'x');
    expect(native.requests[1].conversationId).not.toBe(first.conversationId);
  });

  it('deletes nothing when the running answer cannot be stopped', async () => {
    const native = fakeNative();
    const chat = createAssistantChat(native.deps);
    void chat.ask('q', { language: 'en' }, 'x');
    vi.mocked(native.deps.cancel).mockRejectedValueOnce('assistant lock poisoned');
    await expect(chat.remove(native.requests[0].conversationId)).rejects.toBe('assistant lock poisoned');
    expect(native.deps.deleteChat).not.toHaveBeenCalled();
    expect(chat.isRunning()).toBe(true);
  });

  it('keeps a question asked while signed out in the composer and opens the connection dialog', async () => {
    const native = fakeNative();
    const chat = createAssistantChat(native.deps);
    native.signIn.needed = true;
    chat.setDraft('Gió mạnh không?');
    await chat.ask('Gió mạnh không?', { language: 'vi-VN', fromComposer: true }, 'x');
    expect(native.requests).toEqual([]);
    expect(native.deps.openConnection).toHaveBeenCalledTimes(1);
    expect(chat.useChat.getState().draft).toBe('Gió mạnh không?');
    // A suggestion does not overwrite what the user was typing.
    chat.setDraft('my own words');
    await chat.ask('Suggested', { language: 'vi-VN' }, 'x');
    expect(chat.useChat.getState().draft).toBe('my own words');
  });

  it('reloads the spots when its own turn changed them', async () => {
    const native = fakeNative();
    const chat = createAssistantChat(native.deps);
    await chat.listen();
    void chat.ask('Lưu chỗ này', { language: 'vi-VN' }, 'x');
    native.emit({ kind: 'spots_changed', request_id: 'someone-else' });
    native.emit({ kind: 'spots_changed', request_id: native.requests[0].requestId });
    expect(native.deps.spotsChanged).toHaveBeenCalledTimes(1);
    expect(chat.useChat.getState().messages[1].parts).toEqual([]);
  });

  it('reads a failure’s words from an error, a text or an object message', () => {
    expect(failureText(new Error('boom'), 'f')).toBe('boom');
    expect(failureText('text', 'f')).toBe('text');
    expect(failureText({ message: 'obj' }, 'f')).toBe('obj');
    expect(failureText({ message: '' }, 'f')).toBe('f');
    expect(failureText(null, 'f')).toBe('f');
  });
});

describe('a proposal arriving out of sight', () => {
  it('outlives a failed load of its module, and is noted with the next proposal, in order', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    arrival.cutOff = 1;
    proposalArrived({ id: 'p1' });
    await vi.waitFor(() => expect(warn).toHaveBeenCalledTimes(1));
    expect(warn.mock.calls[0][0]).toBe('[assistant] proposal tray not loaded:');
    expect(arrival.noted).toEqual([]);

    proposalArrived({ id: 'p2' });
    proposalArrived({ id: 'p3' });
    await vi.waitFor(() => expect(arrival.noted).toEqual([{ id: 'p1' }, { id: 'p2' }, { id: 'p3' }]));
    warn.mockRestore();
  });
});
