// A saved zone's ring, area and numbers as the zone drawer and its layers show them.
import type { Language } from '../../i18n/locale';
import { nativeText } from '../../native/nativeTexts';
import type { LonLat } from '../mapStore';

export const EARTH_RADIUS_KM = 6371.0088;
export const MAX_ZONE_AREA_KM2 = 5000;

export interface SavedZone {
  id: string;
  name?: string;
  areaKm2?: number;
  polygonGeoJson?: unknown;
  coordinates?: unknown;
  latestSummary?: ZoneSummary;
}

export interface ZoneSummary {
  generatedAt?: string;
  areaKm2?: number;
  fallbackDepth?: number;
  weatherPolygonSummary?: { recommendationSummary?: string; goDays?: unknown[] };
  layerSummaries?: LayerSummary[];
}

export interface LayerSummary {
  layerId?: string;
  success?: boolean;
  message?: string;
  unit?: string;
  stats?: { min?: number; max?: number; mean?: number };
}

function record(value: unknown): Record<string, unknown> | null {
  return value && typeof value === 'object' && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : null;
}

// The outer ring of a Polygon, or of a MultiPolygon's first polygon, inside a Feature,
// the first feature of a collection, or a bare geometry.
function geoJsonRing(value: unknown): unknown[] | null {
  let geometry = record(value);
  if (geometry?.type === 'FeatureCollection')
    geometry = record((geometry.features as unknown[] | undefined)?.[0]);
  if (geometry?.type === 'Feature') geometry = record(geometry.geometry);
  const coordinates = geometry?.coordinates;
  if (!Array.isArray(coordinates)) return null;
  if (geometry?.type === 'Polygon') return Array.isArray(coordinates[0]) ? coordinates[0] : null;
  if (geometry?.type === 'MultiPolygon') {
    const first = coordinates[0];
    return Array.isArray(first) && Array.isArray(first[0]) ? first[0] : null;
  }
  return null;
}

function point(value: unknown): LonLat | null {
  let lon: unknown;
  let lat: unknown;
  if (Array.isArray(value)) [lon, lat] = value;
  else {
    const item = record(value);
    lon = item?.lng;
    lat = item?.lat;
  }
  return typeof lon === 'number' && typeof lat === 'number' && Number.isFinite(lon) && Number.isFinite(lat)
    ? [lon, lat]
    : null;
}

// Valid points without the closing repeat; null with fewer than 3.
export function cleanRing(points: readonly unknown[]): LonLat[] | null {
  const ring = points.map(point).filter((p): p is LonLat => p !== null);
  if (ring.length < 3) return null;
  const [first, last] = [ring[0], ring[ring.length - 1]];
  if (first[0] === last[0] && first[1] === last[1]) ring.pop();
  return ring.length < 3 ? null : ring;
}

// The zone's ring from its GeoJSON, else from its coordinates.
export function zoneRing(zone: { polygonGeoJson?: unknown; coordinates?: unknown }): LonLat[] | null {
  const fromGeoJson = geoJsonRing(zone.polygonGeoJson);
  if (fromGeoJson) {
    const ring = cleanRing(fromGeoJson);
    if (ring) return ring;
  }
  return Array.isArray(zone.coordinates) ? cleanRing(zone.coordinates) : null;
}

const radians = (degrees: number) => (degrees * Math.PI) / 180;

// The area on a sphere of a ring (closed here when it is not).
export function ringAreaKm2(ring: readonly LonLat[]): number {
  if (ring.length < 3) return 0;
  const closed = [...ring];
  const [first, last] = [ring[0], ring[ring.length - 1]];
  if (first[0] !== last[0] || first[1] !== last[1]) closed.push(first);
  let sum = 0;
  for (let i = 0; i + 1 < closed.length; i++) {
    const [lon1, lat1] = closed[i];
    const [lon2, lat2] = closed[i + 1];
    sum += radians(lon2 - lon1) * (2 + Math.sin(radians(lat1)) + Math.sin(radians(lat2)));
  }
  return Math.abs((sum * EARTH_RADIUS_KM * EARTH_RADIUS_KM) / 2);
}

// A few tens of metres: a backend that rounds the corners it was sent (to 4 decimals is
// about 11 m) or reorders them still gives the same zone, while two drawings by hand under
// the same name never agree that closely at every corner.
const SAME_CORNER_METRES = 30;

// The distance between two corners so close that the plane around them is flat enough.
function cornerMetres([lon1, lat1]: LonLat, [lon2, lat2]: LonLat): number {
  const east = radians(lon2 - lon1) * Math.cos(radians((lat1 + lat2) / 2));
  const north = radians(lat2 - lat1);
  return Math.hypot(east, north) * EARTH_RADIUS_KM * 1000;
}

// Whether the listed `zone` is the one made from `name` and `ring`: the same trimmed name
// and the same corners, from any corner on and in either direction.
export function isZoneMadeOf(zone: SavedZone, name: string, ring: readonly LonLat[]): boolean {
  const listed = zoneRing(zone);
  if (zone.name?.trim() !== name.trim() || !listed || listed.length !== ring.length) return false;
  const near = (a: LonLat, b: LonLat) => cornerMetres(a, b) <= SAME_CORNER_METRES;
  const start = listed.findIndex((corner) => near(corner, ring[0]));
  if (start < 0) return false;
  const size = listed.length;
  const walk = (step: number) =>
    ring.every((corner, i) => near(corner, listed[(((start + step * i) % size) + size) % size]));
  return walk(1) || walk(-1);
}

// Judged on the area as shown (one decimal): a drawing shown as 5000.0 km² can be saved.
export function isTooLarge(areaKm2: number): boolean {
  return Math.round(areaKm2 * 10) / 10 > MAX_ZONE_AREA_KM2;
}

export function zoneAreaKm2(zone: SavedZone): number {
  if (typeof zone.areaKm2 === 'number' && Number.isFinite(zone.areaKm2)) return zone.areaKm2;
  const ring = zoneRing(zone);
  return ring ? ringAreaKm2(ring) : 0;
}

// Areas and statistics: one decimal from 100, two from 1, else three significant digits.
export function formatNumber(value: unknown): string {
  if (typeof value !== 'number' || !Number.isFinite(value)) return '--';
  const size = Math.abs(value);
  if (size >= 100) return value.toFixed(1);
  if (size >= 1) return value.toFixed(2);
  return value.toPrecision(3);
}

// The message a failed request shows: the most specific one the error carries, a fixed
// message of the native side in `language`.
export function errorMessage(error: unknown, fallback: string, language?: Language): string {
  const e = record(error);
  const candidates = [
    record(e?.info)?.errorMessage,
    record(e?.data)?.message,
    record(record(e?.response)?.data)?.message,
    e?.message,
  ];
  const found = candidates.find((text): text is string => typeof text === 'string' && text.trim() !== '');
  return found === undefined ? fallback : nativeText(found, language);
}

// A zone list answer as the drawer keeps it: ids as text.
export function readZones(list: readonly unknown[]): SavedZone[] {
  return list.map((item) => {
    const zone = record(item) ?? {};
    const id = zone.id === undefined || zone.id === null ? '' : String(zone.id);
    return {
      ...(zone as Omit<SavedZone, 'id'>),
      id,
      name: typeof zone.name === 'string' ? zone.name : undefined,
    };
  });
}
