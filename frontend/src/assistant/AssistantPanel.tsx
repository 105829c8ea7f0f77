// The assistant's chat in the workspace's right zone: the transcript of the current
// conversation and the composer. Answers stream in as the native side sends them.
import { AlertTriangle, Check, Loader2, SquarePen } from 'lucide-react';
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';

import { useLanguage, useUiTag } from '../i18n/LocaleProvider';
import type { Language } from '../i18n/locale';
import { Button } from '../ui/Button';
import { cn } from '../ui/cn';
import { IconButton } from '../ui/IconButton';
import type { MessagePart } from './assistantApi';
import { assistantChat, type PageMessage } from './assistantChat';
import { assistantText, useAssistantText } from './assistantTexts';
import { mapContextNow } from './mapContext';
import { reasoningLabel, runningStatus, toolStepLabel } from './transcriptView';
import './assistant.css';

// The composer's limit, as the panel has always had it.
const MAX_QUESTION_CHARS = 4000;
const STICK_DISTANCE_PX = 60;

function PartView({ part, live, language }: { part: MessagePart; live: boolean; language: Language }) {
  switch (part.type) {
    case 'thinking':
      return (
        <details className="sv-ai-reasoning" data-part="thinking" open={live || undefined}>
          <summary>{reasoningLabel(part, live, language)}</summary>
          {part.text.trim() && <p>{part.text}</p>}
        </details>
      );
    case 'tool': {
      const Icon = part.state === 'running' ? Loader2 : part.state === 'ok' ? Check : AlertTriangle;
      return (
        <div className={cn('sv-ai-tool', `is-${part.state}`)} data-part="tool" data-state={part.state}>
          <Icon
            size={14}
            aria-hidden
            className={part.state === 'running' ? 'tw-animate-spin motion-reduce:tw-animate-none' : undefined}
          />
          <span>{toolStepLabel(part, language)}</span>
        </div>
      );
    }
    case 'text':
      // Model text is shown as text: nothing it holds becomes markup.
      return (
        <div className="sv-ai-text" data-part="text">
          {part.text}
        </div>
      );
    default:
      return null;
  }
}

function MessageView({ message, language }: { message: PageMessage; language: Language }) {
  const text = (key: Parameters<typeof assistantText>[0]) => assistantText(key, language);
  if (message.role === 'user') {
    return (
      <li className="sv-ai-message is-user" data-role="user" data-message-id={message.id}>
        <span className="sv-ai-who">{text('you')}</span>
        <div className="sv-ai-bubble">{message.text}</div>
      </li>
    );
  }
  const pending = message.pending === true;
  const lastIndex = message.parts.length - 1;
  const cancelled = message.meta?.cancelled === true;
  return (
    <li
      className={cn('sv-ai-message', message.role === 'error' && 'is-error')}
      data-role={message.role}
      data-pending={pending ? 'true' : 'false'}
      data-message-id={message.id}
    >
      <span className="sv-ai-who">{text('assistantName')}</span>
      {message.parts.map((part, index) => (
        <PartView key={index} part={part} live={pending && index === lastIndex} language={language} />
      ))}
      {pending && message.parts.length === 0 && (
        <div className="sv-ai-typing" role="status" aria-label={text('answering')}>
          <span />
          <span />
          <span />
        </div>
      )}
      {message.role === 'error' && (
        <div className="sv-ai-error" role="alert">
          <AlertTriangle size={14} aria-hidden />
          <span>{message.text}</span>
        </div>
      )}
      {!pending && cancelled && <p className="sv-ai-note">{text('stopped')}</p>}
      {!pending && message.role === 'assistant' && !cancelled && !message.text.trim() && (
        <p className="sv-ai-note">{text('noAnswer')}</p>
      )}
    </li>
  );
}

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
            <MessageView key={message.id} message={message} language={language} />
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
export function useAssistantEvents(): void {
  useEffect(() => {
    const subscription = assistantChat.listen();
    return () => void subscription.then((stop) => stop());
  }, []);
}
