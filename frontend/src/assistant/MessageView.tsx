// One message of the transcript: the question's bubble, or an answer drawn part by part
// (reasoning, tool steps, Markdown text, cards) with its actions and meta line. Model
// text is outside text: it goes through the Markdown renderer, which makes no markup of
// its own from it.
import { AlertTriangle, ChevronRight, Pencil, RotateCcw } from 'lucide-react';
import { useEffect, useState } from 'react';

import type { Language } from '../i18n/locale';
import { Markdown } from '../markdown/Markdown';
import { cn } from '../ui/cn';
import { CopyButton } from '../ui/CopyButton';
import type { MessagePart } from './assistantApi';
import type { PageMessage } from './assistantChat';
import { assistantText, type AssistantTextKey } from './assistantTexts';
import { readCard } from './cards/cardTypes';
import { ChartCardView } from './cards/ChartCardView';
import { MapCardView, type FocusTarget } from './cards/MapCardView';
import { ProposalCardView } from './cards/ProposalCardView';
import { metaLine, reasoningLabel, toolStepLabel } from './transcriptView';
import { CheckIcon, LoadingIcon } from '../ui/icons';

const TICK_MS = 250;

export interface MessageViewProps {
  message: PageMessage;
  language: Language;
  // Moves the chart to a card's point or a proposal's place.
  onFocus: (target: FocusTarget) => void;
  // Offered on the last answer while no turn runs.
  onAskAgain?: () => void;
  // Offered on a question among the last two messages while no turn runs.
  onEdit?: () => void;
}

function ReasoningBlock({
  part,
  live,
  language,
}: {
  part: Extract<MessagePart, { type: 'thinking' }>;
  live: boolean;
  language: Language;
}) {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (!live) return;
    const timer = window.setInterval(() => setNow(Date.now()), TICK_MS);
    return () => window.clearInterval(timer);
  }, [live]);
  const body = part.text.trim();
  return (
    <details className="sv-ai-reasoning" data-part="thinking" open={live || undefined}>
      <summary>
        <ChevronRight size={13} aria-hidden className="sv-ai-chevron" />
        {reasoningLabel(part, live, language, now)}
      </summary>
      {body && <p>{part.text}</p>}
    </details>
  );
}

function ToolStep({ part, language }: { part: Extract<MessagePart, { type: 'tool' }>; language: Language }) {
  const head = (
    <>
      {part.state === 'running' ? (
        <LoadingIcon className="tw-text-[14px]" />
      ) : part.state === 'ok' ? (
        <CheckIcon className="tw-text-[14px]" />
      ) : (
        <AlertTriangle size={14} aria-hidden />
      )}
      <span className="sv-ai-tool-label">{toolStepLabel(part, language)}</span>
    </>
  );
  const className = cn('sv-ai-tool', `is-${part.state}`);
  if (Object.keys(part.input).length === 0) {
    return (
      <div className={className} data-part="tool" data-state={part.state}>
        {head}
      </div>
    );
  }
  return (
    <details className={className} data-part="tool" data-state={part.state}>
      <summary>{head}</summary>
      <div className="sv-ai-tool-input">
        <code>{part.name}</code>
        <span>{assistantText('toolInput', language)}</span>
        <pre>{JSON.stringify(part.input, null, 2)}</pre>
      </div>
    </details>
  );
}

function PartView({
  part,
  live,
  language,
  onFocus,
}: {
  part: MessagePart;
  live: boolean;
  language: Language;
  onFocus: (target: FocusTarget) => void;
}) {
  switch (part.type) {
    case 'thinking':
      return <ReasoningBlock part={part} live={live} language={language} />;
    case 'tool':
      return <ToolStep part={part} language={language} />;
    case 'text':
      return (
        <div className="sv-ai-text" data-part="text">
          <Markdown
            text={part.text}
            tableCopyLabel={assistantText('copyCsv', language)}
            codeCopyLabel={assistantText('copy', language)}
          />
        </div>
      );
    case 'artifact': {
      const card = readCard(part.artifact);
      if (card?.type === 'chart') return <ChartCardView card={card} language={language} />;
      if (card?.type === 'map') return <MapCardView card={card} language={language} onFocus={onFocus} />;
      if (card?.type === 'proposal') return <ProposalCardView proposal={card} language={language} />;
      return null;
    }
    default:
      return null;
  }
}

export function MessageView({ message, language, onFocus, onAskAgain, onEdit }: MessageViewProps) {
  const text = (key: AssistantTextKey) => assistantText(key, language);
  const copyAction = (content: string) => (
    <CopyButton
      className="sv-ai-action"
      label={text('copy')}
      copiedLabel={text('copied')}
      text={() => content}
      iconOnly
    />
  );
  if (message.role === 'user') {
    return (
      <li className="sv-ai-message is-user" data-role="user" data-message-id={message.id}>
        <span className="sv-ai-who">{text('you')}</span>
        <div className="sv-ai-bubble">{message.text}</div>
        <div className="sv-ai-actions">
          {copyAction(message.text)}
          {onEdit && (
            <button type="button" className="sv-ai-action-text" onClick={onEdit} data-testid="assistant-edit">
              <Pencil size={13} aria-hidden />
              {text('editMessage')}
            </button>
          )}
        </div>
      </li>
    );
  }
  const pending = message.pending === true;
  // The stored text is made of the text parts; when there are none, the parts of the row
  // could not be read (the store reads a damaged row as no parts), and the text is all
  // that is left of the answer.
  const parts: MessagePart[] =
    !pending &&
    message.role === 'assistant' &&
    message.text.trim() &&
    !message.parts.some((p) => p.type === 'text')
      ? [...message.parts, { type: 'text', text: message.text }]
      : message.parts;
  const lastIndex = parts.length - 1;
  const cancelled = message.meta?.cancelled === true;
  // An answer may be a card alone, without a word of text.
  const hasCard = message.parts.some((part) => part.type === 'artifact');
  const meta = pending ? null : metaLine(message.meta ?? {}, language);
  return (
    <li
      className={cn('sv-ai-message', message.role === 'error' && 'is-error')}
      data-role={message.role}
      data-pending={pending ? 'true' : 'false'}
      data-message-id={message.id}
    >
      <span className="sv-ai-who">{text('assistantName')}</span>
      {parts.map((part, index) => (
        <PartView
          key={index}
          part={part}
          live={pending && index === lastIndex}
          language={language}
          onFocus={onFocus}
        />
      ))}
      {pending && message.parts.length === 0 && (
        <div className="sv-ai-typing" role="status" aria-label={text('answering')}>
          <span />
          <span />
          <span />
        </div>
      )}
      {pending && message.parts.at(-1)?.type === 'text' && <span className="sv-ai-caret" aria-hidden />}
      {message.role === 'error' && (
        <div className="sv-ai-error" role="alert">
          <AlertTriangle size={14} aria-hidden />
          <span>{message.text}</span>
        </div>
      )}
      {!pending && cancelled && <p className="sv-ai-note">{text('stopped')}</p>}
      {!pending && message.role === 'assistant' && !cancelled && !message.text.trim() && !hasCard && (
        <p className="sv-ai-note">{text('noAnswer')}</p>
      )}
      {!pending && (
        <div className="sv-ai-actions">
          {message.role === 'assistant' && message.text.trim() && copyAction(message.text)}
          {onAskAgain && (
            <button
              type="button"
              className="sv-ai-action-text"
              onClick={onAskAgain}
              data-testid="assistant-ask-again"
            >
              <RotateCcw size={13} aria-hidden />
              {text(message.role === 'error' ? 'retry' : 'regenerate')}
            </button>
          )}
          {meta && (
            <span className="sv-ai-meta" title={meta.detail || undefined} data-testid="assistant-meta">
              {meta.text}
            </span>
          )}
        </div>
      )}
    </li>
  );
}
