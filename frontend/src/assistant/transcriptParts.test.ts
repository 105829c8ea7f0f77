import { describe, expect, it } from 'vitest';

import type { AssistantEvent, MessagePart } from './assistantApi';
import { toolLabel } from './assistantTexts';
import { applyAssistantEvent } from './transcriptParts';
import { reasoningLabel, runningStatus, secondsText, toolStepLabel } from './transcriptView';

const R = 'req-1';
const thinking = (text: string): AssistantEvent => ({ kind: 'thinking_delta', request_id: R, text });
const text = (t: string): AssistantEvent => ({ kind: 'text_delta', request_id: R, text: t });

function run(events: Array<[AssistantEvent, number]>, start: MessagePart[] = []): MessagePart[] {
  return events.reduce((parts, [event, now]) => applyAssistantEvent(parts, event, now), start);
}

describe('applyAssistantEvent', () => {
  it('grows runs of one kind and closes reasoning with its duration when text follows', () => {
    const parts = run([
      [thinking('A'), 1000],
      [thinking('B'), 1200],
      [text('C'), 1500],
      [text('D'), 1600],
      [thinking('E'), 2000],
    ]);
    expect(parts).toEqual([
      { type: 'thinking', text: 'AB', startedAt: 1000, ms: 500 },
      { type: 'text', text: 'CD' },
      { type: 'thinking', text: 'E', startedAt: 2000 },
    ]);
  });

  it('ignores empty pieces and kinds that draw nothing', () => {
    const start: MessagePart[] = [{ type: 'text', text: 'x' }];
    for (const event of [
      text(''),
      thinking(''),
      { kind: 'conversation', request_id: R, conversation_id: 'c', title: 't' },
      { kind: 'spots_changed', request_id: R },
      { kind: 'map_action', request_id: R, action: { type: 'fly_to', lat: 10, lon: 106 } },
      { kind: 'tool_end', request_id: R, id: 'nobody', name: 'x', ok: true, summary: 's' },
    ] as AssistantEvent[]) {
      expect(applyAssistantEvent(start, event, 5)).toEqual(start);
    }
  });

  it('opens a tool step, closes it by id, and starts a new text run after it', () => {
    const parts = run([
      [thinking('plan'), 0],
      [{ kind: 'tool_start', request_id: R, id: 'c1', name: 'list_fishing_spots', input: { limit: 3 } }, 40],
      [{ kind: 'tool_start', request_id: R, id: 'c2', name: 'app_guide' }, 41],
      [
        {
          kind: 'tool_end',
          request_id: R,
          id: 'c1',
          name: 'list_fishing_spots',
          ok: false,
          summary: 'failed',
        },
        50,
      ],
      [text('after'), 60],
    ]);
    expect(parts).toEqual([
      { type: 'thinking', text: 'plan', startedAt: 0, ms: 40 },
      {
        type: 'tool',
        id: 'c1',
        name: 'list_fishing_spots',
        input: { limit: 3 },
        state: 'error',
        summary: 'failed',
      },
      { type: 'tool', id: 'c2', name: 'app_guide', input: {}, state: 'running' },
      { type: 'text', text: 'after' },
    ]);
  });

  it('keeps cards, and a proposed map setup as a proposal card', () => {
    const chart = { type: 'chart', id: 'k', title: 'SST' };
    const parts = run([
      [{ kind: 'artifact', request_id: R, artifact: chart }, 0],
      [{ kind: 'map_action', request_id: R, action: { type: 'propose', id: 'p1', title: 'Night squid' } }, 1],
    ]);
    expect(parts).toEqual([
      { type: 'artifact', artifact: chart },
      { type: 'artifact', artifact: { id: 'p1', title: 'Night squid', type: 'proposal' } },
    ]);
  });
});

describe('how steps read', () => {
  const tool = (state: 'running' | 'ok' | 'error', summary?: string) =>
    ({ type: 'tool', id: 'c', name: 'list_fishing_spots', input: {}, state, summary }) as const;

  it('labels reasoning by its seconds, and tool steps by summary or the tool’s own words', () => {
    expect(secondsText(12_345, 'en')).toBe('12');
    expect(secondsText(9_500, 'en')).toBe('9.5');
    expect(secondsText(9_500, 'vi')).toBe('9,5');
    expect(reasoningLabel({ type: 'thinking', text: 'x', ms: 9_500 }, false, 'en')).toBe('Thought for 9.5 s');
    expect(reasoningLabel({ type: 'thinking', text: 'x' }, false, 'vi')).toBe('Đã suy nghĩ');
    expect(reasoningLabel({ type: 'thinking', text: 'x', startedAt: 1000 }, true, 'vi', 3400)).toBe(
      'Đang suy nghĩ 2,4s',
    );
    expect(reasoningLabel({ type: 'thinking', text: 'x', startedAt: 1000 }, false, 'en', 13_400)).toBe(
      'Thought for 12 s',
    );

    const cases: Array<[ReturnType<typeof tool>, 'vi' | 'en', string]> = [
      [tool('running', 'ignored'), 'vi', 'Xem sổ ngư trường'],
      [tool('ok'), 'en', 'Fishing spot book'],
      [tool('ok', '3 spots'), 'vi', '3 spots'],
      [tool('error', 'unknown tool list_fishing_spots'), 'en', 'unknown tool list_fishing_spots'],
      [tool('error', 'unknown tool list_fishing_spots'), 'vi', 'Xem sổ ngư trường'],
      [tool('error', 'Không đọc được sổ'), 'vi', 'Không đọc được sổ'],
    ];
    for (const [part, language, label] of cases) expect(toolStepLabel(part, language)).toBe(label);
    expect(toolLabel('no_such_tool', 'vi')).toBe('no_such_tool');
  });

  it('tells from the last part what the running turn is doing', () => {
    expect(runningStatus([], 'en')).toBe('Thinking');
    expect(runningStatus([tool('running')], 'en')).toBe('Using a tool: Fishing spot book');
    expect(runningStatus([tool('ok'), { type: 'text', text: 'a' }], 'vi')).toBe('Đang viết câu trả lời');
  });
});
