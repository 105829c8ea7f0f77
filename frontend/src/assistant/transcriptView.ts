// What the transcript says about parts, apart from drawing them.
import { LOCALE_TAG_OF, type Language } from '../i18n/locale';
import type { MessagePart } from './assistantApi';
import { assistantText, toolLabel } from './assistantTexts';

// Seconds of a duration in the reader's digits: one decimal under ten seconds, whole
// seconds from there.
export function secondsText(ms: number, language: Language): string {
  const seconds = ms < 10_000 ? Math.round(ms / 100) / 10 : Math.round(ms / 1000);
  return seconds.toLocaleString(LOCALE_TAG_OF[language], { maximumFractionDigits: 1 });
}

// The line under the header while a turn runs, from the answer's last part.
export function runningStatus(parts: MessagePart[], language: Language): string {
  const last = parts.at(-1);
  if (last?.type === 'tool' && last.state === 'running') {
    return assistantText('statusTool', language, { tool: toolLabel(last.name, language) });
  }
  if (last?.type === 'text') return assistantText('statusWriting', language);
  return assistantText('thinking', language);
}

const PLAIN_ASCII = /^[\x20-\x7e\s]*$/;

// A finished step says what happened; a server's untranslated (plain ASCII) failure
// text is shown only to English readers, others read the tool's name.
export function toolStepLabel(part: Extract<MessagePart, { type: 'tool' }>, language: Language): string {
  const summary = part.summary?.trim();
  if (part.state === 'running' || !summary) return toolLabel(part.name, language);
  if (part.state === 'error' && language !== 'en' && PLAIN_ASCII.test(summary)) {
    return toolLabel(part.name, language);
  }
  return summary;
}

export function reasoningLabel(
  part: Extract<MessagePart, { type: 'thinking' }>,
  live: boolean,
  language: Language,
): string {
  if (live) return assistantText('thinking', language);
  return part.ms === undefined
    ? assistantText('thought', language)
    : assistantText('thoughtFor', language, { s: secondsText(part.ms, language) });
}
