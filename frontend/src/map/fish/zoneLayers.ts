// The good-habitat zones of a species on the chart, from its habitat answer: a fill by
// score, an outline in the species colour, and a white dashed outline of the
// highest-scoring area. Shown in the zone form; hidden while the grid shows instead.
import type { FeatureCollection } from 'geojson';
import type { Map as MapLibreMap } from 'maplibre-gl';
import { create } from 'zustand';

import { answerOfAnotherShape } from '../../http/unreadableAnswer';
import { speciesHabitat } from '../requests/zoneRequests';
import { fillOpacityExpression, habitatColourExpression, START_OPACITY, topRankFilter } from './habitatStyle';
import { speciesColour } from './species';

export const zoneIds = (species: string) => ({
  habitatSource: `fish-${species}-habitat-source`,
  probSource: `fish-${species}-prob-source`,
  fill: `fish-${species}-habitat-fill`,
  line: `fish-${species}-habitat-line`,
  prob: `fish-${species}-prob-line`,
});

// Per-species opacity of the zone form: 0.8 at start, not stored.
export const useHabitatOpacity = create<{ opacity: Record<string, number> }>(() => ({ opacity: {} }));

export function habitatOpacity(species: string): number {
  return useHabitatOpacity.getState().opacity[species] ?? START_OPACITY;
}

export function setHabitatOpacity(species: string, opacity: number): void {
  useHabitatOpacity.setState((s) => ({ opacity: { ...s.opacity, [species]: opacity } }));
}

// The species whose zones drawn are the latest answer of an earlier day than today's,
// with that day, for the habitat legend to name while it is so.
export const useZoneDays = create<{ days: Record<string, string> }>(() => ({ days: {} }));

export function noteZoneDay(species: string, day: string | null): void {
  const days = { ...useZoneDays.getState().days };
  if ((days[species] ?? null) === day) return;
  if (day === null) delete days[species];
  else days[species] = day;
  useZoneDays.setState({ days });
}

export function removeZoneLayers(map: MapLibreMap, species: string): void {
  const ids = zoneIds(species);
  try {
    for (const layer of [ids.prob, ids.line, ids.fill]) if (map.getLayer(layer)) map.removeLayer(layer);
    for (const source of [ids.probSource, ids.habitatSource])
      if (map.getSource(source)) map.removeSource(source);
  } catch {
    // A map being torn down has nothing left to remove.
  }
}

function featuresOf(layer: unknown): FeatureCollection | null {
  const geojson = (layer as { geojson?: unknown } | undefined)?.geojson as FeatureCollection | undefined;
  return geojson && Array.isArray(geojson.features) && geojson.features.length ? geojson : null;
}

export interface HabitatLayers {
  habitat?: { geojson?: unknown };
  probability?: { geojson?: unknown };
}

// Draws a species' zones from an answer's `layers`; anything that is not an object
// leaves the species without zones.
export function drawZoneLayers(map: MapLibreMap, species: string, layers: unknown, visible: boolean): void {
  removeZoneLayers(map, species);
  if (typeof layers !== 'object' || layers === null || Array.isArray(layers)) return;
  const ids = zoneIds(species);
  const visibility = visible ? 'visible' : 'none';
  try {
    const habitat = featuresOf((layers as HabitatLayers).habitat);
    if (habitat) {
      map.addSource(ids.habitatSource, { type: 'geojson', data: habitat });
      map.addLayer({
        id: ids.fill,
        type: 'fill',
        source: ids.habitatSource,
        layout: { visibility },
        paint: {
          'fill-color': habitatColourExpression(),
          'fill-opacity': fillOpacityExpression(habitatOpacity(species)),
        },
      });
      map.addLayer({
        id: ids.line,
        type: 'line',
        source: ids.habitatSource,
        layout: { visibility },
        paint: { 'line-color': speciesColour(species), 'line-width': 1.2, 'line-opacity': 0.9 },
      });
    }
    const probability = featuresOf((layers as HabitatLayers).probability);
    if (probability) {
      map.addSource(ids.probSource, { type: 'geojson', data: probability });
      const filter = topRankFilter(probability.features);
      map.addLayer({
        id: ids.prob,
        type: 'line',
        source: ids.probSource,
        layout: { visibility },
        ...(filter ? { filter } : {}),
        paint: {
          'line-color': '#ffffff',
          'line-width': 1.3,
          'line-opacity': 0.85,
          'line-dasharray': [2, 1.5],
        },
      });
    }
  } catch (error) {
    console.warn('[map] habitat zones', species, error);
    removeZoneLayers(map, species);
  }
}

export function setZoneVisibility(map: MapLibreMap, species: string, visible: boolean): void {
  const ids = zoneIds(species);
  for (const layer of [ids.fill, ids.line, ids.prob]) {
    if (map.getLayer(layer)) map.setLayoutProperty(layer, 'visibility', visible ? 'visible' : 'none');
  }
}

// The habitat answer's `layers` of a species for a day (cached for style reloads and for
// the map date's hours). Without a time the answer is the latest, kept for `today` only:
// a chart open overnight asks for the new day's.
const answers = new Map<string, Promise<unknown>>();

export function habitatLayers(species: string, time: string | undefined, today: string): Promise<unknown> {
  const key = `${species}\u0000${time ?? `latest\u0000${today}`}`;
  let answer = answers.get(key);
  if (!answer) {
    answer = speciesHabitat<{ layers?: unknown }>({ speciesId: species, time, layer: 'both' }).then(
      (body) => {
        // An answer without its layers (a proxy's page, JSON of another shape) is no
        // answer of no zones: it fails, so the zones drawn stay and it is asked again.
        const layers = body?.layers;
        if (typeof layers !== 'object' || layers === null || Array.isArray(layers))
          throw answerOfAnotherShape();
        return layers;
      },
    );
    answers.set(key, answer);
    // A failure is not kept: the next draw asks again.
    answer.catch(() => answers.delete(key));
  }
  return answer;
}

export function forgetHabitatAnswers(): void {
  answers.clear();
}
