// The drawn entries of a live snapshot: the own vessel first, then every other target
// with a valid position, with the properties the live layers paint from.
import type { Feature, FeatureCollection, LineString, Point } from 'geojson';

import { aisText } from '../aisLanguage';
import { timeOf } from '../aisFormat';
import type { LiveSnapshot, VesselPosition } from '../types';
import { destination } from './seaGeometry';

export const POLL_MS = 2000;
export const SLOW_POLL_MS = 10000;
export const LIVE_WINDOW_MINUTES = 30;
export const STALE_MS = 6 * 60 * 1000;
export const MOVING_KN = 0.5;
const VECTOR_HOURS = 0.1; // six minutes of way

export type Tone = 'own' | 'a' | 'b' | 'other' | 'stale';
export type IconName = 'sv-ais-own' | 'sv-ais-own-still' | 'sv-ais-target' | 'sv-ais-target-still';

export interface EntryProperties {
  mmsi: number;
  label: string;
  own: boolean;
  stale: boolean;
  tone: Tone;
  icon: IconName;
  rot: number;
  sort: number;
  prio: number;
}

export interface LiveEntry {
  vessel: VesselPosition;
  properties: EntryProperties;
}

export function validSpeed(value: number | null | undefined): value is number {
  return typeof value === 'number' && Number.isFinite(value) && value >= 0 && value < 102.2;
}

export function validDirection(value: number | null | undefined): value is number {
  return typeof value === 'number' && Number.isFinite(value) && value >= 0 && value < 360;
}

export function validPosition(vessel: VesselPosition): boolean {
  const { lat, lon } = vessel;
  return (
    typeof lat === 'number' &&
    typeof lon === 'number' &&
    Number.isFinite(lat) &&
    Number.isFinite(lon) &&
    Math.abs(lat) <= 90 &&
    Math.abs(lon) <= 180
  );
}

export function classTone(shipClass: string | null | undefined): 'a' | 'b' | 'other' {
  const text = (shipClass ?? '').toLowerCase();
  if (text === 'a' || text.endsWith('_a') || text === 'classa') return 'a';
  if (text === 'b' || text.endsWith('_b') || text === 'classb') return 'b';
  return 'other';
}

export function isStale(vessel: Pick<VesselPosition, 'positionAt'>, now: number): boolean {
  const at = timeOf(vessel.positionAt);
  return at === null || now - at > STALE_MS;
}

// The direction a moving vessel points to, or null when it is still.
export function movingDirection(vessel: VesselPosition): number | null {
  if (!validSpeed(vessel.sog) || vessel.sog < MOVING_KN) return null;
  if (validDirection(vessel.heading)) return vessel.heading;
  if (validDirection(vessel.cog)) return vessel.cog;
  return null;
}

export function ownLabel(vessel: VesselPosition): string {
  if (vessel.mmsi === 0) return aisText('ownShipGps');
  return vessel.name?.trim() || aisText('ownShip');
}

function entryOf(vessel: VesselPosition, own: boolean, now: number): LiveEntry {
  const stale = isStale(vessel, now);
  const direction = movingDirection(vessel);
  const moving = direction !== null;
  const tone: Tone = stale ? 'stale' : own ? 'own' : classTone(vessel.shipClass);
  const icon: IconName = own
    ? moving
      ? 'sv-ais-own'
      : 'sv-ais-own-still'
    : moving
      ? 'sv-ais-target'
      : 'sv-ais-target-still';
  return {
    vessel,
    properties: {
      mmsi: vessel.mmsi,
      label: own ? ownLabel(vessel) : vessel.name?.trim() || String(vessel.mmsi),
      own,
      stale,
      tone,
      icon,
      rot: direction ?? 0,
      sort: own ? 3 : stale ? 0 : 1,
      prio: own ? 0 : stale ? 2 : 1,
    },
  };
}

export function liveEntries(snapshot: LiveSnapshot | null, now: number): LiveEntry[] {
  if (!snapshot) return [];
  const entries: LiveEntry[] = [];
  const own = snapshot.own && validPosition(snapshot.own) ? snapshot.own : null;
  if (own) entries.push(entryOf(own, true, now));
  for (const target of snapshot.targets) {
    if (target.isOwn || (own && target.mmsi === own.mmsi) || !validPosition(target)) continue;
    entries.push(entryOf(target, false, now));
  }
  return entries;
}

export function entriesCollection(entries: LiveEntry[]): FeatureCollection<Point, EntryProperties> {
  return {
    type: 'FeatureCollection',
    features: entries.map(({ vessel, properties }): Feature<Point, EntryProperties> => ({
      type: 'Feature',
      geometry: { type: 'Point', coordinates: [vessel.lon as number, vessel.lat as number] },
      properties,
    })),
  };
}

// The own vessel's six-minute course line, when it moves and reports recently.
export function ownVector(snapshot: LiveSnapshot | null, now: number): FeatureCollection<LineString> {
  const empty: FeatureCollection<LineString> = { type: 'FeatureCollection', features: [] };
  const own = snapshot?.own;
  if (!own || !validPosition(own) || isStale(own, now)) return empty;
  if (!validSpeed(own.sog) || own.sog < MOVING_KN || !validDirection(own.cog)) return empty;
  const lat = own.lat as number;
  const lon = own.lon as number;
  const end = destination(lat, lon, own.cog, own.sog * VECTOR_HOURS);
  return {
    type: 'FeatureCollection',
    features: [
      { type: 'Feature', properties: {}, geometry: { type: 'LineString', coordinates: [[lon, lat], end] } },
    ],
  };
}
