// What the live source must be told after a poll: the entries that are new or changed,
// and the MMSIs no longer drawn. Between two polls most targets have not reported
// again, so the map is sent a few features instead of all of them: handing it 2,000
// features copies every one to its worker on the page's main thread.
import type { Feature, Point } from 'geojson';

import type { EntryProperties } from './liveEntries';

export type LiveFeature = Feature<Point, EntryProperties>;

export interface LiveSourceDiff {
  add: LiveFeature[];
  remove: number[];
  // The features now drawn, by MMSI, to compare the next poll with.
  drawn: Map<number, LiveFeature>;
}

function sameFeature(a: LiveFeature, b: LiveFeature): boolean {
  const [ax, ay] = a.geometry.coordinates;
  const [bx, by] = b.geometry.coordinates;
  if (ax !== bx || ay !== by) return false;
  const keys = Object.keys(a.properties) as (keyof EntryProperties)[];
  return keys.every((key) => a.properties[key] === b.properties[key]);
}

export function liveSourceDiff(drawn: Map<number, LiveFeature>, features: LiveFeature[]): LiveSourceDiff {
  const next = new Map(features.map((feature) => [feature.properties.mmsi, feature]));
  const add = features.filter((feature) => {
    const before = drawn.get(feature.properties.mmsi);
    return !before || !sameFeature(before, feature);
  });
  const remove = [...drawn.keys()].filter((mmsi) => !next.has(mmsi));
  return { add, remove, drawn: next };
}
