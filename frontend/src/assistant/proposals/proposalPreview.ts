// A proposal seen as the map setup it would make, in the fisher's words: the tags that
// preview it on its card, and after an apply the lines saying what came of it.
import { LOCALE_TAG_OF, type Language } from '../../i18n/locale';
import { joinList } from '../../i18n/numbers';
import { speciesName } from '../../map/fish/species';
import { findOceanPreset } from '../../map/ocean/stack/presets';
import { builtInWorkspacePreset, workspacePresetSpec } from '../../workspace/presets/builtInPresets';
import { presetDisplayName } from '../../workspace/presets/presetTexts';
import type { MapSetupResult, MapSetupSpec } from '../../workspace/setup/mapSetupTypes';
import { distinctTexts } from '../../workspace/setup/planMapSetup';
import { assistantText, type AssistantTextKey } from '../assistantTexts';
import type { ProposalCard } from '../cards/cardTypes';
import { oceanLayerName, weatherName } from '../cards/proposalNames';

export type ProposalTag = {
  kind: 'preset' | 'ocean' | 'species' | 'weather' | 'closures' | 'day';
  text: string;
};

const union = (...lists: (readonly string[] | undefined)[]) =>
  distinctTexts(lists.flatMap((list) => list ?? []));

// The ocean layer ids a setup names: its layers, its full stack, or its ocean preset's.
function specLayerIds(spec: MapSetupSpec): string[] {
  if (spec.oceanLayers) return spec.oceanLayers.map((layer) => layer.layerId);
  if (spec.oceanStack)
    return spec.oceanStack.map((entry) => entry.layerId).filter((id) => typeof id === 'string');
  return findOceanPreset(spec.oceanPreset)?.layers.map((layer) => layer.layerId) ?? [];
}

// The workspace preset's setup with the proposal's own layers, species and weather added.
export function proposalSpec(proposal: ProposalCard): MapSetupSpec {
  const base = (proposal.preset && workspacePresetSpec(proposal.preset)) || {};
  const spec: MapSetupSpec = {
    oceanLayers: union(specLayerIds(base), proposal.oceanLayers).map((layerId) => ({ layerId })),
    species: union(base.species, proposal.species),
    weather: union(base.weather, proposal.weatherLayers),
  };
  if (base.closures !== undefined) spec.closures = base.closures;
  if (proposal.date) spec.date = proposal.date;
  if (proposal.center) spec.view = proposal.center;
  return spec;
}

export function dayText(date: string, language: Language): string {
  const day = new Date(`${date}T00:00:00`);
  if (Number.isNaN(day.getTime())) return date;
  return day.toLocaleDateString(LOCALE_TAG_OF[language], {
    weekday: 'short',
    day: 'numeric',
    month: 'short',
  });
}

const weatherText = (code: string, language: Language) =>
  weatherName(code, language) ?? assistantText('weatherLayer', language);

export function proposalTags(proposal: ProposalCard, language: Language): ProposalTag[] {
  const spec = proposalSpec(proposal);
  const preset = proposal.preset && builtInWorkspacePreset(proposal.preset) ? proposal.preset : null;
  return [
    ...(preset ? [{ kind: 'preset' as const, text: presetDisplayName(preset, language) }] : []),
    ...(spec.oceanLayers ?? []).map(({ layerId }) => ({
      kind: 'ocean' as const,
      text: oceanLayerName(layerId, language),
    })),
    ...(spec.species ?? []).map((id) => ({ kind: 'species' as const, text: speciesName(id, language) })),
    ...(spec.weather ?? []).map((code) => ({ kind: 'weather' as const, text: weatherText(code, language) })),
    ...(spec.closures === true
      ? [{ kind: 'closures' as const, text: assistantText('closures', language) }]
      : []),
    ...(proposal.date ? [{ kind: 'day' as const, text: dayText(proposal.date, language) }] : []),
  ];
}

// One item of a result in words; null for an item that says nothing on its own line.
function itemName(item: string, proposal: ProposalCard, skipped: boolean, language: Language): string | null {
  if (item === 'depth') return null;
  if (item === 'date') return skipped && proposal.date ? dayText(proposal.date, language) : null;
  if (item === 'view') return skipped ? assistantText('proposalPlace', language) : null;
  if (item === 'closures') return assistantText('closures', language);
  if (proposal.species.includes(item) || speciesName(item, language) !== item)
    return speciesName(item, language);
  if (item === proposal.preset || builtInWorkspacePreset(item)) return presetDisplayName(item, language);
  const proposedAsWeather = proposal.weatherLayers.includes(item) && !proposal.oceanLayers.includes(item);
  if (proposedAsWeather || weatherName(item, language) !== null) return weatherText(item, language);
  return oceanLayerName(item, language);
}

const LINES: [keyof MapSetupResult, AssistantTextKey, boolean][] = [
  ['applied', 'proposalAppliedList', false],
  ['skippedUnavailable', 'proposalSkippedUnavailable', true],
  ['skippedUnknown', 'proposalSkippedUnknown', true],
];

export function resultLines(proposal: ProposalCard, result: MapSetupResult, language: Language): string[] {
  return LINES.flatMap(([member, key, skipped]) => {
    const names = result[member]
      .map((item) => itemName(item, proposal, skipped, language))
      .filter((name): name is string => name !== null);
    return names.length ? [assistantText(key, language, { list: joinList(names, language) })] : [];
  });
}
