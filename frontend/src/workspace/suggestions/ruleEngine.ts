// Watches what the fisher does and offers one helpful step at a time. Runs 700 ms after
// the last change of anything a rule reads, once at start and once more when the page
// has settled; never while a map setup is being applied.
import { currentUiTag, languageOf, subscribeUiTag } from '../../i18n/locale';
import { applyRunning, subscribeApplyRunning } from '../../map/applyQueue';
import { localDayOf, mapDay } from '../../map/mapDay';
import { useMapStore } from '../../map/mapStore';
import { oceanCatalogState, subscribeOceanCatalog } from '../../map/ocean/catalogStore';
import { isHabitatInstance } from '../../map/ocean/stack/instances';
import { useOceanStackStore } from '../../map/ocean/stack/stackStore';
import { isAssistantOnScreen } from '../assistantToggle';
import { speciesPresetOf, workspacePresetSpec } from '../presets/builtInPresets';
import { useWorkspacePresets } from '../presets/presetStore';
import { planMapSetup } from '../setup/planMapSetup';
import { planContextNow } from '../setup/workspaceSetups';
import { useWorkspaceUi } from '../workspaceUi';
import { buildRuleCard, ruleCardId, WAVES_LAYER } from './ruleCards';
import { chooseRule, ruleHolds, ruleKey, type RuleContext, type SuggestionRule } from './suggestionRules';
import { dropSuggestion, markShown, pushSuggestion, shownRuleKeys, useSuggestions } from './suggestionStore';

export const RULE_DEBOUNCE_MS = 700;
export const SETTLE_MS = 5000;

function presetEntries(presetId: string) {
  const spec = workspacePresetSpec(presetId);
  if (!spec) return [];
  try {
    return planMapSetup(spec, planContextNow()).ocean?.entries ?? [];
  } catch {
    // Map setups not installed yet: nothing known about the preset's layers.
    return [];
  }
}

export function startSuggestionRules(): () => void {
  const posted = new Map<string, SuggestionRule>();
  let settled = false;
  let timer: ReturnType<typeof setTimeout> | null = null;

  const context = (): RuleContext => {
    const stack = useOceanStackStore.getState().stack.filter((e) => !isHabitatInstance(e));
    const { catalog } = oceanCatalogState();
    const wave = catalog?.layers.find((l) => l.id === WAVES_LAYER);
    const { current, chosen } = useWorkspacePresets.getState();
    const timestamp = useMapStore.getState().timestamp;
    return {
      tray: useWorkspaceUi.getState().tray,
      chosen,
      settled,
      off: useSuggestions.getState().dismissed,
      shown: shownRuleKeys(),
      species: useMapStore.getState().activeFishLayerIds,
      stack,
      currentPresetId: current?.kind === 'workspace' ? current.id : undefined,
      presetEntries,
      presetOfSpecies: (species) => speciesPresetOf(species)?.id,
      day: mapDay(timestamp),
      today: localDayOf(new Date()),
      waveUsable: wave?.available === true,
      waveOn: stack.some((e) => e.layerId === WAVES_LAYER && e.visible !== false),
      assistantOnScreen: isAssistantOnScreen(),
      cards: [...posted.values()],
    };
  };

  const run = () => {
    timer = null;
    if (applyRunning()) return;
    const listed = new Set(useSuggestions.getState().list.map((c) => c.id));
    for (const id of [...posted.keys()]) if (!listed.has(id)) posted.delete(id);
    const now = context();
    for (const [id, rule] of [...posted]) {
      if (!ruleHolds(rule, now)) {
        posted.delete(id);
        dropSuggestion(id);
      }
    }
    const rule = chooseRule({ ...now, cards: [...posted.values()] });
    if (!rule) return;
    markShown(ruleKey(rule));
    if (rule.rule === 'species-preset') markShown(`ask-ai:${rule.species}`);
    posted.set(ruleCardId(rule), rule);
    pushSuggestion(buildRuleCard(rule, languageOf(currentUiTag())));
  };
  const schedule = () => {
    if (timer) clearTimeout(timer);
    timer = setTimeout(run, RULE_DEBOUNCE_MS);
  };

  const relabel = () => {
    const language = languageOf(currentUiTag());
    useSuggestions.setState((s) => ({
      list: s.list.map((card) => {
        const rule = posted.get(card.id);
        return rule ? buildRuleCard(rule, language) : card;
      }),
    }));
  };

  const stops = [
    useMapStore.subscribe((s, p) => {
      if (s.activeFishLayerIds !== p.activeFishLayerIds || s.timestamp !== p.timestamp) schedule();
    }),
    useOceanStackStore.subscribe((s, p) => {
      if (s.stack !== p.stack) schedule();
    }),
    useWorkspacePresets.subscribe((s, p) => {
      if (s.current !== p.current || s.chosen !== p.chosen) schedule();
    }),
    useWorkspaceUi.subscribe((s, p) => {
      if (s.tray !== p.tray || s.right !== p.right || s.rightTab !== p.rightTab) schedule();
    }),
    useSuggestions.subscribe((s, p) => {
      if (s.list.length < p.list.length || s.dismissed !== p.dismissed) schedule();
    }),
    subscribeOceanCatalog(schedule),
    subscribeApplyRunning((running) => {
      if (!running) schedule();
    }),
    subscribeUiTag(relabel),
  ];
  const settle = setTimeout(() => {
    settled = true;
    run();
  }, SETTLE_MS);
  run();

  return () => {
    if (timer) clearTimeout(timer);
    clearTimeout(settle);
    stops.forEach((stop) => stop());
  };
}
