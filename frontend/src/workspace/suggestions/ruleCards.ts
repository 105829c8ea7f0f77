// The card each rule posts, in the page's language at the time it is built.
import { askAssistant } from '../../assistant/askEvent';
import type { Language } from '../../i18n/locale';
import { speciesName } from '../../map/fish/species';
import { oceanCatalogState } from '../../map/ocean/catalogStore';
import { toggleOceanLayer } from '../../map/ocean/stack/railHooks';
import { addPresetLayersWithNotice, applyPresetWithNotice } from '../presets/applyPresets';
import { presetDisplayName, presetShortName, presetText, runningSpeciesName } from '../presets/presetTexts';
import { openAssistantPanel } from '../assistantToggle';
import { silenceSuggestion, type SuggestionCard } from './suggestionStore';
import { silencingKey, type SuggestionRule } from './suggestionRules';

export const WAVES_LAYER = 'ocean-wave-height';
export const FIRST_RUN_PRESETS = ['ws-tuna', 'ws-small-pelagic', 'ws-squid'] as const;

export const ruleCardId = (rule: SuggestionRule): string => `rule:${rule.rule}`;

// Day and month as numbers in Vietnamese, else the language's short day-and-month form.
export function shortDay(day: string, language: Language): string {
  const [year, month, date] = day.split('-').map(Number);
  if (language === 'vi') return `${date}/${month}`;
  const locale = language === 'en' ? 'en-GB' : language === 'th' ? 'th-TH' : language;
  return new Intl.DateTimeFormat(locale, { day: 'numeric', month: 'short' }).format(
    new Date(year, month - 1, date),
  );
}

export function buildRuleCard(rule: SuggestionRule, language: Language): SuggestionCard {
  const text = (key: Parameters<typeof presetText>[0], values: Record<string, string> = {}) =>
    presetText(key, language, values);
  const species = 'species' in rule ? runningSpeciesName(speciesName(rule.species, language), language) : '';
  const never = { label: text('neverAgain'), run: () => silenceSuggestion(silencingKey(rule.rule)) };
  const base = { id: ruleCardId(rule), source: 'rule' as const };
  switch (rule.rule) {
    case 'first-run':
      return {
        ...base,
        icon: 'layers',
        title: text('firstRunTitle'),
        body: text('firstRunBody'),
        onceKey: silencingKey('first-run'),
        actions: FIRST_RUN_PRESETS.map((id, index) => ({
          label: presetShortName(id, language),
          primary: index === 0,
          run: () => applyPresetWithNotice({ kind: 'workspace', id }),
        })),
      };
    case 'species-preset':
      return {
        ...base,
        icon: 'fish',
        title: text('speciesPresetTitle', { preset: presetDisplayName(rule.presetId, language) }),
        body: text('speciesPresetBody', { species }),
        actions: [
          {
            label: text('speciesPresetAction'),
            primary: true,
            run: () => addPresetLayersWithNotice(rule.presetId),
          },
          never,
        ],
      };
    case 'waves':
      return {
        ...base,
        icon: 'waves',
        title: text('wavesTitle', { day: shortDay(rule.day, language) }),
        body: text('wavesBody'),
        actions: [
          {
            label: text('wavesAction'),
            primary: true,
            run: () => {
              const spec = oceanCatalogState().specs[WAVES_LAYER];
              if (spec) toggleOceanLayer(spec, true);
            },
          },
        ],
      };
    case 'ask-ai':
      return {
        ...base,
        icon: 'lightbulb',
        title: text('askAiTitle', { species }),
        body: text('askAiBody'),
        actions: [
          {
            label: text('askAiAction'),
            primary: true,
            run: () => {
              openAssistantPanel();
              askAssistant({ question: text('askAiQuestion', { species }) });
            },
          },
          never,
        ],
      };
  }
}
