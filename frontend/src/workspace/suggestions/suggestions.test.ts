import { beforeEach, describe, expect, it, vi } from 'vitest';
import { chooseRule, type RuleContext } from './suggestionRules';
import {
  dismissSuggestion,
  parseDismissed,
  pushSuggestion,
  runSuggestionAction,
  SUGGESTIONS_STORAGE_KEY,
  useSuggestions,
  type SuggestionCard,
} from './suggestionStore';

const card = (id: string, onceKey?: string): SuggestionCard => ({
  id,
  source: 'rule',
  title: id,
  onceKey,
  actions: [],
});

describe('the suggestion store', () => {
  beforeEach(() => {
    window.localStorage.clear();
    useSuggestions.setState({ list: [], dismissed: [], minimised: false });
  });

  it('keeps the newest 8 cards, one per id', () => {
    for (let i = 1; i <= 9; i++) pushSuggestion(card(`c${i}`));
    pushSuggestion(card('c5'));
    expect(useSuggestions.getState().list.map((c) => c.id)).toEqual([
      'c5',
      'c9',
      'c8',
      'c7',
      'c6',
      'c4',
      'c3',
      'c2',
    ]);
  });

  it('a dismissed once-key is stored and keeps its card away', () => {
    pushSuggestion(card('rule:first-run', 'rule-off:first-run'));
    dismissSuggestion('rule:first-run');
    expect(parseDismissed(window.localStorage.getItem(SUGGESTIONS_STORAGE_KEY))).toEqual([
      'rule-off:first-run',
    ]);
    pushSuggestion(card('rule:first-run', 'rule-off:first-run'));
    expect(useSuggestions.getState().list).toEqual([]);
  });

  it.each<[string, string | null, string[]]>([
    ['nothing', null, []],
    ['broken JSON', '{', []],
    ['another version', JSON.stringify({ version: 2, dismissed: ['a'] }), []],
    [
      'keys checked and deduplicated',
      JSON.stringify({ version: 1, dismissed: ['a', '', 7, 'a', 'x'.repeat(201), 'b'] }),
      ['a', 'b'],
    ],
  ])('reads %s', (_name, text, keys) => {
    expect(parseDismissed(text)).toEqual(keys);
  });

  it('an action removes its card first and a failing one is only logged', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const failing = { label: 'x', run: () => Promise.reject(new Error('no map')) };
    const shown = { ...card('a'), actions: [failing] };
    pushSuggestion(shown);
    await runSuggestionAction(shown, failing);
    expect(useSuggestions.getState().list).toEqual([]);
    expect(warn).toHaveBeenCalledWith('[workspace] suggestion action', expect.any(Error));
    warn.mockRestore();
  });
});

const context = (extra: Partial<RuleContext> = {}): RuleContext => ({
  tray: true,
  chosen: true,
  settled: true,
  off: [],
  shown: new Set(),
  species: [],
  stack: [],
  presetEntries: (id) => (id === 'ws-squid' ? [{ layerId: 'ocean-chlorophyll', presentation: 'color' }] : []),
  presetOfSpecies: (s) => (s === 'muc' ? 'ws-squid' : undefined),
  today: '2026-12-13',
  waveUsable: true,
  waveOn: false,
  assistantOnScreen: false,
  cards: [],
  ...extra,
});

describe('choosing a rule', () => {
  it.each<[string, Partial<RuleContext>, unknown]>([
    ['tray off: nothing', { tray: false, chosen: false }, null],
    ['first run once settled', { chosen: false }, { rule: 'first-run' }],
    ['first run waits until settled', { chosen: false, settled: false }, null],
    [
      'squid on: its preset',
      { species: ['muc'] },
      { rule: 'species-preset', species: 'muc', presetId: 'ws-squid' },
    ],
    [
      'squid preset current: ask the assistant',
      { species: ['muc'], currentPresetId: 'ws-squid' },
      { rule: 'ask-ai', species: 'muc' },
    ],
    [
      'squid layers already on: ask the assistant',
      { species: ['muc'], stack: [{ layerId: 'ocean-chlorophyll', presentation: 'color', visible: true }] },
      { rule: 'ask-ai', species: 'muc' },
    ],
    [
      'species preset shown before: ask the assistant',
      { species: ['muc'], shown: new Set(['species-preset:muc']) },
      { rule: 'ask-ai', species: 'muc' },
    ],
    ['assistant already on screen', { species: ['ca_thu'], assistantOnScreen: true }, null],
    ['ask-ai silenced', { species: ['ca_thu'], off: ['rule-off:ask-ai'] }, null],
    ['a future day without waves', { day: '2026-12-14' }, { rule: 'waves', day: '2026-12-14' }],
    ['today: no waves card', { day: '2026-12-13' }, null],
    ['waves already on', { day: '2026-12-14', waveOn: true }, null],
    ['a waves card still posted', { day: '2026-12-14', cards: [{ rule: 'waves', day: '2026-12-14' }] }, null],
  ])('%s', (_name, extra, rule) => {
    expect(chooseRule(context(extra))).toEqual(rule);
  });
});
