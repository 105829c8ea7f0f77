// Presets and the assistant's proposals as map setups: what a preset asks for, applying
// it through the apply queue, and what it would produce now (for the "edited" mark).
import { runMapOperation } from '../../map/applyQueue';
import { findOceanPreset } from '../../map/ocean/stack/presets';
import type { MapSetupContext, MapSetupResult, MapSetupSpec, SetupView } from '../setup/mapSetupTypes';
import { distinctTexts, planMapSetup } from '../setup/planMapSetup';
import { expectedStack, noticeSkipped, planContextNow, runMapSetup } from '../setup/workspaceSetups';
import { markSpeciesShown } from '../suggestions/suggestionStore';
import { builtInWorkspacePreset, effectiveSpec } from './builtInPresets';
import type { PresetExpectation } from './editedMark';
import type { PresetRef } from './presetStorage';
import { setApplying, setCurrentPreset, useWorkspacePresets } from './presetStore';
import { setUi } from '../workspaceUi';

export function presetSpecOf(ref: PresetRef): MapSetupSpec | null {
  if (ref.kind === 'ocean') {
    const preset = findOceanPreset(ref.id);
    if (!preset) return null;
    return { oceanStack: preset.layers.map((l) => ({ ...l })), depth: preset.depth };
  }
  const builtIn = builtInWorkspacePreset(ref.id);
  if (builtIn) return effectiveSpec(builtIn);
  const saved = useWorkspacePresets.getState().presets.find((p) => p.id === ref.id);
  if (!saved) return null;
  const spec: MapSetupSpec = {
    oceanStack: saved.ocean.layers.map((l) => ({ ...l })),
    depth: saved.ocean.depth,
    species: [...saved.species],
    weather: [...saved.weather],
  };
  if (saved.closures !== undefined) spec.closures = saved.closures;
  return spec;
}

export async function applyPreset(ref: PresetRef): Promise<MapSetupResult | null> {
  const spec = presetSpecOf(ref);
  if (!spec) return null;
  setApplying(ref.id);
  try {
    return await runMapOperation(async () => {
      const { plan, result } = await runMapSetup(spec, () => setCurrentPreset(ref, true));
      markSpeciesShown(plan.species ?? []);
      const ui =
        ref.kind === 'workspace'
          ? useWorkspacePresets.getState().presets.find((p) => p.id === ref.id)?.ui
          : undefined;
      if (ui) setUi(ui);
      return result;
    });
  } finally {
    setApplying(null);
  }
}

// A built-in preset's layers and species added to what is on; the current preset stays.
export async function addPresetLayers(id: string): Promise<MapSetupResult | null> {
  const preset = builtInWorkspacePreset(id);
  if (!preset) return null;
  const { oceanLayers, species } = effectiveSpec(preset);
  const spec: MapSetupSpec = { merge: 'add' };
  if (oceanLayers?.length) spec.oceanLayers = oceanLayers;
  if (species?.length) spec.species = species;
  return runMapOperation(async () => {
    const { plan, result } = await runMapSetup(spec);
    markSpeciesShown(plan.species ?? []);
    return result;
  });
}

export async function applyPresetWithNotice(ref: PresetRef): Promise<MapSetupResult | null> {
  const result = await applyPreset(ref);
  noticeSkipped(result);
  return result;
}

export async function addPresetLayersWithNotice(id: string): Promise<MapSetupResult | null> {
  const result = await addPresetLayers(id);
  noticeSkipped(result);
  return result;
}

export function expectationOf(
  ref: PresetRef,
  context: MapSetupContext = planContextNow(),
): PresetExpectation | null {
  const spec = presetSpecOf(ref);
  if (!spec) return null;
  const plan = planMapSetup(spec, context);
  const expectation: PresetExpectation = {};
  const stack = expectedStack(plan);
  if (stack) {
    expectation.stack = stack;
    expectation.depth = plan.ocean?.depth;
  }
  if (plan.species) expectation.species = plan.species;
  if (plan.weather) expectation.weather = plan.weather;
  if (plan.closures !== undefined) expectation.closures = plan.closures;
  return expectation;
}

export interface ProposalRequest {
  preset: string | null;
  oceanLayers: readonly string[];
  species: readonly string[];
  weather: readonly string[];
  date: string | null;
  view: { lat: number; lon: number; zoom?: number } | null;
}

const union = (lists: readonly string[][]) => [...new Set(lists.flat())];

// The assistant's proposal: a built-in workspace preset first, the rest added to it (or
// reusing what is on when there was no preset), all inside one apply job.
export async function applyProposalRequest(request: ProposalRequest): Promise<MapSetupResult> {
  const builtIn = request.preset ? builtInWorkspacePreset(request.preset) : undefined;
  const unknownPreset = request.preset && !builtIn ? request.preset : null;
  setApplying(request.preset ?? null);
  try {
    return await runMapOperation(async () => {
      const results: MapSetupResult[] = [];
      if (builtIn) {
        const ref: PresetRef = { kind: 'workspace', id: builtIn.id };
        const { plan, result } = await runMapSetup(effectiveSpec(builtIn), () => setCurrentPreset(ref, true));
        markSpeciesShown(plan.species ?? []);
        results.push(result);
      }
      const spec: MapSetupSpec = {};
      const ocean = distinctTexts(request.oceanLayers);
      const species = distinctTexts(request.species);
      const weather = distinctTexts(request.weather);
      if (ocean.length) spec.oceanLayers = ocean.map((layerId) => ({ layerId }));
      if (species.length) spec.species = species;
      if (weather.length) spec.weather = weather;
      if (request.date) spec.date = request.date;
      const view = request.view;
      if (view && Number.isFinite(view.lat) && Number.isFinite(view.lon)) {
        const target: SetupView = { lat: view.lat, lon: view.lon };
        if (typeof view.zoom === 'number' && Number.isFinite(view.zoom)) target.zoom = view.zoom;
        spec.view = target;
      }
      if (Object.keys(spec).length > 0) {
        spec.merge = builtIn ? 'add' : 'reuse';
        const { plan, result } = await runMapSetup(spec);
        markSpeciesShown(plan.species ?? []);
        results.push(result);
      }
      const applied = union(results.map((r) => r.applied));
      const skippedUnknown = union(results.map((r) => r.skippedUnknown)).filter(
        (id) => !applied.includes(id),
      );
      const skippedUnavailable = union(results.map((r) => r.skippedUnavailable)).filter(
        (id) => !applied.includes(id),
      );
      if (unknownPreset && !skippedUnknown.includes(unknownPreset)) skippedUnknown.push(unknownPreset);
      return { applied, skippedUnknown, skippedUnavailable };
    });
  } finally {
    setApplying(null);
  }
}
