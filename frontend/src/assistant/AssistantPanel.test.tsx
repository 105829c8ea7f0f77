import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

const chats: [string, Record<string, unknown>][] = [];
// Answers a test sets for a command; the others as below.
const answers = new Map<string, (args: Record<string, unknown>) => Promise<unknown>>();
// Outside the application unless a test puts the panel inside it, where the connection is read.
const inside = { app: false };
vi.mock('../native/bridge', async (original) => ({
  ...(await original<typeof import('../native/bridge')>()),
  isInsideApp: () => inside.app,
  invoke: (command: string, args: Record<string, unknown>) => {
    chats.push([command, args]);
    const answer = answers.get(command);
    if (answer) return answer(args);
    // A turn ends (failing) right after the test has looked at it, so none outlives its test.
    return command === 'assistant_chat' ? Promise.reject('offline') : new Promise(() => {});
  },
}));

import { LocaleProvider } from '../i18n/LocaleProvider';
import { notify } from '../ui/notify';
import type { SessionStatus } from '../session/gateState';
import { TooltipProvider } from '../ui/Tooltip';
import type { AssistantStatus, ChatRequest } from './assistantApi';
import { AssistantPanel } from './AssistantPanel';
import { assistantChat } from './assistantChat';
import { useConnection } from './assistantConnection';
import { openConversation } from './panelActions';

afterEach(() => {
  cleanup();
  answers.clear();
  chats.length = 0;
  inside.app = false;
  vi.restoreAllMocks();
  useConnection.setState({ session: null, status: null, checking: false, dialogOpen: false });
  assistantChat.useChat.setState({ conversationId: null, title: '', messages: [], running: false });
  window.localStorage.clear();
});

// A stored message; answers hold their text as a text part.
const message = (id: string, role: 'user' | 'assistant' | 'error', text: string) => ({
  id,
  role,
  text,
  parts: role === 'user' ? [] : [{ type: 'text' as const, text }],
  meta: {},
  createdAt: '',
});

function renderPanel() {
  window.localStorage.setItem('umi_locale', 'en-US');
  return render(
    <TooltipProvider>
      <LocaleProvider>
        <AssistantPanel />
      </LocaleProvider>
    </TooltipProvider>,
  );
}

// jsdom lays nothing out: the transcript gets 2000 px of content in a 300 px box and a
// scroll position of its own, starting at `scrollTop`.
function scrollable(scrollTop: number): { top: () => number } {
  const list = screen.getByTestId('assistant-transcript');
  let top = scrollTop;
  Object.defineProperty(list, 'scrollHeight', { configurable: true, get: () => 2000 });
  Object.defineProperty(list, 'clientHeight', { configurable: true, get: () => 300 });
  Object.defineProperty(list, 'scrollTop', {
    configurable: true,
    get: () => top,
    set: (value: number) => void (top = value),
  });
  fireEvent.scroll(list);
  return { top: () => top };
}

// What the assistant's status says with the link up, and with it cut.
const status = (linked: boolean): AssistantStatus => ({
  backendUrl: 'http://127.0.0.1:1',
  reachable: linked,
  signedIn: true,
  configured: linked,
  model: linked ? 'sea-1' : null,
  provider: null,
  message: linked ? null : 'Cannot reach the Pelora server.',
});

describe('assistant panel', () => {
  it('sends nothing for blanks, and a trimmed question on Enter', () => {
    renderPanel();
    const input = screen.getByTestId('assistant-input');
    fireEvent.change(input, { target: { value: '   \n ' } });
    expect(screen.getByTestId('assistant-send')).toHaveProperty('disabled', true);
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(chats).toEqual([]);

    fireEvent.change(input, { target: { value: ' Wind tonight? ' } });
    fireEvent.keyDown(input, { key: 'Enter', shiftKey: true });
    expect(chats).toEqual([]);
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(chats).toHaveLength(1);
    expect(chats[0]).toMatchObject([
      'assistant_chat',
      { request: { message: 'Wind tonight?', language: 'en-US' } },
    ]);
    expect(screen.getByTestId('assistant-stop')).toBeTruthy();
  });

  it('sends what the field holds when Enter comes in the same task as the text, with no render between', () => {
    renderPanel();
    const input = screen.getByTestId('assistant-input');
    // Text written into the field (an input method's commit, a script), then Enter in the
    // same task: the field's own setter, so no change reaches the draft before the key.
    act(() => {
      (input as HTMLTextAreaElement).value = 'Sóng ngoài khơi Vũng Tàu?';
      fireEvent.input(input);
      fireEvent.keyDown(input, { key: 'Enter' });
    });
    expect(chats).toHaveLength(1);
    expect(chats[0]).toMatchObject(['assistant_chat', { request: { message: 'Sóng ngoài khơi Vũng Tàu?' } }]);
    expect(input).toHaveProperty('value', '');
  });

  it('draws an answer being written: its steps, its text as text, and what it is doing', () => {
    assistantChat.useChat.setState({
      title: 'Spots',
      running: true,
      messages: [
        { id: 'u', role: 'user', text: 'Which spot?', parts: [], meta: {}, createdAt: '' },
        {
          id: 'a',
          role: 'assistant',
          text: '',
          meta: {},
          createdAt: '',
          pending: true,
          parts: [
            { type: 'thinking', text: 'plan', ms: 1200 },
            {
              type: 'tool',
              id: 'c',
              name: 'list_fishing_spots',
              input: {},
              state: 'error',
              summary: 'unknown tool x',
            },
            { type: 'text', text: '<b>Hòn Tre</b> first' },
          ],
        },
      ],
    });
    renderPanel();
    expect(screen.getByTestId('assistant-conversation-title').textContent).toBe('Spots');
    const answer = screen
      .getByTestId('assistant-transcript')
      .querySelector('li[data-pending="true"]') as HTMLElement;
    expect(within(answer).getByText('Thought for 1.2 s')).toBeTruthy();
    expect(answer.querySelector('[data-part="tool"]')!.textContent).toBe('unknown tool x');
    expect(answer.querySelector('[data-part="text"]')!.textContent).toBe('<b>Hòn Tre</b> first');
    expect(answer.querySelector('b')).toBeNull();
    expect(screen.getByText('Writing the answer')).toBeTruthy();
  });

  it('shows a stopped answer and a failed one in their own words', () => {
    assistantChat.useChat.setState({
      messages: [
        { id: 'a', role: 'assistant', text: '', parts: [], meta: { cancelled: true }, createdAt: '' },
        {
          id: 'e',
          role: 'error',
          text: 'Cannot reach the Pelora server.',
          parts: [],
          meta: {},
          createdAt: '',
        },
      ],
    });
    renderPanel();
    expect(screen.getByText('Stopped at your request.')).toBeTruthy();
    expect(screen.getByRole('alert').textContent).toBe('Cannot reach the Pelora server.');
  });

  it('offers asking again on the last answer and editing on the last question, and Escape ends an edit', () => {
    assistantChat.useChat.setState({
      conversationId: 'c',
      messages: [
        message('u1', 'user', 'Wind?'),
        message('a1', 'assistant', 'Light.'),
        message('u2', 'user', 'Waves?'),
        message('e2', 'error', 'Cannot reach the Pelora server.'),
      ],
    });
    renderPanel();
    const again = screen.getAllByTestId('assistant-ask-again');
    expect(again.map((button) => [button.closest('li')!.dataset.messageId, button.textContent])).toEqual([
      ['e2', 'Try again'],
    ]);
    const edit = screen.getAllByTestId('assistant-edit');
    expect(edit.map((button) => button.closest('li')!.dataset.messageId)).toEqual(['u2']);
    fireEvent.click(edit[0]);
    const input = screen.getByTestId('assistant-input') as HTMLTextAreaElement;
    expect(input.value).toBe('Waves?');
    expect(screen.getByTestId('assistant-editing')).toBeTruthy();
    fireEvent.keyDown(input, { key: 'Escape' });
    expect(input.value).toBe('');
    expect(screen.queryByTestId('assistant-editing')).toBeNull();
  });
});

describe('the transcript’s end', () => {
  // Scrolled to the top.
  function scrolledUp(): { top: () => number } {
    const list = scrollable(0);
    expect(screen.getByRole('button', { name: 'Go to the latest message' })).toBeTruthy();
    return list;
  }

  it.each([
    [
      'a question sent',
      async () => {
        fireEvent.change(screen.getByTestId('assistant-input'), { target: { value: 'Waves?' } });
        fireEvent.keyDown(screen.getByTestId('assistant-input'), { key: 'Enter' });
      },
    ],
    [
      'a conversation opened',
      async () => {
        answers.set('chat_get', async () => ({
          conversation: { id: 'c2', title: 'Other' },
          messages: [message('u9', 'user', 'Tide?'), message('a9', 'assistant', 'Rising.')],
        }));
        await openConversation('c2');
      },
    ],
  ])('%s brings a transcript scrolled up to its end', async (_, act) => {
    assistantChat.useChat.setState({
      conversationId: 'c1',
      messages: [message('u1', 'user', 'Wind?'), message('a1', 'assistant', 'Light.')],
    });
    renderPanel();
    const list = scrolledUp();
    await act();
    await vi.waitFor(() => expect(list.top()).toBe(2000));
    await vi.waitFor(() =>
      expect(screen.queryByRole('button', { name: 'Go to the latest message' })).toBeNull(),
    );
  });

  it('shows a refused stop as a notice and keeps the turn', async () => {
    let endTurn: (reason: unknown) => void = () => {};
    answers.set('assistant_chat', () => new Promise((_, reject) => (endTurn = reject)));
    answers.set('assistant_cancel', () => Promise.reject(new Error('Cannot reach the application.')));
    const shown = vi.spyOn(notify, 'error');
    renderPanel();
    fireEvent.change(screen.getByTestId('assistant-input'), { target: { value: 'Wind?' } });
    fireEvent.click(screen.getByTestId('assistant-send'));
    fireEvent.click(screen.getByTestId('assistant-stop'));
    await vi.waitFor(() => expect(shown).toHaveBeenCalledWith('Cannot reach the application.'));
    expect(screen.getByTestId('assistant-stop')).toBeTruthy();
    endTurn('offline');
    await vi.waitFor(() => expect(screen.getByTestId('assistant-send')).toBeTruthy());
  });
});

describe('a setup card above the transcript', () => {
  // How far the card pushes the transcript's box down: here one pixel for each character
  // it shows. The observer of sizes never calls back here, as before a frame is drawn.
  const pushed = () => screen.queryByTestId('assistant-setup')?.textContent?.length ?? 0;
  function laidOut(scrollTop: number): { top: () => number } {
    vi.spyOn(HTMLOListElement.prototype, 'getBoundingClientRect').mockImplementation(() => {
      const top = 259 + pushed();
      return { top, bottom: top + 300, left: 0, right: 400, width: 400, height: 300 } as DOMRect;
    });
    assistantChat.useChat.setState({
      conversationId: 'c1',
      messages: [message('u1', 'user', 'Wind?'), message('e1', 'error', 'Cannot reach the Pelora server.')],
    });
    renderPanel();
    return scrollable(scrollTop);
  }

  // A press that comes before the next frame is taken where the page is laid out then,
  // while the screen still shows the last frame: the view is held in the commit that
  // brings, changes or takes the card.
  it.each([
    ['scrolled back', 500, (by: number) => 500 + by],
    ['following its end', 1700, () => 2000],
  ])(
    'coming, changing its words and going, keeps a transcript %s where it was on the screen',
    (_, from, held) => {
      const list = laidOut(from);
      const notSetUp = {
        ...status(true),
        configured: false,
        model: null,
        message: 'The assistant is not set up on this server.',
      };
      const steps: [AssistantStatus, boolean][] = [
        [status(false), true],
        [notSetUp, true],
        [status(true), false],
      ];
      for (const [shown, card] of steps) {
        act(() => useConnection.setState({ status: shown }));
        expect(screen.queryByTestId('assistant-setup') !== null).toBe(card);
        expect(list.top()).toBe(held(pushed()));
      }
    },
  );
});

describe('the connection read again once answers come', () => {
  const session: SessionStatus = {
    signedIn: true,
    backendUrl: 'http://127.0.0.1:1',
    user: { username: 'deckhand' },
    mustChangePassword: false,
    message: null,
    signedOutDevices: [],
    storedSignInUnread: false,
  };

  // The application's side with a link that can be cut: a question then fails, and the
  // status says the server cannot be reached.
  function insideTheApp(shown: { session?: SessionStatus; status: AssistantStatus }) {
    const link = { up: false };
    inside.app = true;
    answers.set('pelora_session', async () => session);
    answers.set('assistant_status', async () => status(link.up));
    answers.set('assistant_chat', async (args) => {
      if (!link.up) throw 'Cannot reach the Pelora server.';
      const request = args.request as ChatRequest;
      return {
        conversationId: request.conversationId,
        title: 'Wind',
        message: message(request.assistantMessageId, 'assistant', 'Light.'),
      };
    });
    useConnection.setState({ session, ...shown });
    renderPanel();
    return link;
  }
  const asked = (command: string) => chats.filter(([name]) => name === command).length;
  const ask = (question: string) => {
    fireEvent.change(screen.getByTestId('assistant-input'), { target: { value: question } });
    fireEvent.keyDown(screen.getByTestId('assistant-input'), { key: 'Enter' });
  };
  const turnEnded = () => vi.waitFor(() => expect(assistantChat.isRunning()).toBe(false));

  it.each([
    ['with “Try again”', () => fireEvent.click(screen.getByTestId('assistant-ask-again'))],
    [
      'in a new conversation',
      () => {
        fireEvent.click(screen.getByTestId('assistant-new'));
        ask('Wind tonight?');
      },
    ],
  ])(
    'a question answered %s once the link is back takes the setup card away; answers after it ask nothing',
    async (_, askAgain) => {
      const link = insideTheApp({ status: status(true) });
      ask('Wind tonight?');
      expect(await screen.findByTestId('assistant-setup')).toHaveProperty(
        'textContent',
        expect.stringContaining('Cannot reach the Pelora server.'),
      );
      expect([asked('pelora_session'), asked('assistant_status')]).toEqual([1, 1]);

      link.up = true;
      askAgain();
      await vi.waitFor(() => expect(screen.queryByTestId('assistant-setup')).toBeNull());
      expect([asked('pelora_session'), asked('assistant_status')]).toEqual([2, 2]);
      fireEvent.click(screen.getByTestId('assistant-new'));
      const suggestions = within(screen.getByTestId('assistant-welcome')).getAllByRole('button');
      expect(suggestions.map((button) => (button as HTMLButtonElement).disabled)).toEqual(
        Array(7).fill(false),
      );

      fireEvent.click(suggestions[0]);
      await turnEnded();
      ask('And the waves?');
      await turnEnded();
      await act(async () => {});
      expect(asked('assistant_chat')).toBe(4);
      expect([asked('pelora_session'), asked('assistant_status')]).toEqual([2, 2]);
    },
  );

  it('an answer that comes while a check is on its way waits for it, and reads again only as it ends not ready', async () => {
    const link = insideTheApp({ status: status(true) });
    // The check after the failed question still waits on the cut link.
    let found: (value: AssistantStatus) => void = () => {};
    answers.set('assistant_status', () => new Promise((resolve) => (found = resolve)));
    ask('Wind tonight?');
    await vi.waitFor(() => expect(asked('assistant_status')).toBe(1));

    link.up = true;
    answers.set('assistant_status', async () => status(link.up));
    fireEvent.click(screen.getByTestId('assistant-ask-again'));
    await turnEnded();
    await act(async () => {});
    expect([asked('pelora_session'), asked('assistant_status')]).toEqual([1, 1]);

    await act(async () => found(status(false)));
    await vi.waitFor(() => expect(useConnection.getState().status).toEqual(status(true)));
    expect([asked('pelora_session'), asked('assistant_status')]).toEqual([2, 2]);
  });

  it.each([
    ['signed in', session, 'Check the connection'],
    ['signed out', { ...session, signedIn: false, user: null }, 'Sign in'],
  ])(
    'the setup card’s button, %s, checks again: the dialog shows the check running, then what it found',
    async (_, shownSession, label) => {
      const link = insideTheApp({ session: shownSession, status: status(false) });
      link.up = true;
      let found: (value: AssistantStatus) => void = () => {};
      answers.set('assistant_status', () => new Promise((resolve) => (found = resolve)));
      fireEvent.click(within(screen.getByTestId('assistant-setup')).getByRole('button', { name: label }));
      const dialog = await screen.findByTestId('assistant-connection');
      expect(screen.getByTestId('connection-recheck').getAttribute('aria-busy')).toBe('true');
      await vi.waitFor(() => expect(asked('assistant_status')).toBe(1));
      expect(asked('pelora_session')).toBe(1);

      await act(async () => found(status(true)));
      expect(within(dialog).getByText('Ready')).toBeTruthy();
      expect(screen.getByTestId('connection-recheck').getAttribute('aria-busy')).toBeNull();
      expect(screen.queryByTestId('assistant-setup')).toBeNull();
    },
  );
});
