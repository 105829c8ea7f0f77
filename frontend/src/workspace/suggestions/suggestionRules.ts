// Which one helpful step to offer next. Pure: the engine hands in what it read from the
// stores and posts the card of the rule chosen here.
export type SuggestionRule =
  | { rule: 'first-run' }
  | { rule: 'species-preset'; species: string; presetId: string }
  | { rule: 'waves'; day: string }
  | { rule: 'ask-ai'; species: string };

export interface PlannedEntry {
  layerId: string;
  presentation: string;
}

export interface RuleContext {
  tray: boolean;
  chosen: boolean;
  settled: boolean;
  off: readonly string[];
  shown: ReadonlySet<string>;
  /** Active species in the order they were turned on. */
  species: readonly string[];
  stack: readonly { layerId: string; presentation: string; visible?: boolean }[];
  currentPresetId?: string;
  presetEntries(presetId: string): readonly PlannedEntry[];
  presetOfSpecies(species: string): string | undefined;
  day?: string;
  today: string;
  waveUsable: boolean;
  waveOn: boolean;
  assistantOnScreen: boolean;
  /** The rule cards posted by the engine that are still in the list. */
  cards: readonly SuggestionRule[];
}

export function ruleKey(rule: SuggestionRule): string {
  switch (rule.rule) {
    case 'first-run':
    case 'waves':
      return rule.rule;
    case 'species-preset':
    case 'ask-ai':
      return `${rule.rule}:${rule.species}`;
  }
}

export const silencingKey = (rule: SuggestionRule['rule']): string => `rule-off:${rule}`;

export function presetOnScreen(entries: readonly PlannedEntry[], stack: RuleContext['stack']): boolean {
  return entries.every((e) =>
    stack.some((s) => s.layerId === e.layerId && s.presentation === e.presentation && s.visible !== false),
  );
}

export function ruleHolds(rule: SuggestionRule, context: RuleContext): boolean {
  switch (rule.rule) {
    case 'first-run':
      return !context.chosen;
    case 'species-preset': {
      const entries = context.presetEntries(rule.presetId);
      return (
        context.species.includes(rule.species) &&
        context.currentPresetId !== rule.presetId &&
        entries.length > 0 &&
        !presetOnScreen(entries, context.stack)
      );
    }
    case 'waves':
      return rule.day > context.today && context.waveUsable && !context.waveOn;
    case 'ask-ai':
      return context.species.includes(rule.species) && !context.assistantOnScreen;
  }
}

export function chooseRule(context: RuleContext): SuggestionRule | null {
  if (!context.tray) return null;
  const blocked = (rule: SuggestionRule) =>
    context.shown.has(ruleKey(rule)) || context.off.includes(silencingKey(rule.rule));
  const offer = (rule: SuggestionRule) => !blocked(rule) && ruleHolds(rule, context);
  const posted = (kind: SuggestionRule['rule'], species?: string) =>
    context.cards.some(
      (c) => c.rule === kind && (species === undefined || ('species' in c && c.species === species)),
    );

  const last = context.species[context.species.length - 1];
  if (last !== undefined) {
    const presetId = context.presetOfSpecies(last);
    if (presetId !== undefined) {
      const rule: SuggestionRule = { rule: 'species-preset', species: last, presetId };
      if (offer(rule)) return rule;
    }
    const ask: SuggestionRule = { rule: 'ask-ai', species: last };
    if (!posted('species-preset', last) && !posted('ask-ai') && offer(ask)) return ask;
  }
  if (context.day !== undefined) {
    const waves: SuggestionRule = { rule: 'waves', day: context.day };
    if (!posted('waves') && offer(waves)) return waves;
  }
  const firstRun: SuggestionRule = { rule: 'first-run' };
  if (context.settled && !posted('first-run') && offer(firstRun)) return firstRun;
  return null;
}
