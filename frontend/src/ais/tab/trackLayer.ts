// The loaded history tracks on a map: one line per track of more than one sample, and a
// marker per track at the last sample at or before the replay cursor.
import maplibregl, {
  type GeoJSONSource,
  type LayerSpecification,
  type Map as MapLibreMap,
} from 'maplibre-gl';

import { aisText } from '../aisLanguage';
import type { VesselTrack } from '../types';
import { VECTOR_CASING_LAYER } from '../live/liveLayers';
import { useHistory } from './historyStore';

export const TRACK_SOURCE = 'sv-ais';

const TRACK_LAYERS: LayerSpecification[] = [
  {
    id: 'sv-ais-line-casing',
    type: 'line',
    source: TRACK_SOURCE,
    layout: { 'line-join': 'round', 'line-cap': 'round' },
    paint: { 'line-color': 'rgba(3, 8, 15, 0.92)', 'line-width': 5.5, 'line-opacity': 0.6 },
  },
  {
    id: 'sv-ais-line',
    type: 'line',
    source: TRACK_SOURCE,
    layout: { 'line-join': 'round', 'line-cap': 'round' },
    paint: { 'line-color': ['case', ['get', 'own'], '#ffc533', '#5eead4'], 'line-width': 2.6 },
  },
];

export function trackLines(tracks: VesselTrack[]): GeoJSON.FeatureCollection {
  return {
    type: 'FeatureCollection',
    features: tracks
      .filter((track) => track.samples.length > 1)
      .map((track) => ({
        type: 'Feature',
        properties: { mmsi: track.mmsi, own: track.isOwn },
        geometry: { type: 'LineString', coordinates: track.samples.map((s) => [s.lon, s.lat]) },
      })),
  };
}

// The sample a track's marker stands on: the last at or before the cursor, else the first.
export function markerSample(track: VesselTrack, cursor: number | null) {
  if (!track.samples.length) return null;
  if (cursor === null) return track.samples[track.samples.length - 1];
  let chosen = track.samples[0];
  for (const sample of track.samples) {
    if (Date.parse(sample.sampledAt) <= cursor) chosen = sample;
    else break;
  }
  return chosen;
}

export function trackName(track: VesselTrack): string {
  if (track.isOwn && track.mmsi === 0) return aisText('ownShipGps');
  return track.name?.trim() || `MMSI ${track.mmsi}`;
}

function hhmm(at: number): string {
  const d = new Date(at);
  return `${String(d.getHours()).padStart(2, '0')}:${String(d.getMinutes()).padStart(2, '0')}`;
}

export function installTrackLayer(map: MapLibreMap): { destroy(): void } {
  const markers = new Map<number, { marker: maplibregl.Marker; label: HTMLElement }>();

  function ensureLayers(tracks: VesselTrack[]): void {
    if (!tracks.length && !map.getSource(TRACK_SOURCE)) return;
    const data = trackLines(tracks);
    const source = map.getSource(TRACK_SOURCE) as GeoJSONSource | undefined;
    if (source) source.setData(data);
    else map.addSource(TRACK_SOURCE, { type: 'geojson', data });
    for (const layer of TRACK_LAYERS) {
      if (map.getLayer(layer.id)) continue;
      map.addLayer(layer, map.getLayer(VECTOR_CASING_LAYER) ? VECTOR_CASING_LAYER : undefined);
    }
  }

  function updateMarkers(tracks: VesselTrack[], cursor: number | null): void {
    const wanted = new Set(tracks.map((track) => track.mmsi));
    for (const [mmsi, entry] of markers) {
      if (wanted.has(mmsi)) continue;
      entry.marker.remove();
      markers.delete(mmsi);
    }
    for (const track of tracks) {
      const sample = markerSample(track, cursor);
      if (!sample) continue;
      let entry = markers.get(track.mmsi);
      if (!entry) {
        const element = document.createElement('div');
        element.className = `sv-ais-track-marker is-${track.isOwn ? 'own' : 'other'}`;
        const dot = document.createElement('span');
        dot.className = 'sv-ais-track-dot';
        const label = document.createElement('span');
        label.className = 'sv-ais-track-label';
        element.append(dot, label);
        entry = { marker: new maplibregl.Marker({ element, anchor: 'left' }), label };
        entry.marker.setLngLat([sample.lon, sample.lat]).addTo(map);
        markers.set(track.mmsi, entry);
      }
      entry.marker.setLngLat([sample.lon, sample.lat]);
      entry.label.textContent = `${trackName(track)} · ${hhmm(Date.parse(sample.sampledAt))}`;
    }
  }

  function render(): void {
    const { tracks, cursor } = useHistory.getState();
    try {
      ensureLayers(tracks);
    } catch {
      // A style in transition; the next style load adds them again.
    }
    updateMarkers(tracks, cursor);
  }

  const onStyle = () => {
    if (useHistory.getState().tracks.length && !map.getSource(TRACK_SOURCE)) render();
  };
  map.on('style.load', render);
  map.on('styledata', onStyle);
  const unsubscribe = useHistory.subscribe((state, previous) => {
    if (state.tracks !== previous.tracks || state.cursor !== previous.cursor) render();
  });
  render();

  return {
    destroy() {
      unsubscribe();
      map.off('style.load', render);
      map.off('styledata', onStyle);
      for (const { marker } of markers.values()) marker.remove();
      markers.clear();
    },
  };
}
