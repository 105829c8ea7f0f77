// The live answer's parts, built from the event stream in the shapes the native side
// stores, so an answer being written and the same answer reloaded look alike.
import type { AssistantEvent, MessagePart } from './assistantApi';
import { isObject } from '../json/isObject';

// Gives the open reasoning part its duration once something else follows it.
export function closeReasoning(parts: MessagePart[], now: number): MessagePart[] {
  const last = parts.at(-1);
  if (last?.type !== 'thinking' || last.ms !== undefined || last.startedAt === undefined) return parts;
  return [...parts.slice(0, -1), { ...last, ms: now - last.startedAt }];
}

// The card a "propose" map action becomes: the action's members, with its own type.
export const proposalArtifact = (action: Record<string, unknown>) => ({ ...action, type: 'proposal' });

// The parts after one event of the turn they belong to; kinds that draw nothing (a map
// move, a spot-book change, the conversation) leave them as they are.
export function applyAssistantEvent(parts: MessagePart[], event: AssistantEvent, now: number): MessagePart[] {
  switch (event.kind) {
    case 'thinking_delta':
    case 'text_delta': {
      if (!event.text) return parts;
      const type = event.kind === 'text_delta' ? 'text' : 'thinking';
      const open = type === 'text' ? closeReasoning(parts, now) : parts;
      const last = open.at(-1);
      if (last?.type === type) return [...open.slice(0, -1), { ...last, text: last.text + event.text }];
      const added: MessagePart =
        type === 'text' ? { type, text: event.text } : { type, text: event.text, startedAt: now };
      return [...open, added];
    }
    case 'tool_start':
      return [
        ...closeReasoning(parts, now),
        {
          type: 'tool',
          id: event.id,
          name: event.name,
          input: isObject(event.input) ? event.input : {},
          state: 'running',
        },
      ];
    case 'tool_end':
      return parts.map((part) =>
        part.type === 'tool' && part.id === event.id
          ? { ...part, state: event.ok ? 'ok' : 'error', summary: event.summary }
          : part,
      );
    case 'artifact':
      return [...closeReasoning(parts, now), { type: 'artifact', artifact: event.artifact }];
    case 'map_action': {
      if (event.action.type !== 'propose') return parts;
      return [...closeReasoning(parts, now), { type: 'artifact', artifact: proposalArtifact(event.action) }];
    }
    default:
      return parts;
  }
}
