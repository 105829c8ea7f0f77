// The assistant's chat in the workspace's right zone: the transcript of the current
// conversation and the composer. Answers stream in as the native side sends them.
import { SquarePen } from 'lucide-react';
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';

import { useLanguage, useUiTag } from '../i18n/LocaleProvider';
import { Button } from '../ui/Button';
import { IconButton } from '../ui/IconButton';
import { assistantChat } from './assistantChat';
import { currentUiTag, languageOf } from '../i18n/locale';
import { useAssistantAsk } from './askEvent';
import { assistantText, useAssistantText } from './assistantTexts';
import { mapContextNow } from './mapContext';
import { moveMapTo } from './mapMoves';
import { MessageView } from './MessageView';
import { runningStatus } from './transcriptView';
import './assistant.css';

// The composer's limit, as the panel has always had it.
const MAX_QUESTION_CHARS = 4000;
const STICK_DISTANCE_PX = 60;

export function AssistantPanel() {
  const language = useLanguage();
  const tag = useUiTag();
  const text = useAssistantText();
  const { title, messages, running } = assistantChat.useChat();
  const [draft, setDraft] = useState('');
  const listRef = useRef<HTMLOListElement>(null);
  // The transcript follows a growing answer while the reader stays near its end.
  const stickToBottom = useRef(true);
  const pending = messages.find((message) => message.pending);

  useEffect(() => {
    const list = listRef.current;
    if (list && stickToBottom.current) list.scrollTop = list.scrollHeight;
  }, [messages]);

  const send = () => {
    const question = draft.trim();
    if (!question || running) return;
    setDraft('');
    stickToBottom.current = true;
    void assistantChat.ask(question, { language: tag, context: mapContextNow() }, text('actionFailed'));
  };
  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key !== 'Enter' || event.shiftKey || event.nativeEvent.isComposing) return;
    event.preventDefault();
    send();
  };

  return (
    <section className="sv-ai-panel" aria-label={text('title')} data-testid="assistant-panel">
      <header className="sv-ai-header">
        <div className="sv-ai-heading">
          <h2 className="sv-zone-title">{text('title')}</h2>
          {title && (
            <p className="sv-ai-conversation" data-testid="assistant-conversation-title">
              {title}
            </p>
          )}
        </div>
        <IconButton
          label={text('newChat')}
          icon={<SquarePen size={16} aria-hidden />}
          tooltipSide="left"
          disabled={running}
          onClick={() => assistantChat.newConversation()}
          data-testid="assistant-new"
        />
      </header>
      {messages.length === 0 ? (
        <p className="sv-zone-note sv-ai-welcome">{text('welcome')}</p>
      ) : (
        <ol
          className="sv-ai-transcript"
          ref={listRef}
          data-testid="assistant-transcript"
          onScroll={(event) => {
            const list = event.currentTarget;
            stickToBottom.current =
              list.scrollHeight - list.scrollTop - list.clientHeight < STICK_DISTANCE_PX;
          }}
        >
          {messages.map((message) => (
            <MessageView
              key={message.id}
              message={message}
              language={language}
              onFocus={(target) => moveMapTo(target, language)}
            />
          ))}
        </ol>
      )}
      {pending && (
        <p className="sv-ai-status" role="status">
          {runningStatus(pending.parts, language)}
        </p>
      )}
      <div className="sv-ai-composer">
        <textarea
          className="sv-ai-input"
          rows={3}
          maxLength={MAX_QUESTION_CHARS}
          value={draft}
          placeholder={text('placeholder')}
          aria-label={text('placeholder')}
          onChange={(event) => setDraft(event.target.value)}
          onKeyDown={onKeyDown}
          data-testid="assistant-input"
        />
        {running ? (
          <Button
            variant="danger"
            size="sm"
            onClick={() => void assistantChat.stop()}
            data-testid="assistant-stop"
          >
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
    </section>
  );
}

// Keeps the chat subscribed to the turn's events for as long as the workspace lives, so
// an answer goes on streaming while the right zone shows something else.
const busyText = () => assistantText('busyWait', languageOf(currentUiTag()));
const failedText = () => assistantText('actionFailed', languageOf(currentUiTag()));

export function useAssistantEvents(): void {
  useEffect(() => {
    const subscription = assistantChat.listen();
    return () => void subscription.then((stop) => stop());
  }, []);
  useAssistantAsk(busyText, failedText);
}
