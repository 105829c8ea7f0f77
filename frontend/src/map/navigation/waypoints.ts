// The waypoints of the Navigation drawer: in memory only, gone when the page reloads.
import { create } from 'zustand';

import { readDecimal } from '../../ui/decimalText';

export const DEFAULT_MARKER_NAME = 'Custom Marker';

export interface Waypoint {
  id: string;
  lat: number;
  lng: number;
  name: string;
}

interface WaypointState {
  routingMarkers: Waypoint[];
}

export const useWaypoints = create<WaypointState>(() => ({ routingMarkers: [] }));

// Ids are "marker-" + milliseconds; two waypoints added in the same millisecond still
// get ids of their own, so removing one never removes the other.
function freshId(markers: readonly Waypoint[], now: number): string {
  let stamp = now;
  while (markers.some((m) => m.id === `marker-${stamp}`)) stamp += 1;
  return `marker-${stamp}`;
}

export function addCustomMarker(lng: number, lat: number, name?: string): void {
  useWaypoints.setState((s) => ({
    routingMarkers: [
      ...s.routingMarkers,
      { id: freshId(s.routingMarkers, Date.now()), lat, lng, name: name || DEFAULT_MARKER_NAME },
    ],
  }));
}

export function removeCustomMarker(id: string): void {
  useWaypoints.setState((s) => ({ routingMarkers: s.routingMarkers.filter((m) => m.id !== id) }));
}

// The chart's projection ends short of the poles.
export const MAX_WAYPOINT_LAT = 85;
// One press of a position field's arrows: the fourth decimal, as the placeholders show.
export const WAYPOINT_STEP = 0.0001;

// A typed position: both fields filled with plain decimal numbers (a point or a comma as
// the mark), |lat| ≤ 85, |lon| ≤ 180. Else why not: `number` for a text that is not a
// plain number (hex, an exponent, two separators), `range` for the rest.
export function readTypedPosition(
  latText: string,
  lonText: string,
): { lat: number; lon: number } | { refused: 'number' | 'range' } {
  if (!latText.trim() || !lonText.trim()) return { refused: 'range' };
  const [lat, lon] = [readDecimal(latText), readDecimal(lonText)];
  if (lat === null || lon === null) return { refused: 'number' };
  return Math.abs(lat) <= MAX_WAYPOINT_LAT && Math.abs(lon) <= 180 ? { lat, lon } : { refused: 'range' };
}

// The list's title of a waypoint: its own name, else "Point n".
export function waypointTitle(marker: Waypoint, position: number, pointText: string): string {
  return marker.name && marker.name !== DEFAULT_MARKER_NAME ? marker.name : `${pointText} ${position + 1}`;
}
