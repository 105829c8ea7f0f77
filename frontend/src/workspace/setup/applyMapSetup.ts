// Carries a plan out on the rail, the ocean stack, the species, the weather layers, the
// closures overlay, the map date and the camera. A step that cannot act moves its item
// from applied to skippedUnavailable; the later steps still run.
import { noonOfDay } from '../../map/mapDay';
import { isFieldPresentation, isHabitatInstance, type LayerInstance } from '../../map/ocean/stack/instances';
import { useOceanRuntimeStore } from '../../map/ocean/stack/runtimeStore';
import { useOceanStackStore } from '../../map/ocean/stack/stackStore';
import type { OceanLayerSpec } from '../../map/ocean/types';
import { buildEntries } from './buildEntries';
import type { MapSetupPlan, MapSetupResult, SetupView } from './mapSetupTypes';
import {
  ownerLayers,
  railRecord,
  railRecords,
  waitFor,
  waitForRailRecord,
  weatherOwners,
} from './railRegistry';

export const SPECIES_ENTRY_WAIT_MS = 1500;
export const SPECIES_ACTIVE_WAIT_MS = 6000;
export const WEATHER_CONTROLLER_WAIT_MS = 6000;
export const WEATHER_ENTRY_WAIT_MS = 2500;
const DAYS_BEFORE = 3;
const DAYS_AFTER = 7;

export interface WeatherTimeline {
  start: Date;
  end: Date;
  goTo(time: Date): void;
}

export interface SetupMap {
  getZoom(): number;
  getMinZoom(): number;
  flyTo(options: { center: [number, number]; zoom: number; essential: true }): void;
}

// What the page's other modules give a setup; installed once at start-up, replaced in tests.
export interface SetupHooks {
  subscribe(listener: () => void): () => void;
  catalogSpecs(): Readonly<Record<string, OceanLayerSpec>>;
  setLayerMode(mode: 'multi'): void;
  activeSpecies(): readonly string[];
  addSpecies(id: string): void;
  removeSpecies(id: string): void;
  hiddenFish(): readonly string[];
  showFishOnRail(id: string): void;
  isWeatherData(code: string): boolean;
  pinWeather(code: string): boolean;
  /** Whether the weather engine is running (its map controller exists). */
  weatherReady(): boolean;
  weatherTimeline(): WeatherTimeline | null;
  /** False when the closures toggle is not on screen. */
  setClosures(on: boolean): boolean;
  setMapDate(iso: string): void;
  map(): SetupMap | null;
  today(): Date;
}

let hooks: SetupHooks | null = null;

export function setSetupHooks(next: SetupHooks | null): void {
  hooks = next;
}

export function setupHooks(): SetupHooks {
  if (!hooks) throw new Error('map setups are not installed');
  return hooks;
}

// Flow-particle companions of a weather layer paint no data of their own.
export const isParticleCompanion = (code: string) =>
  code.endsWith('-particles') || code.endsWith('-particles-arrow');

function insertAfterLastField(stack: LayerInstance[], entry: LayerInstance): void {
  let at = -1;
  stack.forEach((e, i) => {
    if (isFieldPresentation(e.presentation)) at = i;
  });
  stack.splice(at + 1, 0, entry);
}

function applyOcean(plan: MapSetupPlan, h: SetupHooks): void {
  const store = useOceanStackStore.getState();
  if (plan.ocean) {
    const stack = buildEntries(plan.ocean.entries, h.catalogSpecs());
    for (const habitat of store.stack.filter(isHabitatInstance)) insertAfterLastField(stack, habitat);
    useOceanStackStore.setState({
      stack,
      depth: plan.ocean.depth,
      lastPresetId: plan.ocean.oceanPresetId,
      expandedUid: stack.some((e) => e.uid === store.expandedUid) ? store.expandedUid : null,
    });
    useOceanRuntimeStore.getState().setReference(null);
  } else if (plan.depth) {
    store.setDepth(plan.depth.value);
  }
  if (plan.oceanMerge) {
    const { show, hide, add } = plan.oceanMerge;
    const stack = useOceanStackStore
      .getState()
      .stack.map((e) =>
        show.includes(e.uid) ? { ...e, visible: true } : hide.includes(e.uid) ? { ...e, visible: false } : e,
      );
    for (const entry of buildEntries(add, h.catalogSpecs(), stack)) {
      if (isFieldPresentation(entry.presentation)) insertAfterLastField(stack, entry);
      else stack.push(entry);
    }
    useOceanStackStore.setState({ stack });
  }
}

async function applySpecies(list: readonly string[], keep: boolean, h: SetupHooks): Promise<string[]> {
  if (!keep) {
    for (const id of h.activeSpecies()) {
      if (list.includes(id)) continue;
      const record = railRecord('fish', id);
      if (record) record.setActive(false);
      else h.removeSpecies(id);
    }
  }
  for (const id of list) if (h.hiddenFish().includes(id)) h.showFishOnRail(id);
  for (const id of list) {
    if (h.activeSpecies().includes(id)) continue;
    const record = await waitForRailRecord('fish', id, SPECIES_ENTRY_WAIT_MS);
    if (record) record.setActive(true);
    else h.addSpecies(id);
  }
  const allOn = () => (list.every((id) => h.activeSpecies().includes(id)) ? true : undefined);
  await waitFor(allOn, SPECIES_ACTIVE_WAIT_MS, h.subscribe);
  return list.filter((id) => !h.activeSpecies().includes(id));
}

async function applyWeather(list: readonly string[], keep: boolean, h: SetupHooks): Promise<string[]> {
  const paintsData = (code: string) => h.isWeatherData(code) && !isParticleCompanion(code);
  if (!keep) {
    for (const record of railRecords('weather')) {
      if (record.active && paintsData(record.layerId) && !list.includes(record.layerId))
        record.setActive(false);
    }
    for (const owner of weatherOwners()) {
      if (owner.id === 'weather') continue;
      const on = ownerLayers(owner).filter((l) => paintsData(l.weatherId) && !list.includes(l.weatherId));
      if (on.length > 0)
        owner.setActive(
          on.map((l) => l.stateId),
          false,
        );
    }
  }
  if (list.length === 0) return [];
  const ready = await waitFor(
    () => (h.weatherReady() ? true : undefined),
    WEATHER_CONTROLLER_WAIT_MS,
    h.subscribe,
  );
  if (!ready) return [...list];
  const failed: string[] = [];
  for (const code of list) {
    let record = railRecord('weather', code);
    if (!record) {
      if (!h.pinWeather(code)) {
        failed.push(code);
        continue;
      }
      record = await waitForRailRecord('weather', code, WEATHER_ENTRY_WAIT_MS);
    }
    if (!record || record.unavailable) failed.push(code);
    else if (!record.active) record.setActive(true);
  }
  return failed;
}

const localDay = (date: Date) => new Date(date.getFullYear(), date.getMonth(), date.getDate());

// The day as local noon (`noonOfDay`), so that no time zone moves it to the day before or after.
function applyDate(day: string, h: SetupHooks): boolean {
  const noon = noonOfDay(day);
  const difference = Math.round((localDay(noon).getTime() - localDay(h.today()).getTime()) / 86_400_000);
  if (difference < -DAYS_BEFORE || difference > DAYS_AFTER) return false;
  h.setMapDate(noon.toISOString());
  try {
    const timeline = h.weatherTimeline();
    if (timeline) {
      const clamped = new Date(
        Math.min(timeline.end.getTime(), Math.max(timeline.start.getTime(), noon.getTime())),
      );
      if (clamped.getDate() === noon.getDate()) timeline.goTo(clamped);
    }
  } catch {
    // The weather timeline is a courtesy; the map date is already set.
  }
  return true;
}

// A zoom below the map's own minimum would be refused by the map; it is raised to it.
function applyView(view: SetupView, h: SetupHooks): boolean {
  const map = h.map();
  if (!map) return false;
  const zoom = Math.max(view.zoom ?? Math.max(map.getZoom(), 6), map.getMinZoom());
  map.flyTo({ center: [view.lon, view.lat], zoom, essential: true });
  return true;
}

export async function applyMapSetup(plan: MapSetupPlan): Promise<MapSetupResult> {
  const h = setupHooks();
  const result: MapSetupResult = {
    applied: [...plan.applied],
    skippedUnknown: [...plan.skippedUnknown],
    skippedUnavailable: [...plan.skippedUnavailable],
  };
  const fail = (id: string) => {
    result.applied = result.applied.filter((a) => a !== id);
    if (!result.skippedUnavailable.includes(id)) result.skippedUnavailable.push(id);
  };
  const keep = plan.merge === 'add';

  if (plan.needsMulti) h.setLayerMode('multi');
  applyOcean(plan, h);
  if (plan.species) for (const id of await applySpecies(plan.species, keep, h)) fail(id);
  if (plan.weather) for (const code of await applyWeather(plan.weather, keep, h)) fail(code);
  if (plan.closures !== undefined && !h.setClosures(plan.closures)) fail('closures');
  if (plan.date !== undefined && !applyDate(plan.date, h)) fail('date');
  if (plan.view && !applyView(plan.view, h)) fail('view');
  return result;
}
