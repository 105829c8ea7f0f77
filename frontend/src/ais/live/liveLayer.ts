// The live targets on a map: polls `ais_live`, draws the own vessel, its course vector
// and every target of the last 30 minutes, keeps the AIS layers on top, and opens a
// popup for the target nearest a click.
import maplibregl, { type GeoJSONSource, type Map as MapLibreMap, type MapMouseEvent } from 'maplibre-gl';

import { subscribeAisLanguage } from '../aisLanguage';
import { aisApi } from '../aisBridge';
import { showTrack } from '../drawerState';
import { layerOrder } from '../../map/overlays/layerOrder';
import { showWhenFilled } from '../../map/overlays/layerVisibility';
import { rememberOwnPosition } from '../ownPosition';
import type { LiveSnapshot } from '../types';
import {
  entriesCollection,
  LIVE_WINDOW_MINUTES,
  liveEntries,
  ownVector,
  POLL_MS,
  SLOW_POLL_MS,
  validPosition,
  type IconName,
  type LiveEntry,
} from './liveEntries';
import {
  AIS_LAYER_ORDER,
  aisLayersBuried,
  ICONS_LAYER,
  LIVE_SOURCE,
  LIVE_LAYERS,
  liveLayers,
  SELECTED_LAYER,
  selectedFilter,
  VECTOR_LAYERS,
  VECTOR_SOURCE,
} from './liveLayers';
import { fillPopup, popupElement, popupModel } from './popupContent';
import { ICONS, makeIcon, PIXEL_RATIO } from './sdfIcons';
import { type LiveFeature, liveSourceDiff } from './sourceDiff';

const HIT_BOX_PX = 8;
export const POLL_MEASURE = 'pelora:ais-live-poll';
// The part of the poll after the answer came: the entries and the sources' update.
export const RENDER_MEASURE = 'pelora:ais-live-render';
// More failures in a row than this slow the polling down.
const FAILURES_BEFORE_SLOW = 3;

export interface LiveLayerOptions {
  fetchLive?: () => Promise<LiveSnapshot>;
  now?: () => number;
}

export interface LiveLayer {
  destroy(): void;
  // Polls at once (the benchmark and tests time one poll).
  poll(): Promise<void>;
}

export function installLiveLayer(map: MapLibreMap, options: LiveLayerOptions = {}): LiveLayer {
  const fetchLive = options.fetchLive ?? (() => aisApi.live(LIVE_WINDOW_MINUTES));
  const now = options.now ?? Date.now;
  let destroyed = false;
  let inFlight = false;
  let failures = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  let snapshot: LiveSnapshot | null = null;
  let entries: LiveEntry[] = [];
  // What the live source holds, by MMSI; empty until the source exists.
  let drawn = new Map<number, LiveFeature>();
  // The course vector last handed to the map, as text.
  let vectorText = '';
  let vectorFilled = false;
  let orderDirty = true;
  let selected = -1;
  let popup: maplibregl.Popup | null = null;
  let hovering = false;
  let cursorBefore = '';

  const hidden = () => typeof document !== 'undefined' && document.hidden;

  function schedule(): void {
    if (destroyed || hidden()) return;
    timer = setTimeout(() => void poll(), failures > FAILURES_BEFORE_SLOW ? SLOW_POLL_MS : POLL_MS);
  }

  async function poll(): Promise<void> {
    clearTimeout(timer);
    timer = undefined;
    if (destroyed || inFlight || hidden()) return;
    inFlight = true;
    const started = performance.now();
    try {
      const answer = await fetchLive();
      if (destroyed) return;
      snapshot = answer;
      if (answer.own && validPosition(answer.own)) {
        rememberOwnPosition({ lat: answer.own.lat as number, lon: answer.own.lon as number, at: now() });
      }
      failures = 0;
      const rendering = performance.now();
      render();
      // Only the last poll's times are kept, for the benchmark.
      performance.clearMeasures(RENDER_MEASURE);
      performance.measure(RENDER_MEASURE, { start: rendering });
      performance.clearMeasures(POLL_MEASURE);
      performance.measure(POLL_MEASURE, { start: started });
    } catch (error) {
      failures += 1;
      if (failures === 1) console.warn('[ais] live targets unavailable:', error);
    } finally {
      inFlight = false;
      schedule();
    }
  }

  function ensureImages(): void {
    for (const name of Object.keys(ICONS) as IconName[]) {
      if (map.hasImage(name)) continue;
      const image = makeIcon(name);
      if (image) map.addImage(name, image, { sdf: true, pixelRatio: PIXEL_RATIO });
    }
  }

  function setData(id: string, data: GeoJSON.FeatureCollection): void {
    const source = map.getSource(id) as GeoJSONSource | undefined;
    if (source) source.setData(data);
    else map.addSource(id, { type: 'geojson', data });
  }

  // The live source is keyed by MMSI, so that a poll sends only what changed.
  function updateLive(features: LiveFeature[]): void {
    const source = map.getSource(LIVE_SOURCE) as GeoJSONSource | undefined;
    const diff = liveSourceDiff(source ? drawn : new Map(), features);
    if (!source) {
      map.addSource(LIVE_SOURCE, {
        type: 'geojson',
        data: { type: 'FeatureCollection', features },
        promoteId: 'mmsi',
      });
    } else if (diff.add.length > 0 || diff.remove.length > 0) {
      source.updateData({ add: diff.add, remove: diff.remove });
    }
    drawn = diff.drawn;
  }

  // Any new data makes the map draw again, and a whole frame of a software-rendered chart
  // can take longer than a poll: an unchanged vector (mostly none at all) is not sent.
  function updateVector(vector: GeoJSON.FeatureCollection): void {
    vectorFilled = vector.features.length > 0;
    const text = JSON.stringify(vector);
    if (text === vectorText && map.getSource(VECTOR_SOURCE)) return;
    setData(VECTOR_SOURCE, vector);
    vectorText = text;
  }

  function ensureLayers(): void {
    for (const layer of liveLayers(selected)) {
      if (!map.getLayer(layer.id)) {
        map.addLayer(layer);
        orderDirty = true;
      }
    }
  }

  function keepOnTop(): void {
    if (!orderDirty) return;
    orderDirty = false;
    if (!aisLayersBuried(layerOrder(map))) return;
    for (const id of AIS_LAYER_ORDER) if (map.getLayer(id)) map.moveLayer(id);
  }

  function render(): void {
    if (destroyed) return;
    const at = now();
    entries = liveEntries(snapshot, at);
    try {
      const vector = ownVector(snapshot, at);
      // Nothing goes on the chart before there is a target to draw (see layerVisibility).
      if (map.getSource(LIVE_SOURCE) || entries.length > 0 || vector.features.length > 0) {
        ensureImages();
        updateLive(entriesCollection(entries).features);
        updateVector(vector);
        ensureLayers();
      }
      showWhenFilled(map, LIVE_LAYERS, entries.length > 0);
      showWhenFilled(map, VECTOR_LAYERS, vectorFilled);
      keepOnTop();
    } catch {
      // A style in transition refuses changes; the next render tries again.
    }
    refreshPopup();
  }

  function select(mmsi: number): void {
    selected = mmsi;
    try {
      if (map.getLayer(SELECTED_LAYER)) map.setFilter(SELECTED_LAYER, selectedFilter(mmsi));
    } catch {
      // The style is changing; `render` adds the layer with this selection.
    }
  }

  function currentModel(entry: LiveEntry) {
    const own = entries.find((candidate) => candidate.properties.own)?.vessel ?? null;
    return popupModel(entry, own, now());
  }

  function popupContent(first: LiveEntry): HTMLElement {
    return popupElement(currentModel(first), () => {
      // The entry as the last poll left it: its name may have come in since the popup opened.
      const entry = entries.find((candidate) => candidate.vessel.mmsi === first.vessel.mmsi) ?? first;
      // The own vessel's stored name is the native side's own words: the drawer names it.
      const name = entry.properties.own ? '' : (entry.vessel.name?.trim() ?? '');
      showTrack({ mmsi: entry.vessel.mmsi, name, isOwn: entry.properties.own }, 24);
      popup?.remove();
    });
  }

  function refreshPopup(): void {
    if (!popup || selected < 0) return;
    const entry = entries.find((candidate) => candidate.vessel.mmsi === selected);
    if (!entry) return;
    popup.setLngLat([entry.vessel.lon as number, entry.vessel.lat as number]);
    const content = popup.getElement()?.querySelector<HTMLElement>('.sv-ais-popup');
    if (content) fillPopup(content, currentModel(entry));
  }

  function openPopup(entry: LiveEntry): void {
    popup?.remove();
    select(entry.vessel.mmsi);
    const opened = new maplibregl.Popup({
      offset: 16,
      maxWidth: '300px',
      closeButton: true,
      closeOnClick: true,
    })
      .setLngLat([entry.vessel.lon as number, entry.vessel.lat as number])
      .setDOMContent(popupContent(entry));
    opened.on('close', () => {
      if (popup !== opened) return;
      popup = null;
      select(-1);
    });
    popup = opened;
    opened.addTo(map);
  }

  function iconsNear(point: { x: number; y: number }) {
    if (!map.getLayer(ICONS_LAYER)) return [];
    return map.queryRenderedFeatures(
      [
        [point.x - HIT_BOX_PX, point.y - HIT_BOX_PX],
        [point.x + HIT_BOX_PX, point.y + HIT_BOX_PX],
      ],
      { layers: [ICONS_LAYER] },
    );
  }

  const onMove = (event: MapMouseEvent) => {
    const over = iconsNear(event.point).length > 0;
    if (over === hovering) return;
    const canvas = map.getCanvas();
    if (over) {
      cursorBefore = canvas.style.cursor;
      canvas.style.cursor = 'pointer';
    } else {
      canvas.style.cursor = cursorBefore;
    }
    hovering = over;
  };

  const onClick = (event: MapMouseEvent) => {
    let nearest: LiveEntry | null = null;
    let best = Infinity;
    for (const feature of iconsNear(event.point)) {
      const mmsi = Number(feature.properties?.mmsi);
      const entry = entries.find((candidate) => candidate.vessel.mmsi === mmsi);
      if (!entry) continue;
      const p = map.project([entry.vessel.lon as number, entry.vessel.lat as number]);
      const distance = Math.hypot(p.x - event.point.x, p.y - event.point.y);
      if (distance < best) {
        best = distance;
        nearest = entry;
      }
    }
    if (nearest) openPopup(nearest);
  };

  const onStyleLoad = () => {
    orderDirty = true;
    render();
  };
  const onStyleData = () => {
    orderDirty = true;
  };
  const onVisibility = () => {
    if (!hidden()) void poll();
    else clearTimeout(timer);
  };

  map.on('mousemove', onMove);
  map.on('click', onClick);
  map.on('style.load', onStyleLoad);
  map.on('styledata', onStyleData);
  document.addEventListener('visibilitychange', onVisibility);
  const stopLanguage = subscribeAisLanguage(render);

  render();
  void poll();

  return {
    poll,
    destroy() {
      if (destroyed) return;
      destroyed = true;
      clearTimeout(timer);
      map.off('mousemove', onMove);
      map.off('click', onClick);
      map.off('style.load', onStyleLoad);
      map.off('styledata', onStyleData);
      document.removeEventListener('visibilitychange', onVisibility);
      stopLanguage();
      popup?.remove();
      popup = null;
      if (hovering) map.getCanvas().style.cursor = cursorBefore;
      try {
        for (const id of [...AIS_LAYER_ORDER].reverse()) {
          if (id.startsWith('sv-ais-live') && map.getLayer(id)) map.removeLayer(id);
        }
        for (const id of [LIVE_SOURCE, VECTOR_SOURCE]) if (map.getSource(id)) map.removeSource(id);
      } catch {
        // A map being removed has nothing left to clean.
      }
    },
  };
}
