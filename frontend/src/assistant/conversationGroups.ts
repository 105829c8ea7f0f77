// The conversation list's groups by the local calendar, and the plain preview of a row.
import { plainInline } from '../markdown/inline';
import type { ConversationSummary } from './assistantApi';

export type GroupKey = 'today' | 'yesterday' | 'last7' | 'older';

const DAY_MS = 86_400_000;

// Groups in the order shown, each keeping the command's order; empty groups left out.
export function groupConversations(
  list: readonly ConversationSummary[],
  now: Date,
): { key: GroupKey; items: ConversationSummary[] }[] {
  const midnight = new Date(now.getFullYear(), now.getMonth(), now.getDate()).getTime();
  const groups: Record<GroupKey, ConversationSummary[]> = { today: [], yesterday: [], last7: [], older: [] };
  for (const item of list) {
    const at = Date.parse(item.updatedAt);
    const key: GroupKey =
      at >= midnight
        ? 'today'
        : at >= midnight - DAY_MS
          ? 'yesterday'
          : at >= midnight - 7 * DAY_MS
            ? 'last7'
            : 'older';
    groups[key].push(item);
  }
  return (['today', 'yesterday', 'last7', 'older'] as const)
    .filter((key) => groups[key].length > 0)
    .map((key) => ({ key, items: groups[key] }));
}

// The preview's words without Markdown marks, on one line.
export function previewText(preview: string | null): string {
  if (!preview) return '';
  return preview
    .split('\n')
    .map((line) => plainInline(line))
    .join(' ')
    .replace(/[#>|]+/g, ' ')
    .replace(/\s+/g, ' ')
    .trim();
}
