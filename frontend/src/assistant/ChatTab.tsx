// The chat tab: the setup card while the assistant cannot answer, the welcome with its
// suggestions, the transcript and the composer.
import {
  ArrowDown,
  BookOpen,
  Compass,
  Copy,
  Fish,
  GitCompare,
  MapPin,
  Navigation,
  Pencil,
  Ship,
  Star,
} from 'lucide-react';
import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type KeyboardEvent,
  type ReactNode,
} from 'react';

import { useUiTag } from '../i18n/LocaleProvider';
import type { Language } from '../i18n/locale';
import { Markdown } from '../markdown/Markdown';
import { Button } from '../ui/Button';
import { TextArea } from '../ui/Input';
import { notify } from '../ui/notify';
import { assistantChat, type PageMessage } from './assistantChat';
import {
  assistantReady,
  openConnectionCheck,
  useConnection,
  type ConnectionState,
} from './assistantConnection';
import { assistantText, type AssistantTextKey } from './assistantTexts';
import { useAttachedZone } from './attachedZone';
import { ComposerContext } from './ComposerContext';
import { moveMapTo } from './mapMoves';
import { MessageView } from './MessageView';
import { askAgain, sendQuestion, stopAnswer } from './panelActions';
import { usePanelUi } from './panelUi';

const MAX_QUESTION_CHARS = 4000;
const STICK_DISTANCE_PX = 60;
const MAX_ROWS = 6;

const SUGGESTIONS: [AssistantTextKey, ReactNode][] = [
  ['suggestPosition', <Navigation key="p" size={14} aria-hidden />],
  ['suggestSave', <Star key="s" size={14} aria-hidden />],
  ['suggestFish', <Fish key="f" size={14} aria-hidden />],
  ['suggestCompare', <GitCompare key="c" size={14} aria-hidden />],
  ['suggestNearestSpot', <MapPin key="n" size={14} aria-hidden />],
  ['suggestVessels', <Ship key="v" size={14} aria-hidden />],
  ['suggestGuide', <BookOpen key="g" size={14} aria-hidden />],
];

// "# title", then each message as "**who:**" and its text, separated by blank lines.
export function conversationText(
  title: string,
  messages: readonly PageMessage[],
  language: Language,
): string {
  const head = `# ${title || assistantText('untitled', language)}`;
  const body = messages.map(
    (message) =>
      `**${assistantText(message.role === 'user' ? 'you' : 'assistantName', language)}:**\n${message.text}`,
  );
  return [head, ...body].join('\n\n');
}

function dialogOpen(): boolean {
  return document.querySelector('[data-pl-dialog]') !== null;
}

function Composer({ language, running }: { language: Language; running: boolean }) {
  const { draft, editingId, title, messages } = assistantChat.useChat();
  const { picked, focusRequest } = usePanelUi();
  const input = useRef<HTMLTextAreaElement>(null);
  const text = (key: AssistantTextKey, values?: Record<string, string>) =>
    assistantText(key, language, values);

  useEffect(() => {
    if (focusRequest > 0 && !dialogOpen()) input.current?.focus();
  }, [focusRequest]);

  // What the field holds, not the draft of the last render: an input method's last word,
  // or text a script wrote, can reach the field without a change the draft heard of, in
  // the same task as the Enter that sends it. Taken into the draft first, so a send that
  // is refused (a turn still running) leaves it in the field.
  const send = () => {
    const text = input.current?.value ?? draft;
    if (text !== assistantChat.useChat.getState().draft) assistantChat.setDraft(text);
    void sendQuestion(text, true);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.nativeEvent.isComposing) return;
    if (event.key === 'Escape' && editingId) {
      event.preventDefault();
      assistantChat.cancelEdit();
      return;
    }
    if (event.key !== 'Enter' || event.shiftKey) return;
    event.preventDefault();
    send();
  };
  const copyChat = async () => {
    try {
      await navigator.clipboard.writeText(conversationText(title, messages, language));
      notify.success((l) => assistantText('copied', l));
    } catch {
      notify.error((l) => assistantText('copyFailed', l));
    }
  };
  const rows = Math.min(MAX_ROWS, Math.max(1, draft.split('\n').length));

  return (
    <div className="sv-ai-composer">
      {editingId && (
        <div className="sv-as-editing" data-testid="assistant-editing">
          <Pencil size={13} aria-hidden />
          <span>{text('editing')}</span>
          <button type="button" className="sv-link" onClick={() => assistantChat.cancelEdit()}>
            {text('cancelEdit')}
          </button>
        </div>
      )}
      <ComposerContext language={language}>
        {messages.length > 0 && !running && (
          <button type="button" className="sv-link sv-as-copy-chat" onClick={() => void copyChat()}>
            <Copy size={12} aria-hidden />
            {text('copyChat')}
          </button>
        )}
      </ComposerContext>
      <div className="sv-as-input-row">
        <TextArea
          ref={input}
          // Two lines at least, so the placeholder's hint reads whole.
          className="tw-min-h-[52px] tw-flex-1 tw-resize-none tw-bg-sea-900 tw-px-2.5 tw-text-[13px] tw-leading-[1.4]"
          rows={rows}
          maxLength={MAX_QUESTION_CHARS}
          value={draft}
          placeholder={text(picked ? 'placeholderPicked' : 'placeholder')}
          aria-label={text(picked ? 'placeholderPicked' : 'placeholder')}
          onChange={(event) => assistantChat.setDraft(event.target.value)}
          onKeyDown={onKeyDown}
          data-testid="assistant-input"
        />
        {running ? (
          <Button variant="danger" size="sm" onClick={() => void stopAnswer()} data-testid="assistant-stop">
            {text('stop')}
          </Button>
        ) : (
          <Button
            variant="primary"
            size="sm"
            disabled={!draft.trim()}
            onClick={send}
            data-testid="assistant-send"
          >
            {text('send')}
          </Button>
        )}
      </div>
    </div>
  );
}

function Welcome({ language }: { language: Language }) {
  const status = useConnection((state) => state.status);
  const zone = useAttachedZone(language);
  const ready = assistantReady(status);
  const text = (key: AssistantTextKey, values?: Record<string, string>) =>
    assistantText(key, language, values);
  return (
    <div className="sv-as-welcome" data-testid="assistant-welcome">
      <div className="sv-ai-welcome">
        <Markdown text={text('welcome')} />
      </div>
      <div className="sv-as-suggestions">
        {zone && (
          <button
            type="button"
            className="sv-as-suggestion"
            disabled={!ready}
            onClick={() => void sendQuestion(text('zoneDefaultQuestion'), false)}
          >
            <Compass size={14} aria-hidden />
            {text('suggestZone', { name: zone.drawn ? text('drawnZone') : (zone.name ?? text('drawnZone')) })}
          </button>
        )}
        {SUGGESTIONS.map(([key, icon]) => (
          <button
            key={key}
            type="button"
            className="sv-as-suggestion"
            disabled={!ready}
            onClick={() => void sendQuestion(text(key), false)}
          >
            {icon}
            {text(key)}
          </button>
        ))}
      </div>
      <p className="sv-as-scope">{text('scopeHint')}</p>
    </div>
  );
}

// The setup card's words while a status is known and it does not say the assistant can
// answer, else null: the card is shown with them.
const setupWords = (state: ConnectionState): string | null =>
  state.status !== null && !assistantReady(state.status) ? (state.status.message ?? '') : null;

function SetupCard({ language, words }: { language: Language; words: string }) {
  const signedOut = useConnection((state) => state.session !== null && !state.session.signedIn);
  const tag = useUiTag();
  return (
    <div className="sv-as-setup" role="note" data-testid="assistant-setup">
      <strong>{assistantText('setupTitle', language)}</strong>
      {words && <p>{words}</p>}
      <Button size="sm" variant="primary" onClick={() => openConnectionCheck(tag)}>
        {assistantText(signedOut ? 'signIn' : 'setupButton', language)}
      </Button>
    </div>
  );
}

// The index of the question that may be edited: a question among the last two messages.
function editableIndex(messages: readonly PageMessage[]): number {
  for (let index = messages.length - 1; index >= Math.max(0, messages.length - 2); index -= 1) {
    if (messages[index].role === 'user') return index;
  }
  return -1;
}

export function ChatTab({ language, visible }: { language: Language; visible: boolean }) {
  const { messages, running, toEnd } = assistantChat.useChat();
  const list = useRef<HTMLOListElement>(null);
  const [stick, setStick] = useState(true);
  const stickRef = useRef(true);

  // A question sent or a conversation opened: back to sticking, before the scroll below
  // runs in the same commit.
  useEffect(() => {
    if (toEnd === 0) return;
    stickRef.current = true;
    setStick(true);
  }, [toEnd]);

  useEffect(() => {
    const element = list.current;
    if (element && stickRef.current) element.scrollTop = element.scrollHeight;
  }, [messages, visible, toEnd]);

  // A card that opens above the transcript (the setup card the status read after a failed
  // question may bring) moves its box's top down: what the transcript shows stays where
  // it is on the screen, under a pointer aimed at it a moment before. One that follows its
  // end keeps its end in place, and a short one sits at its box's end (the stylesheet);
  // one scrolled back moves by as much as its top did since it was last held.
  // The setup card is held for in the commit that brings, changes or takes it, before the
  // page draws or takes another press: until the next frame the screen still shows the last
  // one, and a press then would land where the content was pushed to, not where the
  // fisher saw it. Other changes of the box's size (the window, the composer) are held by
  // the observer once laid out.
  const setup = useConnection(setupWords);
  const heldTop = useRef<number | null>(null);
  const holdView = useCallback(() => {
    const element = list.current;
    if (!element) return;
    const now = element.getBoundingClientRect().top;
    const moved = heldTop.current === null ? 0 : now - heldTop.current;
    heldTop.current = now;
    if (stickRef.current) element.scrollTop = element.scrollHeight;
    else if (moved !== 0) element.scrollTop += moved;
  }, []);
  const hasMessages = messages.length > 0;
  // A transcript that appears starts where it is laid out: nothing was aimed at before.
  useLayoutEffect(() => {
    heldTop.current = hasMessages && list.current ? list.current.getBoundingClientRect().top : null;
  }, [hasMessages]);
  // Its words and language set its height, as its coming and going do.
  useLayoutEffect(() => holdView(), [setup, language, holdView]);
  useEffect(() => {
    const element = list.current;
    if (!element || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(holdView);
    observer.observe(element);
    return () => observer.disconnect();
  }, [hasMessages, holdView]);

  const lastAnswer = messages.length > 0 && messages.at(-1)!.role !== 'user' ? messages.length - 1 : -1;
  const editable = editableIndex(messages);
  const toBottom = () => {
    const element = list.current;
    if (!element) return;
    element.scrollTo({ top: element.scrollHeight, behavior: 'smooth' });
    stickRef.current = true;
    setStick(true);
  };

  return (
    <div className="sv-as-chat">
      {setup !== null && <SetupCard language={language} words={setup} />}
      {messages.length === 0 ? (
        <Welcome language={language} />
      ) : (
        <ol
          className="sv-ai-transcript"
          ref={list}
          data-testid="assistant-transcript"
          onScroll={(event) => {
            const element = event.currentTarget;
            const sticks =
              element.scrollHeight - element.scrollTop - element.clientHeight < STICK_DISTANCE_PX;
            stickRef.current = sticks;
            setStick(sticks);
          }}
        >
          {messages.map((message, index) => (
            <MessageView
              key={message.id}
              message={message}
              language={language}
              onFocus={(target) => moveMapTo(target)}
              onAskAgain={!running && index === lastAnswer ? () => void askAgain(message.id) : undefined}
              onEdit={!running && index === editable ? () => assistantChat.edit(message.id) : undefined}
            />
          ))}
        </ol>
      )}
      {!stick && messages.length > 0 && (
        <button
          type="button"
          className="sv-as-to-bottom"
          onClick={toBottom}
          aria-label={assistantText('scrollBottom', language)}
        >
          <ArrowDown size={14} aria-hidden />
        </button>
      )}
      <Composer language={language} running={running} />
    </div>
  );
}
