// Checks a map setup against what the map can do now. Pure: the plan says what will be
// applied and what is skipped and why; applyMapSetup carries it out. Nothing here throws
// for a bad setup: unknown ids, bad dates and views only fill the skipped lists.
import { isFieldPresentation } from '../../map/ocean/stack/instances';
import type {
  MapSetupContext,
  MapSetupPlan,
  MapSetupSpec,
  MergeMode,
  OceanMerge,
  PlannedOceanEntry,
  SetupCatalogEntry,
  SetupView,
} from './mapSetupTypes';

export const MIN_SETUP_ZOOM = 3;
export const MAX_SETUP_ZOOM = 12;

const isFiniteNumber = (value: unknown): value is number =>
  typeof value === 'number' && Number.isFinite(value);

// A list that holds an id at most once, in the order of first insertion.
function pushOnce(list: string[], id: string): void {
  if (!list.includes(id)) list.push(id);
}

export function distinctTexts(values: readonly unknown[]): string[] {
  const out: string[] = [];
  for (const value of values) if (typeof value === 'string' && value !== '') pushOnce(out, value);
  return out;
}

export function offersPresentation(entry: SetupCatalogEntry, presentation: string): boolean {
  return entry.presentations.includes(presentation) || (presentation === 'particles' && entry.vector);
}

export function setupViewOf(view: unknown): SetupView | null {
  if (typeof view !== 'object' || view === null) return null;
  const { lat, lon, zoom } = view as Record<string, unknown>;
  if (!isFiniteNumber(lat) || !isFiniteNumber(lon) || Math.abs(lat) > 85 || Math.abs(lon) > 180) return null;
  const target: SetupView = { lat, lon };
  if (isFiniteNumber(zoom)) target.zoom = Math.min(MAX_SETUP_ZOOM, Math.max(MIN_SETUP_ZOOM, zoom));
  return target;
}

// "YYYY-MM-DD" naming a real calendar day: 2025-02-30 would roll over to March.
export function isCalendarDay(text: unknown): text is string {
  if (typeof text !== 'string') return false;
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  if (!match) return false;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const date = new Date(year, month - 1, day);
  return date.getFullYear() === year && date.getMonth() === month - 1 && date.getDate() === day;
}

const isDataEntry = (entry: { presentation: string; visible?: boolean }): boolean =>
  isFieldPresentation(entry.presentation) && entry.visible !== false;

interface Lists {
  applied: string[];
  skippedUnknown: string[];
  skippedUnavailable: string[];
}

interface OceanOutcome {
  count: number;
  ocean?: MapSetupPlan['ocean'];
  oceanMerge?: OceanMerge;
  depth?: MapSetupPlan['depth'];
}

function planOceanMerge(
  requests: NonNullable<MapSetupSpec['oceanLayers']>,
  merge: MergeMode,
  context: MapSetupContext,
  lists: Lists,
): OceanOutcome {
  const live = context.live.stack;
  const touched = new Set<string>();
  const show: string[] = [];
  const add: OceanMerge['add'] = [];
  let present = false;
  for (const request of requests) {
    const layerId = request.layerId;
    const wanted = typeof request.presentation === 'string' ? request.presentation : undefined;
    const matches = live.filter(
      (e) => e.layerId === layerId && (wanted === undefined || e.presentation === wanted),
    );
    for (const match of matches) touched.add(match.uid);
    const entry = context.catalog?.get(layerId);
    const hidden = matches.filter((e) => e.visible === false);
    if (matches.some((e) => e.visible !== false)) {
      pushOnce(lists.applied, layerId);
      present = true;
    } else if (!context.catalog) {
      pushOnce(lists.skippedUnavailable, layerId);
    } else if (!entry) {
      pushOnce(lists.skippedUnknown, layerId);
    } else if (hidden.length > 0) {
      pushOnce(show, hidden[hidden.length - 1].uid);
      pushOnce(lists.applied, layerId);
    } else {
      const presentation = wanted ?? entry.defaultPresentation;
      const depth = isFiniteNumber(request.depth) ? request.depth : undefined;
      if (!offersPresentation(entry, presentation) || (depth !== undefined && entry.depths.length <= 1)) {
        pushOnce(lists.skippedUnknown, layerId);
        continue;
      }
      if (!add.some((a) => a.layerId === layerId && a.presentation === presentation)) {
        add.push(depth === undefined ? { layerId, presentation } : { layerId, presentation, depth });
      }
      pushOnce(lists.applied, layerId);
    }
  }
  const hide: string[] = [];
  if (merge === 'reuse' && (present || show.length > 0 || add.length > 0 || requests.length === 0)) {
    for (const entry of live) if (entry.visible !== false && !touched.has(entry.uid)) hide.push(entry.uid);
  }
  const staysVisible = live.filter(
    (e) => (e.visible !== false && !hide.includes(e.uid)) || show.includes(e.uid),
  );
  const count =
    staysVisible.filter((e) => isFieldPresentation(e.presentation)).length +
    add.filter((a) => isFieldPresentation(a.presentation)).length;
  const outcome: OceanOutcome = { count };
  if (show.length > 0 || hide.length > 0 || add.length > 0) outcome.oceanMerge = { show, hide, add };
  return outcome;
}

function entryOfStackMember(member: Record<string, unknown>): PlannedOceanEntry {
  const { layerId, presentation, depth, ...settings } = member;
  const entry: PlannedOceanEntry = { layerId: String(layerId ?? ''), presentation: '' };
  if (typeof presentation === 'string') entry.presentation = presentation;
  if (isFiniteNumber(depth)) entry.depth = depth;
  if (Object.keys(settings).length > 0) entry.settings = settings;
  return entry;
}

// A depth without an ocean part sets the shared depth. The merge path takes it the same
// way: a depth the setup carries is applied or reported skipped, never dropped unseen.
function planSharedDepth(depth: unknown, lists: Lists): MapSetupPlan['depth'] {
  if (depth === undefined) return undefined;
  if (isFiniteNumber(depth) && depth >= 0) {
    pushOnce(lists.applied, 'depth');
    return { value: depth };
  }
  pushOnce(lists.skippedUnknown, 'depth');
  return undefined;
}

function planOceanReplace(spec: MapSetupSpec, context: MapSetupContext, lists: Lists): OceanOutcome {
  const liveCount = context.live.stack.filter(isDataEntry).length;
  const specDepth = isFiniteNumber(spec.depth) ? spec.depth : undefined;
  let requested: PlannedOceanEntry[] | null = null;
  let sharedDepth: number | undefined;
  let oceanPresetId: string | undefined;
  if (Array.isArray(spec.oceanStack)) {
    requested = spec.oceanStack.map((m) => entryOfStackMember(m ?? {}));
    sharedDepth = specDepth;
  } else if (Array.isArray(spec.oceanLayers)) {
    requested = spec.oceanLayers.map((layer) => {
      const entry: PlannedOceanEntry = { layerId: String(layer?.layerId ?? ''), presentation: '' };
      if (typeof layer?.presentation === 'string') entry.presentation = layer.presentation;
      if (isFiniteNumber(layer?.depth)) entry.depth = layer.depth;
      return entry;
    });
    sharedDepth = specDepth;
  } else if (typeof spec.oceanPreset === 'string') {
    const preset = context.oceanPresets.find((p) => p.id === spec.oceanPreset);
    if (preset) {
      requested = preset.layers.map((m) => entryOfStackMember(m ?? {}));
      sharedDepth = isFiniteNumber(preset.depth) ? preset.depth : undefined;
      oceanPresetId = preset.id;
    } else {
      pushOnce(lists.skippedUnknown, spec.oceanPreset);
    }
  }

  if (requested === null) return { count: liveCount, depth: planSharedDepth(spec.depth, lists) };
  if (!context.catalog) {
    for (const entry of requested) pushOnce(lists.skippedUnavailable, entry.layerId);
    return { count: liveCount };
  }

  const accepted: PlannedOceanEntry[] = [];
  for (const entry of requested) {
    const layer = context.catalog.get(entry.layerId);
    const presentation = entry.presentation || layer?.defaultPresentation || '';
    if (
      !layer ||
      !offersPresentation(layer, presentation) ||
      (entry.depth !== undefined && layer.depths.length <= 1)
    ) {
      pushOnce(lists.skippedUnknown, entry.layerId);
      continue;
    }
    accepted.push({ ...entry, presentation });
    pushOnce(lists.applied, entry.layerId);
  }
  if (accepted.length === 0 && requested.length > 0) return { count: liveCount };

  const ocean: NonNullable<MapSetupPlan['ocean']> = { entries: accepted };
  if (sharedDepth !== undefined) {
    ocean.depth = sharedDepth;
    pushOnce(lists.applied, 'depth');
  }
  if (oceanPresetId !== undefined) ocean.oceanPresetId = oceanPresetId;
  const count = accepted.filter(
    (e) => isFieldPresentation(e.presentation) && e.settings?.visible !== false,
  ).length;
  return { count, ocean };
}

function planSpecies(
  requested: readonly unknown[],
  merge: MergeMode | undefined,
  target: SetupView | null,
  context: MapSetupContext,
  lists: Lists,
): string[] | undefined {
  const active = context.live.species;
  const accepted: string[] = [];
  for (const id of distinctTexts(requested)) {
    if (!context.speciesIds.includes(id)) {
      pushOnce(lists.skippedUnknown, id);
    } else if (!active.includes(id) && !context.speciesAvailable(id, target ?? undefined)) {
      pushOnce(lists.skippedUnavailable, id);
    } else {
      accepted.push(id);
      pushOnce(lists.applied, id);
    }
  }
  if (merge === 'add') return accepted.length > 0 ? distinctTexts([...active, ...accepted]) : undefined;
  return accepted.length > 0 || requested.length === 0 ? accepted : undefined;
}

function planWeather(
  requested: readonly unknown[],
  merge: MergeMode | undefined,
  context: MapSetupContext,
  lists: Lists,
): { weather?: string[]; count: number } {
  const dataCount = (codes: readonly string[]) => codes.filter((c) => context.isWeatherData(c)).length;
  const accepted: string[] = [];
  for (const code of distinctTexts(requested)) {
    if (context.weatherIds.has(code)) {
      accepted.push(code);
      pushOnce(lists.applied, code);
    } else {
      pushOnce(lists.skippedUnknown, code);
    }
  }
  const live = context.live.weather;
  if (merge === 'add') {
    if (accepted.length === 0) return { count: dataCount(live) };
    return { weather: accepted, count: dataCount(distinctTexts([...live, ...accepted])) };
  }
  if (accepted.length > 0 || requested.length === 0) return { weather: accepted, count: dataCount(accepted) };
  return { count: dataCount(live) };
}

export function planMapSetup(spec: MapSetupSpec, context: MapSetupContext): MapSetupPlan {
  const lists: Lists = { applied: [], skippedUnknown: [], skippedUnavailable: [] };
  const merge = spec.merge === 'reuse' || spec.merge === 'add' ? spec.merge : undefined;
  const viewGiven = spec.view !== undefined && spec.view !== null;
  const target = viewGiven ? setupViewOf(spec.view) : null;

  const mergePath = merge !== undefined && Array.isArray(spec.oceanLayers) && !Array.isArray(spec.oceanStack);
  const ocean = mergePath
    ? {
        ...planOceanMerge(spec.oceanLayers ?? [], merge, context, lists),
        depth: planSharedDepth(spec.depth, lists),
      }
    : planOceanReplace(spec, context, lists);

  const species = Array.isArray(spec.species)
    ? planSpecies(spec.species, merge, target, context, lists)
    : undefined;
  const speciesCount = (species ?? context.live.species).length;

  const weather = Array.isArray(spec.weather)
    ? planWeather(spec.weather, merge, context, lists)
    : { count: context.live.weather.filter((c) => context.isWeatherData(c)).length };

  const plan: MapSetupPlan = { ...lists, dataLayers: 0, needsMulti: false };
  if (merge) plan.merge = merge;
  if (ocean.ocean) plan.ocean = ocean.ocean;
  if (ocean.oceanMerge) plan.oceanMerge = ocean.oceanMerge;
  if (ocean.depth) plan.depth = ocean.depth;
  if (species) plan.species = species;
  if (weather.weather) plan.weather = weather.weather;

  if (typeof spec.closures === 'boolean') {
    plan.closures = spec.closures;
    pushOnce(lists.applied, 'closures');
  }
  if (spec.date !== undefined && spec.date !== null) {
    if (isCalendarDay(spec.date)) {
      plan.date = spec.date;
      pushOnce(lists.applied, 'date');
    } else {
      pushOnce(lists.skippedUnknown, 'date');
    }
  }
  if (viewGiven) {
    if (target) {
      plan.view = target;
      pushOnce(lists.applied, 'view');
    } else {
      pushOnce(lists.skippedUnknown, 'view');
    }
  }
  plan.dataLayers = ocean.count + speciesCount + weather.count;
  plan.needsMulti = plan.dataLayers > 1;
  return plan;
}
