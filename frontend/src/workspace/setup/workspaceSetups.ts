// The one road every producer of map setups takes: presets, suggestion cards and the
// assistant's proposals are planned against the map as it is now and applied through the
// apply queue, one after another.
import { runMapOperation } from '../../map/applyQueue';
import { loadOceanCatalog, oceanCatalogState, subscribeOceanCatalog } from '../../map/ocean/catalogStore';
import { isHabitatInstance, type LayerInstance } from '../../map/ocean/stack/instances';
import { BUILT_IN_PRESETS } from '../../map/ocean/stack/presets';
import { useOceanStackStore, withoutUid } from '../../map/ocean/stack/stackStore';
import { notify } from '../../ui/notify';
import { markSpeciesShown } from '../suggestions/suggestionStore';
import { applyMapSetup, isParticleCompanion, setupHooks } from './applyMapSetup';
import { buildEntries } from './buildEntries';
import type {
  MapSetupContext,
  MapSetupPlan,
  MapSetupResult,
  MapSetupSpec,
  SetupCatalogEntry,
  SetupOceanPreset,
  SetupView,
} from './mapSetupTypes';
import { planMapSetup } from './planMapSetup';
import { ownerLayers, railRecords, waitFor, weatherOwners } from './railRegistry';
import { presetText } from '../presets/presetTexts';

export const CATALOG_WAIT_MS = 8000;

// What a setup needs to know of the species and weather modules beyond the hooks that
// act on them.
export interface SetupKnowledge {
  speciesIds(): readonly string[];
  weatherIds(): ReadonlySet<string>;
  speciesAvailable(species: string, view?: SetupView): boolean;
  closuresState(): boolean | null;
}

let knowledge: SetupKnowledge | null = null;

export function setSetupKnowledge(next: SetupKnowledge | null): void {
  knowledge = next;
}

export function oceanPresetsForSetups(): SetupOceanPreset[] {
  const { userPresets } = useOceanStackStore.getState();
  return [...BUILT_IN_PRESETS, ...userPresets].map((p) => ({
    id: p.id,
    layers: p.layers as unknown as Record<string, unknown>[],
    depth: p.depth,
  }));
}

// The weather codes on now: rail entries, then the owners' layers, without particle
// companions and repeats.
export function activeWeatherCodes(): string[] {
  const codes = [
    ...railRecords('weather')
      .filter((r) => r.active)
      .map((r) => r.layerId),
    ...weatherOwners().flatMap((o) => ownerLayers(o).map((l) => l.weatherId)),
  ];
  return [...new Set(codes.filter((c) => !isParticleCompanion(c)))];
}

export function planContextNow(): MapSetupContext {
  const hooks = setupHooks();
  const { catalog } = oceanCatalogState();
  const entries = catalog
    ? new Map<string, SetupCatalogEntry>(
        catalog.layers.map((l) => [
          l.id,
          {
            presentations: l.presentations,
            defaultPresentation: l.presentations[0] ?? 'color',
            vector: l.vector,
            depths: l.depths,
          },
        ]),
      )
    : null;
  const { stack, depth } = useOceanStackStore.getState();
  return {
    catalog: entries,
    oceanPresets: oceanPresetsForSetups(),
    speciesIds: knowledge?.speciesIds() ?? [],
    weatherIds: knowledge?.weatherIds() ?? new Set(),
    isWeatherData: (code) => hooks.isWeatherData(code),
    live: {
      stack: stack.filter((e) => !isHabitatInstance(e)),
      depth,
      species: [...hooks.activeSpecies()],
      weather: activeWeatherCodes(),
    },
    speciesAvailable: (species, view) => knowledge?.speciesAvailable(species, view) ?? true,
  };
}

const hasOceanMember = (spec: MapSetupSpec) =>
  spec.oceanStack !== undefined || spec.oceanLayers !== undefined || spec.oceanPreset !== undefined;

export async function runMapSetup(
  spec: MapSetupSpec,
  onPlan?: (plan: MapSetupPlan) => void,
): Promise<{ plan: MapSetupPlan; result: MapSetupResult }> {
  if (hasOceanMember(spec)) {
    void loadOceanCatalog();
    const settled = () => {
      const { catalog, error } = oceanCatalogState();
      return catalog || error ? true : undefined;
    };
    await waitFor(settled, CATALOG_WAIT_MS, (listener) => subscribeOceanCatalog(() => listener()));
  }
  const plan = planMapSetup(spec, planContextNow());
  onPlan?.(plan);
  return { plan, result: await applyMapSetup(plan) };
}

export async function applyWorkspaceSpec(spec: MapSetupSpec): Promise<MapSetupResult> {
  return runMapOperation(async () => {
    const { plan, result } = await runMapSetup(spec);
    markSpeciesShown(plan.species ?? []);
    return result;
  });
}

export function captureWorkspace(): {
  stack: LayerInstance[];
  depth?: number;
  species: string[];
  weather: string[];
  closures: boolean | null;
} {
  const { stack, depth } = useOceanStackStore.getState();
  return {
    stack: stack.filter((e) => !isHabitatInstance(e)),
    depth,
    species: [...setupHooks().activeSpecies()],
    weather: railRecords('weather')
      .filter((r) => r.active)
      .map((r) => r.layerId),
    closures: knowledge?.closuresState() ?? null,
  };
}

// What the presets' edited mark compares: the workspace with its weather codes reduced to
// those that paint data, since alerts or cyclones on the map change no preset's picture.
export function presentForEditedMark(): ReturnType<typeof captureWorkspace> {
  const present = captureWorkspace();
  const paintsData = (code: string) => setupHooks().isWeatherData(code) && !isParticleCompanion(code);
  return { ...present, weather: present.weather.filter(paintsData) };
}

export function stackWithoutUids(stack: readonly LayerInstance[]) {
  return stack.map(withoutUid);
}

export function expectedStack(plan: MapSetupPlan): LayerInstance[] | undefined {
  if (!plan.ocean) return undefined;
  const { specs } = oceanCatalogState();
  return buildEntries(plan.ocean.entries, specs);
}

export function noticeSkipped(result: MapSetupResult | null): void {
  const n = result?.skippedUnavailable.length ?? 0;
  if (n === 0) return;
  notify.open({
    key: 'workspace-skipped',
    type: 'info',
    content: (language) => presetText('unavailableSkipped', language, { n }),
  });
}
