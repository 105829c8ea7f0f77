// Keeps the zones of the active species on the current chart: drawn when a species is
// switched on, drawn again when the map date moves to another day and after a style reload, and
// shown only in the zone form. Without a map date they are the latest, asked for again
// when the day turns while the chart stays open, and the newest held stays drawn until
// the new day's arrive; a zone answer that could not be had is asked for again once the
// link may be back, unless the host refused it for good.
import type { Map as MapLibreMap } from 'maplibre-gl';

import { currentMap, subscribeCurrentMap } from '../currentMap';
import { watchDayTurn } from '../dayTurn';
import { oceanCatalogState, subscribeOceanCatalog } from '../ocean/catalogStore';
import { localDayOf, mapDay } from '../mapDay';
import { useMapStore } from '../mapStore';
import { askAgainLater } from '../requests/askAgain';
import { heldFor, holdFor, type HeldAnswer, type HeldByDay } from '../requests/heldByDay';
import { refusedForGood } from '../requests/hostRequest';
import { setZoneLayerHooks } from './fishSwitch';
import { gridSpecies, habitatForm } from './habitatGrid';
import {
  drawZoneLayers,
  habitatLayers,
  noteZoneDay,
  removeZoneLayers,
  setZoneVisibility,
  useHabitatOpacity,
  useZoneDays,
} from './zoneLayers';

const isZoneForm = (species: string): boolean =>
  habitatForm(species, gridSpecies(oceanCatalogState().catalog)) === 'zones';

// Each species' newest request: an answer to an older one (an earlier date, an opacity
// since changed) or to a request made before the species went off draws nothing.
const requests = new Map<string, number>();

function newRequest(species: string): number {
  const request = (requests.get(species) ?? 0) + 1;
  requests.set(species, request);
  return request;
}

const active = () => useMapStore.getState().activeFishLayerIds;

// The local day, which the day bar names: the latest zones are kept for it.
let today = localDayOf(new Date());

// The latest answers (those asked without a map date, or for today picked on the day bar)
// of each species, by the day they were asked on: the newest is drawn while today's
// cannot be had.
let latest = new Map<string, HeldByDay<unknown>>();

// The species whose last request failed, and the one wait for the link that asks for them
// all again.
const failed = new Set<string>();
let stopAsking: (() => void) | null = null;

function askAgainWhenBack(): void {
  stopAsking ??= askAgainLater(() => {
    stopAsking = null;
    const map = currentMap();
    const again = [...failed].filter((species) => active().includes(species));
    failed.clear();
    // What a failure left drawn is still on the chart.
    if (map) for (const species of again) void drawOn(map, species, false);
  });
}

function show(map: MapLibreMap, species: string, answer: HeldAnswer<unknown>, asked: string): void {
  drawZoneLayers(map, species, answer.value, isZoneForm(species));
  noteZoneDay(species, answer.day === asked ? null : answer.day);
}

// Without a map date the zones are the latest: the newest answer held is drawn at once,
// on every redraw (an opacity change, a style reload, a day picked and then unpicked),
// so the zones stay while today's load or cannot be had; the legend names its day.
// Today picked on the day bar (which sets its noon) is the same day: the zones held for
// it are its own. Any other picked day's zones are that day's or none: another day's
// would pass for them.
// `redraw` false: the held answer is already on the chart (the day turned, or a failure
// left it there), only its day is marked.
async function drawOn(map: MapLibreMap, species: string, redraw = true): Promise<void> {
  const request = newRequest(species);
  const current = () => requests.get(species) === request && currentMap() === map;
  const picked = mapDay(useMapStore.getState().timestamp);
  const day = today;
  const asked = picked ?? day;
  const onToday = asked === day;
  const held = onToday ? heldFor(latest.get(species) ?? {}, asked) : null;
  if (held) {
    if (redraw) show(map, species, held, asked);
    else noteZoneDay(species, held.day === asked ? null : held.day);
    if (held.day === asked) return;
  }
  let layers: unknown;
  try {
    layers = await habitatLayers(species, picked, day);
  } catch (error) {
    if (!current()) return;
    // Otherwise the species stays on without zones; its grid, where it has one, still shows.
    if (!held) {
      removeZoneLayers(map, species);
      noteZoneDay(species, null);
    }
    // The host's refusal for good (a species it does not know) would be answered the
    // same in two minutes: it is asked again at the next drawing only.
    if (refusedForGood(error)) {
      failed.delete(species);
      return;
    }
    failed.add(species);
    askAgainWhenBack();
    return;
  }
  if (!current()) return;
  failed.delete(species);
  if (onToday) latest.set(species, holdFor(latest.get(species) ?? {}, asked, layers, 1));
  show(map, species, { day: asked, value: layers }, asked);
}

function clear(map: MapLibreMap | null, species: string): void {
  newRequest(species);
  failed.delete(species);
  noteZoneDay(species, null);
  if (map) removeZoneLayers(map, species);
}

// The day turned: zones drawn without a map date are the latest, asked for again.
function noteDay(now: Date): void {
  const day = localDayOf(now);
  if (day === today) return;
  today = day;
  const map = currentMap();
  if (!map || mapDay(useMapStore.getState().timestamp)) return;
  for (const species of active()) void drawOn(map, species, false);
}

function redrawAll(map: MapLibreMap): void {
  for (const species of active()) void drawOn(map, species);
}

function applyVisibility(map: MapLibreMap): void {
  for (const species of active()) setZoneVisibility(map, species, isZoneForm(species));
}

// Installed once at start.
export function installHabitatZones(): () => void {
  setZoneLayerHooks({
    draw: async (species) => {
      const map = currentMap();
      if (map) await drawOn(map, species);
    },
    remove: (species) => clear(currentMap(), species),
  });
  let detach: (() => void) | null = null;
  const stopMap = subscribeCurrentMap((map) => {
    detach?.();
    const onStyle = () => redrawAll(map);
    map.on('style.load', onStyle);
    detach = () => map.off('style.load', onStyle);
  });
  const stopStore = useMapStore.subscribe((state, previous) => {
    const map = currentMap();
    if (!map) return;
    // A species that left the list by any path is cleared, even while its zones load.
    for (const species of previous.activeFishLayerIds) {
      if (!state.activeFishLayerIds.includes(species)) clear(map, species);
    }
    // Habitat is daily: the hours the weather engine plays through ask nothing new.
    if (mapDay(state.timestamp) !== mapDay(previous.timestamp)) redrawAll(map);
    else if (state.activeFishLayerIds !== previous.activeFishLayerIds) applyVisibility(map);
  });
  const stopCatalog = subscribeOceanCatalog(() => {
    const map = currentMap();
    if (map) applyVisibility(map);
  });
  today = localDayOf(new Date());
  const stopDays = watchDayTurn(noteDay);
  const stopOpacity = useHabitatOpacity.subscribe((state, previous) => {
    const map = currentMap();
    if (!map) return;
    for (const species of active()) {
      if (state.opacity[species] !== previous.opacity[species]) void drawOn(map, species);
    }
  });
  return () => {
    setZoneLayerHooks({ draw: async () => {}, remove: () => {} });
    stopMap();
    detach?.();
    stopStore();
    stopCatalog();
    stopDays();
    stopOpacity();
    stopAsking?.();
    stopAsking = null;
    failed.clear();
    latest = new Map();
    useZoneDays.setState({ days: {} });
  };
}
