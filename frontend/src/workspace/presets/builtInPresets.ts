// The five workspace presets a fisher picks by trade. Each is a map setup without a
// merge, so its empty species and weather lists turn those layers off.
import type { MapSetupSpec } from '../setup/mapSetupTypes';

export type PresetPicture = { species: string } | { icon: 'cloud-rain' | 'shield-alert' };

export interface WorkspacePreset {
  id: string;
  picture: PresetPicture;
  spec: MapSetupSpec;
  /** Members that replace those of `spec` when weather layers can be shown (always). */
  withWeather?: Partial<MapSetupSpec>;
}

const layers = (...pairs: [string, string][]) =>
  pairs.map(([layerId, presentation]) => ({ layerId, presentation }));

export const BUILT_IN_WORKSPACE_PRESETS: readonly WorkspacePreset[] = [
  {
    id: 'ws-tuna',
    picture: { species: 'ca_ngu_dai_duong' },
    spec: {
      oceanLayers: layers(
        ['ocean-temp-depth', 'color'],
        ['ocean-chlorophyll', 'front'],
        ['ocean-sla', 'isoline'],
        ['ocean-currents', 'particles'],
      ),
      species: ['ca_ngu_dai_duong', 'ca_ngu_vay_vang'],
      weather: [],
    },
  },
  {
    id: 'ws-small-pelagic',
    picture: { species: 'ca_chich' },
    spec: {
      oceanLayers: layers(
        ['ocean-chlorophyll', 'color'],
        ['ocean-temp-depth', 'isoline'],
        ['ocean-currents', 'particles'],
      ),
      species: ['ca_chich', 'ca_noi_nho'],
      weather: [],
    },
  },
  {
    id: 'ws-squid',
    picture: { species: 'muc' },
    spec: {
      oceanLayers: layers(['ocean-chlorophyll', 'color'], ['ocean-temp-depth', 'front']),
      species: ['muc'],
      weather: [],
    },
  },
  {
    id: 'ws-weather',
    picture: { icon: 'cloud-rain' },
    spec: {
      oceanLayers: layers(['ocean-wave-height', 'color'], ['ocean-currents', 'particles']),
      species: [],
      weather: ['wind-gusts', 'radar'],
    },
    withWeather: { oceanLayers: layers(['ocean-wave-height', 'isoline'], ['ocean-currents', 'arrow']) },
  },
  {
    id: 'ws-boundaries',
    picture: { icon: 'shield-alert' },
    spec: { oceanLayers: layers(['ocean-depth', 'isoline']), species: [], weather: [], closures: true },
  },
];

function copySpec(spec: MapSetupSpec): MapSetupSpec {
  return JSON.parse(JSON.stringify(spec)) as MapSetupSpec;
}

// Weather layers can always be shown here, so the effective spec is the weather one.
export function effectiveSpec(preset: WorkspacePreset): MapSetupSpec {
  return copySpec({ ...preset.spec, ...preset.withWeather });
}

export function builtInWorkspacePreset(id: string): WorkspacePreset | undefined {
  return BUILT_IN_WORKSPACE_PRESETS.find((p) => p.id === id);
}

export function workspacePresetSpec(id: string): MapSetupSpec | null {
  const preset = builtInWorkspacePreset(id);
  return preset ? effectiveSpec(preset) : null;
}

// The first built-in preset (in menu order) whose setup lists the species.
export function speciesPresetOf(species: string): WorkspacePreset | undefined {
  return BUILT_IN_WORKSPACE_PRESETS.find((p) => effectiveSpec(p).species?.includes(species));
}
