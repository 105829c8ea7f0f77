import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const calls: [string, Record<string, unknown>][] = [];
let answer: (command: string) => Promise<unknown> = () => new Promise(() => {});
vi.mock('../native/bridge', async (original) => ({
  ...(await original<typeof import('../native/bridge')>()),
  invoke: (command: string, args: Record<string, unknown> = {}) => {
    calls.push([command, args]);
    return answer(command);
  },
}));

import { LocaleProvider } from '../i18n/LocaleProvider';
import { TooltipProvider } from '../ui/Tooltip';
import { getUi, setUi } from '../workspace/workspaceUi';
import type { ConversationSummary } from './assistantApi';
import { assistantChat } from './assistantChat';
import { handleAskEvent } from './askEvent';
import { isAssistantShortcut, useAssistantHost } from './assistantHost';
import { ConnectionDialog, passwordErrors } from './ConnectionDialog';
import { groupConversations } from './conversationGroups';
import { ConversationList, SEARCH_DEBOUNCE_MS } from './ConversationList';
import { usePanelUi } from './panelUi';

beforeEach(() => {
  window.localStorage.setItem('umi_locale', 'en-US');
  calls.length = 0;
  answer = () => new Promise(() => {});
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  assistantChat.useChat.setState({
    conversationId: null,
    title: '',
    messages: [],
    running: false,
    draft: '',
  });
  usePanelUi.setState({ zone: null, picked: null });
  window.localStorage.clear();
});

const wrap = (node: React.ReactNode) =>
  render(
    <TooltipProvider>
      <LocaleProvider>{node}</LocaleProvider>
    </TooltipProvider>,
  );

const summary = (id: string, updatedAt: string, title = id): ConversationSummary => ({
  id,
  title,
  createdAt: updatedAt,
  updatedAt,
  messageCount: 2,
  preview: '## Gió **nhẹ** | sóng > 1 m',
});

describe('conversation list', () => {
  it('groups by local midnight: 23:59 yesterday is yesterday, eight days ago is older', () => {
    const now = new Date(2026, 5, 10, 0, 5);
    const at = (days: number, hours: number, minutes: number) =>
      new Date(2026, 5, 10 - days, hours, minutes).toISOString();
    const groups = groupConversations(
      [
        summary('a', at(0, 0, 1)),
        summary('b', at(1, 23, 59)),
        summary('c', at(1, 0, 0)),
        summary('d', at(7, 0, 0)),
        summary('e', at(8, 0, 0)),
      ],
      now,
    );
    expect(groups.map((group) => [group.key, group.items.map((item) => item.id)])).toEqual([
      ['today', ['a']],
      ['yesterday', ['b', 'c']],
      ['last7', ['d']],
      ['older', ['e']],
    ]);
  });

  it('asks once after the typing pauses, drops an outdated answer, and reloads at once when cleared', async () => {
    vi.useFakeTimers();
    const pending: { query: string | null; resolve: (list: ConversationSummary[]) => void }[] = [];
    const list = vi.fn(
      (query: string | null) =>
        new Promise<ConversationSummary[]>((resolve) => pending.push({ query, resolve })),
    );
    wrap(
      <ConversationList
        language="en"
        currentId={null}
        refresh={0}
        list={list}
        onOpen={() => {}}
        onNew={() => {}}
        onDelete={async () => true}
        onClose={() => {}}
        onError={() => {}}
      />,
    );
    expect(list).toHaveBeenCalledTimes(1);
    const box = screen.getByTestId('history-search');
    for (const typed of ['w', 'wi', 'win', 'wind ']) fireEvent.change(box, { target: { value: typed } });
    act(() => void vi.advanceTimersByTime(SEARCH_DEBOUNCE_MS - 1));
    expect(list).toHaveBeenCalledTimes(1);
    act(() => void vi.advanceTimersByTime(1));
    expect(list.mock.calls.map(([query]) => query)).toEqual([null, 'wind']);

    fireEvent.change(box, { target: { value: '' } });
    expect(list.mock.calls.map(([query]) => query)).toEqual([null, 'wind', null]);
    // The answer to "wind" arrives last and is dropped.
    await act(async () => pending[2].resolve([summary('all', new Date().toISOString(), 'Everything')]));
    await act(async () => pending[1].resolve([summary('w', new Date().toISOString(), 'Wind only')]));
    expect(screen.getByText('Everything')).toBeTruthy();
    expect(screen.queryByText('Wind only')).toBeNull();
    expect(screen.getByText('Gió nhẹ sóng 1 m')).toBeTruthy();
  });

  it('stays in rename mode on a blank title; deleting the open conversation empties the panel and its composer', async () => {
    answer = async (command) => (command === 'chat_delete' ? true : null);
    assistantChat.useChat.setState({
      conversationId: 'c1',
      title: 'Open one',
      draft: 'and the swell tomorrow?',
      messages: [{ id: 'u', role: 'user', text: 'q', parts: [], meta: {}, createdAt: '' }],
    });
    const list = vi.fn(async () => [summary('c1', new Date().toISOString(), 'Open one')]);
    wrap(
      <ConversationList
        language="en"
        currentId="c1"
        refresh={0}
        list={list}
        onOpen={() => {}}
        onNew={() => {}}
        onDelete={(id) => assistantChat.remove(id)}
        onClose={() => {}}
        onError={() => {}}
      />,
    );
    fireEvent.click(await screen.findByTestId('history-rename'));
    const input = screen.getByTestId('history-rename-input');
    fireEvent.change(input, { target: { value: '   ' } });
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(calls.filter(([command]) => command === 'chat_rename')).toEqual([]);
    expect(screen.getByTestId('history-rename-input')).toBeTruthy();
    fireEvent.keyDown(input, { key: 'Escape' });

    fireEvent.click(screen.getByTestId('history-delete'));
    const confirm = await screen.findByRole('alertdialog', { name: 'Delete this conversation?' });
    fireEvent.click(within(confirm).getByRole('button', { name: 'Delete' }));
    await vi.waitFor(() => expect(assistantChat.useChat.getState().conversationId).toBeNull());
    expect(calls).toContainEqual(['chat_delete', { id: 'c1' }]);
    expect(assistantChat.useChat.getState()).toMatchObject({ messages: [], draft: '' });
  });
});

describe('connection dialog', () => {
  const session = {
    signedIn: true,
    backendUrl: 'http://127.0.0.1:1',
    user: { username: 'deckhand', fullname: 'Trần Văn B', email: 'b@example.org' },
    mustChangePassword: true,
    message: 'Your administrator asks for a new password.',
    signedOutDevices: [],
    storedSignInUnread: false,
  };

  it('checks the password form before sending, and sends the change once it is valid', async () => {
    answer = async () => ({ ...session, mustChangePassword: false, message: null });
    const onSession = vi.fn();
    wrap(
      <ConnectionDialog
        open
        language="en"
        tag="en-US"
        status={null}
        session={session}
        checking={false}
        onClose={() => {}}
        onRecheck={() => {}}
        onSession={onSession}
      />,
    );
    expect(screen.getByText('Your administrator asks for a new password.')).toBeTruthy();
    const type = (id: string, value: string) =>
      fireEvent.change(document.getElementById(id)!, { target: { value } });
    type('sv-as-current-password', 'temporary-pass');
    type('sv-as-new-password', 'seven77');
    type('sv-as-confirm-password', 'seven77');
    fireEvent.click(screen.getByRole('button', { name: 'Change password' }));
    expect(screen.getByText('The new password needs at least 8 characters')).toBeTruthy();
    expect(document.getElementById('sv-as-new-password')!.getAttribute('aria-describedby')).toBe(
      'sv-as-new-password-note',
    );
    expect(calls).toEqual([]);

    type('sv-as-new-password', 'eight888');
    expect(screen.getByText('The two new passwords differ')).toBeTruthy();
    type('sv-as-confirm-password', 'eight888');
    fireEvent.click(screen.getByRole('button', { name: 'Change password' }));
    await screen.findByText('Password changed');
    expect(calls).toEqual([
      [
        'pelora_change_password',
        { currentPassword: 'temporary-pass', newPassword: 'eight888', language: 'en-US' },
      ],
    ]);
    expect(onSession).toHaveBeenCalledWith(expect.objectContaining({ mustChangePassword: false }));
  });

  it('names the first problem of each password field', () => {
    expect(passwordErrors({ current: '', next: '', confirm: '' })).toEqual({
      current: 'fieldRequired',
      next: 'fieldRequired',
      confirm: 'fieldRequired',
    });
    expect(passwordErrors({ current: 'x', next: '12345678', confirm: '12345679' })).toEqual({
      confirm: 'passwordMismatch',
    });
  });
});

describe('panel hand-offs', () => {
  function Host() {
    useAssistantHost();
    return null;
  }

  it('toggles the assistant with Ctrl+J and Cmd+J, in either letter case', () => {
    setUi({ right: 'open', rightTab: 'layers' });
    wrap(<Host />);
    fireEvent.keyDown(window, { key: 'j', ctrlKey: true });
    expect(getUi().rightTab).toBe('ai');
    fireEvent.keyDown(window, { key: 'J', metaKey: true });
    expect(getUi().rightTab).toBe('layers');
    expect(isAssistantShortcut(new KeyboardEvent('keydown', { key: 'j', ctrlKey: true, altKey: true }))).toBe(
      false,
    );
  });

  it('a point only fills the empty composer; a question starts a new conversation and is sent', async () => {
    answer = (command) => (command === 'assistant_chat' ? Promise.reject('offline') : new Promise(() => {}));
    vi.useFakeTimers();
    handleAskEvent({ point: [109.3, 12.2] });
    expect(usePanelUi.getState().picked).toEqual([109.3, 12.2]);
    expect(assistantChat.useChat.getState().draft).toBe(
      'Which fish have suitable habitat at this point, what are the sea conditions, and is it in a closure?',
    );
    handleAskEvent({ point: [110, 12], question: 'Something else' });
    expect(assistantChat.useChat.getState().draft).toMatch(/^Which fish/);
    vi.runAllTimers();
    vi.useRealTimers();
    expect(calls).toEqual([]);

    assistantChat.useChat.setState({ conversationId: 'old', title: 'Old', draft: '' });
    handleAskEvent({
      question: '  Closures near Côn Đảo?  ',
      zone: {
        name: 'two points',
        ring: [
          [1, 2],
          [3, 4],
        ],
      },
    });
    expect(calls).toHaveLength(1);
    expect(calls[0][1]).toMatchObject({ request: { message: 'Closures near Côn Đảo?' } });
    expect((calls[0][1].request as { conversationId: string }).conversationId).not.toBe('old');
    expect(usePanelUi.getState().zone).toBeNull();
    await vi.waitFor(() => expect(assistantChat.isRunning()).toBe(false));
  });

  it('while a turn runs, an ask attaches its zone, fills the empty composer and sends nothing', () => {
    const running = assistantChat.ask('first', { language: 'en-US' }, 'x');
    expect(calls.map(([command]) => command)).toEqual(['assistant_chat']);
    handleAskEvent({
      question: 'Conditions here?',
      zone: {
        id: 'z1',
        name: 'Gò Hòn Tre',
        ring: [
          [109, 12],
          [109.1, 12],
          [109.1, 12.1],
        ],
      },
    });
    expect(calls).toHaveLength(1);
    expect(usePanelUi.getState().zone).toMatchObject({ id: 'z1', name: 'Gò Hòn Tre' });
    expect(assistantChat.useChat.getState().draft).toBe('Conditions here?');
    expect(getUi().rightTab).toBe('ai');
    void running;
  });
});
