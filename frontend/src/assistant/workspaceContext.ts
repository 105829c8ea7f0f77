// What the chart is showing, told to the assistant with every question and shown as one
// line above the composer: the visible Ocean layers, the weather layers, the fish species,
// the closures overlay and the workspace preset last picked.
import type { Language } from '../i18n/locale';
import { useClosuresStore } from '../map/closures/closuresStore';
import { isRailSpecies, speciesName, tableSpeciesName } from '../map/fish/species';
import { useMapStore } from '../map/mapStore';
import { oceanCatalogState } from '../map/ocean/catalogStore';
import { layerTitle } from '../map/ocean/format/layerNames';
import { isHabitatInstance } from '../map/ocean/stack/instances';
import { useOceanStackStore } from '../map/ocean/stack/stackStore';
import { codeOfStateId } from '../map/weather/weatherCatalog';
import { weatherLayerName } from '../map/weather/weatherLayerNames';
import { useWeatherLayerState } from '../map/weather/weatherLayerState';
import { builtInWorkspacePreset } from '../workspace/presets/builtInPresets';
import { useWorkspacePresets } from '../workspace/presets/presetStore';
import { presetDisplayName } from '../workspace/presets/presetTexts';
import { assistantText } from './assistantTexts';
import { weatherName } from './cards/proposalNames';

export const MAX_LISTED = 12;
const LINE_OCEAN = 3;
const LINE_SPECIES = 2;
const LINE_WEATHER = 2;

export interface Named {
  id: string;
  name: string;
}

export interface OceanEntry extends Named {
  unit?: string;
  presentation: string;
  depth?: string;
}

export interface WorkspaceContext {
  ocean: OceanEntry[];
  weather: Named[];
  species: Named[];
  options: { ocean: Named[] };
  depth?: number;
  closures?: boolean;
  preset?: Named;
}

function oceanEntries(language: Language): OceanEntry[] {
  const { stack, depth } = useOceanStackStore.getState();
  const { specs } = oceanCatalogState();
  return stack
    .filter((instance) => instance.visible !== false && !isHabitatInstance(instance))
    .reverse()
    .slice(0, MAX_LISTED)
    .map((instance) => {
      const spec = specs[instance.layerId];
      const base = { id: instance.layerId, presentation: String(instance.presentation) };
      if (!spec) return { ...base, name: instance.layerId };
      const title = layerTitle(spec, language, instance, depth);
      return {
        id: base.id,
        name: title.name,
        ...(title.unit ? { unit: title.unit } : {}),
        presentation: base.presentation,
        ...(title.depth ? { depth: title.depth } : {}),
      };
    });
}

// Weather by the code the engine draws: a state id of its own (the temperatures drawn
// with boundaries) names no code, and the cyclone layer's state id is misspelt.
function weatherEntries(language: Language): Named[] {
  const entries: Named[] = [];
  for (const [stateId, state] of Object.entries(useWeatherLayerState.getState().states)) {
    if (!state.active || state.parentId) continue;
    const id = state.weatherId ?? codeOfStateId(stateId);
    if (entries.some((entry) => entry.id === id)) continue;
    const name = weatherLayerName(id, language) ?? weatherName(id, language);
    if (name) entries.push({ id, name });
  }
  return entries.slice(0, MAX_LISTED);
}

function speciesEntries(language: Language): Named[] {
  return useMapStore
    .getState()
    .activeFishLayerIds.filter((id) => isRailSpecies(id) || tableSpeciesName(id, language) !== null)
    .map((id) => ({ id, name: speciesName(id, language) }));
}

function oceanOptions(language: Language): Named[] {
  return Object.values(oceanCatalogState().specs)
    .filter((spec) => spec.available && spec.group !== 'pelora')
    .map((spec) => ({ id: spec.id, name: layerTitle(spec, language).name }));
}

function currentWorkspacePreset(language: Language): Named | undefined {
  const { current, presets } = useWorkspacePresets.getState();
  if (current?.kind !== 'workspace') return undefined;
  if (builtInWorkspacePreset(current.id))
    return { id: current.id, name: presetDisplayName(current.id, language) };
  const saved = presets.find((preset) => preset.id === current.id);
  return saved ? { id: saved.id, name: saved.name } : undefined;
}

// The closures state is read from its store, which the rail's toggle also shows.
export function buildWorkspaceContext(language: Language): WorkspaceContext {
  const depth = useOceanStackStore.getState().depth;
  const preset = currentWorkspacePreset(language);
  return {
    ocean: oceanEntries(language),
    weather: weatherEntries(language),
    species: speciesEntries(language),
    options: { ocean: oceanOptions(language) },
    ...(typeof depth === 'number' && Number.isFinite(depth) ? { depth } : {}),
    closures: useClosuresStore.getState().on,
    ...(preset ? { preset } : {}),
  };
}

// "YYYY-MM-DD" as the UI locale writes the day and the month: "14 Dec" in English,
// numeric months otherwise.
function dayText(date: string, language: Language): string | null {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(date);
  if (!match) return null;
  const day = new Date(Date.UTC(Number(match[1]), Number(match[2]) - 1, Number(match[3])));
  if (Number.isNaN(day.getTime())) return null;
  return day.toLocaleDateString(language, {
    day: 'numeric',
    month: language === 'en' ? 'short' : 'numeric',
    timeZone: 'UTC',
  });
}

// The composer's line: a few names of each kind, " +N" for the rest, then the map date;
// empty when nothing is on.
export function describeWorkspace(
  workspace: WorkspaceContext,
  date: string | undefined,
  language: Language,
): string {
  const names = [
    ...workspace.ocean.slice(0, LINE_OCEAN).map((entry) => entry.name),
    ...workspace.species.slice(0, LINE_SPECIES).map((entry) => entry.name),
    ...workspace.weather.slice(0, LINE_WEATHER).map((entry) => entry.name),
    ...(workspace.closures ? [assistantText('closures', language)] : []),
  ];
  const left =
    Math.max(0, workspace.ocean.length - LINE_OCEAN) +
    Math.max(0, workspace.species.length - LINE_SPECIES) +
    Math.max(0, workspace.weather.length - LINE_WEATHER);
  const day = date ? dayText(date, language) : null;
  if (!names.length && !day) return '';
  const listed = names.join(' · ') + (left > 0 ? ` +${left}` : '');
  return [listed, day].filter(Boolean).join(' · ');
}
