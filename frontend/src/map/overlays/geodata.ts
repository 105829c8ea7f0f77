// The geography datasets the page carries, parsed once on first use.
import type { FeatureCollection } from 'geojson';

import placesText from '../../../geodata/places.geojson?raw';
import thIslandsText from '../../../geodata/th-islands.geojson?raw';
import vnIslandsText from '../../../geodata/vn-islands.geojson?raw';

const TEXTS: Record<string, string> = {
  places: placesText,
  'th-islands': thIslandsText,
  'vn-islands': vnIslandsText,
};

const parsed = new Map<string, FeatureCollection | null>();

// The dataset of that name, or null when the page carries none (also remembered).
export function dataset(name: string): FeatureCollection | null {
  if (!parsed.has(name)) {
    const text = TEXTS[name];
    parsed.set(name, text === undefined ? null : (JSON.parse(text) as FeatureCollection));
  }
  return parsed.get(name)!;
}
