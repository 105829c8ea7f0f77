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

// How long a reasoning part took, or has taken so far.
export function reasoningMs(
  part: Extract<MessagePart, { type: 'thinking' }>,
  now: number,
): number | undefined {
  if (part.ms !== undefined) return part.ms;
  return part.startedAt === undefined ? undefined : Math.max(0, now - part.startedAt);
}

export function reasoningLabel(
  part: Extract<MessagePart, { type: 'thinking' }>,
  live: boolean,
  language: Language,
  now = 0,
): string {
  const ms = reasoningMs(part, now);
  if (live) {
    const thinking = assistantText('thinking', language);
    return ms === undefined ? thinking : `${thinking} ${secondsText(ms, language)}s`;
  }
  return ms === undefined
    ? assistantText('thought', language)
    : assistantText('thoughtFor', language, { s: secondsText(ms, language) });
}

const count = (value: unknown): number => (typeof value === 'number' && Number.isFinite(value) ? value : 0);

// The line under a finished answer: its tokens and seconds, with the token counts in
// detail for the tooltip; null when the meta has neither.
export function metaLine(
  meta: Record<string, unknown>,
  language: Language,
): { text: string; detail: string } | null {
  const usage =
    typeof meta.usage === 'object' && meta.usage !== null ? (meta.usage as Record<string, unknown>) : null;
  const duration =
    typeof meta.durationMs === 'number' && Number.isFinite(meta.durationMs) ? meta.durationMs : null;
  if (!usage && duration === null) return null;
  const digits = new Intl.NumberFormat(LOCALE_TAG_OF[language]);
  const pieces: string[] = [];
  let detail = '';
  if (usage) {
    const [input, output, cacheRead, cacheWrite, thinking] = [
      usage.inputTokens,
      usage.outputTokens,
      usage.cacheReadTokens,
      usage.cacheWriteTokens,
      usage.thinkingTokens,
    ].map(count);
    pieces.push(
      assistantText('tokens', language, { n: digits.format(input + output + cacheRead + cacheWrite) }),
    );
    detail = assistantText('usageDetail', language, {
      input: digits.format(input),
      output: digits.format(output),
      cache: digits.format(cacheRead),
      thinking: digits.format(thinking),
    });
  }
  if (duration !== null)
    pieces.push(assistantText('seconds', language, { s: secondsText(duration, language) }));
  return { text: pieces.join(' · '), detail };
}
