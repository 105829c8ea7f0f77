// The small requests of the zone, habitat and closure layers. They go through the page's
// request function, which routes the saved-zone path to the backend's authenticated
// proxy and the map-data host's paths as it routes that host; the host's answers are
// read as all of its answers are (`hostRequest.ts`).
import { mapDataBaseAddress, MAP_SERVICE_ORIGIN } from '../../http/addresses';
import { pageRequest } from '../../http/pageRequest';
import { answerOfAnotherShape } from '../../http/unreadableAnswer';
import { isObject } from '../../json/isObject';
import { requestHost } from './hostRequest';

// A body's `result`, else its `data`, else the body itself.
export function unwrapAnswer<T = unknown>(body: unknown): T {
  if (body !== null && typeof body === 'object') {
    if ('result' in body) return (body as { result: T }).result;
    if ('data' in body) return (body as { data: T }).data;
  }
  return body as T;
}

const savedZonesAddress = (): string =>
  `${MAP_SERVICE_ORIGIN.replace(/\/+$/, '')}/api/v2/mobile-marine/fishing-zones`;
const mapDataAddress = (path: string): string => `${mapDataBaseAddress().replace(/\/+$/, '')}${path}`;

// Callers turn failures into their own messages.
const quiet = { skipErrorHandler: true } as const;

// A list that is not there is no list of none: a page in front of the backend must
// neither empty the drawer nor take the zones off the chart.
export async function listSavedZones<T = unknown>(): Promise<T[]> {
  const list = unwrapAnswer(await pageRequest(savedZonesAddress(), quiet));
  if (!Array.isArray(list)) throw answerOfAnotherShape();
  return list as T[];
}

export interface NewSavedZone {
  name: string;
  coordinates: unknown;
  autoSummary?: boolean;
  metadata?: unknown;
}

export async function createSavedZone<T = unknown>(zone: NewSavedZone): Promise<T> {
  const data: Record<string, unknown> = {
    name: zone.name,
    coordinates: zone.coordinates,
    autoSummary: zone.autoSummary ?? true,
  };
  if (zone.metadata !== undefined) data.metadata = zone.metadata;
  const saved = unwrapAnswer(await pageRequest(savedZonesAddress(), { ...quiet, method: 'POST', data }));
  // Saved is a zone the backend names; anything else leaves the drawing to save again.
  const id = isObject(saved) ? saved.id : undefined;
  if (!((typeof id === 'string' && id !== '') || (typeof id === 'number' && Number.isFinite(id))))
    throw answerOfAnotherShape();
  return saved as T;
}

export async function deleteSavedZone(id: string): Promise<true> {
  await pageRequest(`${savedZonesAddress()}/${encodeURIComponent(id)}`, { ...quiet, method: 'DELETE' });
  return true;
}

export interface ZoneReference {
  id?: string;
  name?: string;
  areaKm2?: number;
  polygonGeoJson?: unknown;
  coordinates?: unknown;
}

// Only the members that are set, in a fixed order.
export function zoneReference(zone: ZoneReference): ZoneReference {
  const out: ZoneReference = {};
  if (zone.id !== undefined) out.id = zone.id;
  if (zone.name !== undefined) out.name = zone.name;
  if (zone.areaKm2 !== undefined) out.areaKm2 = zone.areaKm2;
  if (zone.polygonGeoJson !== undefined) out.polygonGeoJson = zone.polygonGeoJson;
  if (zone.coordinates !== undefined) out.coordinates = zone.coordinates;
  return out;
}

export interface ZoneSummaryRequest {
  zone: ZoneReference;
  timestamp?: string;
  depth?: number;
  layerIds?: string[];
  min?: number;
  max?: number;
}

export function zoneSummaryBody(request: ZoneSummaryRequest): Record<string, unknown> {
  const body: Record<string, unknown> = { zone: zoneReference(request.zone) };
  if (request.timestamp) body.timestamp = request.timestamp;
  if (request.depth !== undefined && request.depth !== null) body.depth = request.depth;
  if (request.layerIds?.length) body.layerIds = request.layerIds;
  if (request.min !== undefined && request.min !== null) body.min = request.min;
  if (request.max !== undefined && request.max !== null) body.max = request.max;
  return body;
}

// The members a summary is read for; an answer with none of them is no summary, and must
// not take the place of the one read before.
const SUMMARY_MEMBERS = [
  'generatedAt',
  'areaKm2',
  'fallbackDepth',
  'weatherPolygonSummary',
  'layerSummaries',
];

const isSummary = (body: unknown): boolean => {
  const summary = unwrapAnswer(body);
  return isObject(summary) && SUMMARY_MEMBERS.some((member) => member in summary);
};

export async function zoneSummary<T = unknown>(request: ZoneSummaryRequest): Promise<T> {
  const body = await requestHost(
    mapDataAddress('/api/mobile-marine/fishing-zones/summary'),
    { ...quiet, method: 'POST', data: zoneSummaryBody(request) },
    isSummary,
  );
  return unwrapAnswer<T>(body);
}

export interface SpeciesHabitatRequest {
  speciesId: string;
  time?: string;
  layer?: string;
}

export async function speciesHabitat<T = unknown>({
  speciesId,
  time,
  layer,
}: SpeciesHabitatRequest): Promise<T> {
  const params: Record<string, string> = {};
  if (time) params.time = time;
  params.layer = layer ?? 'both';
  const body = await requestHost(
    mapDataAddress(`/api/species/${encodeURIComponent(speciesId)}`),
    { ...quiet, params },
    isHabitat,
  );
  return unwrapAnswer<T>(body);
}

// A habitat answer holds its layers by kind.
const isHabitat = (body: unknown): boolean => {
  const habitat = unwrapAnswer(body);
  return isObject(habitat) && isObject(habitat.layers);
};

export interface ClosuresRequest {
  date: string;
  bbox?: readonly [number, number, number, number];
  status?: string;
}

// At most four decimals, without trailing zeros.
const bboxNumber = (value: number): string => String(Number(value.toFixed(4)));

export async function fishingClosures<T = unknown>({ date, bbox, status }: ClosuresRequest): Promise<T> {
  const params: Record<string, string | boolean> = { date };
  if (bbox) params.bbox = bbox.map(bboxNumber).join(',');
  if (status) params.status = status;
  params.include_reference = true;
  return requestHost<T>(mapDataAddress('/api/pelora/closures'), { ...quiet, params }, isClosures);
}

// A day's closures are a collection of their areas.
const isClosures = (body: unknown): boolean => isObject(body) && Array.isArray(body.features);
