// The small requests of the zone and closure layers: the account's saved fishing zones
// (through the map service's path, which the request function maps to the backend's),
// the sea-condition summary of a zone and the closures of a day (both on the map-data
// host, with the data token). Callers show their own notices.
import { MAP_SERVICE_ORIGIN, mapDataBaseAddress } from '../../http/addresses';
import { dataTokenHeader } from '../../http/dataToken';
import { requestApi } from '../../http/pageRequest';

const ZONES_PATH = '/api/v2/mobile-marine/fishing-zones';

// {result} first, then {data}, else the body itself.
export function unwrapAnswer(body: unknown): unknown {
  if (body && typeof body === 'object' && !Array.isArray(body)) {
    const record = body as Record<string, unknown>;
    if ('result' in record) return record.result;
    if ('data' in record) return record.data;
  }
  return body;
}

function zonesAddress(): string {
  return `${MAP_SERVICE_ORIGIN.replace(/\/+$/, '')}${ZONES_PATH}`;
}

function mapDataAddress(path: string): string {
  return `${mapDataBaseAddress()}${path}`;
}

export interface ZoneReference {
  id?: string;
  name?: string;
  areaKm2?: number;
  polygonGeoJson?: unknown;
  coordinates?: unknown;
}

export async function listSavedZones(): Promise<unknown[]> {
  const body = await requestApi(zonesAddress(), { skipErrorHandler: true });
  const list = unwrapAnswer(body);
  return Array.isArray(list) ? list : [];
}

export async function createSavedZone(zone: {
  name: string;
  coordinates: { lat: number; lng: number }[];
  autoSummary?: boolean;
  metadata?: Record<string, unknown>;
}): Promise<unknown> {
  const data: Record<string, unknown> = {
    name: zone.name,
    coordinates: zone.coordinates,
    autoSummary: zone.autoSummary ?? true,
  };
  if (zone.metadata !== undefined) data.metadata = zone.metadata;
  return unwrapAnswer(await requestApi(zonesAddress(), { method: 'POST', data, skipErrorHandler: true }));
}

export async function deleteSavedZone(id: string): Promise<true> {
  await requestApi(`${zonesAddress()}/${encodeURIComponent(id)}`, {
    method: 'DELETE',
    skipErrorHandler: true,
  });
  return true;
}

// Only the members that are set, in a fixed order (an area of 0 included).
export function zoneReference(zone: ZoneReference): ZoneReference {
  const reference: ZoneReference = {};
  if (zone.id !== undefined && zone.id !== null) reference.id = zone.id;
  if (zone.name !== undefined && zone.name !== null) reference.name = zone.name;
  if (typeof zone.areaKm2 === 'number') reference.areaKm2 = zone.areaKm2;
  if (zone.polygonGeoJson !== undefined && zone.polygonGeoJson !== null)
    reference.polygonGeoJson = zone.polygonGeoJson;
  if (zone.coordinates !== undefined && zone.coordinates !== null) reference.coordinates = zone.coordinates;
  return reference;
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
  if (typeof request.depth === 'number') body.depth = request.depth;
  if (request.layerIds?.length) body.layerIds = request.layerIds;
  if (typeof request.min === 'number') body.min = request.min;
  if (typeof request.max === 'number') body.max = request.max;
  return body;
}

export async function zoneSummary(request: ZoneSummaryRequest): Promise<unknown> {
  const url = mapDataAddress('/api/mobile-marine/fishing-zones/summary');
  const body = await requestApi(url, {
    method: 'POST',
    data: zoneSummaryBody(request),
    headers: dataTokenHeader(url),
    skipErrorHandler: true,
  });
  return unwrapAnswer(body);
}

export interface ClosuresRequest {
  date: string;
  bbox?: [number, number, number, number];
  status?: string;
}

export function closuresParams(request: ClosuresRequest): Record<string, string> {
  const params: Record<string, string> = { date: request.date };
  if (request.bbox) params.bbox = request.bbox.map((n) => String(Number(n.toFixed(4)))).join(',');
  if (request.status) params.status = request.status;
  params.include_reference = 'true';
  return params;
}

export async function fishingClosures(request: ClosuresRequest): Promise<unknown> {
  const url = mapDataAddress('/api/pelora/closures');
  return requestApi(url, {
    params: closuresParams(request),
    headers: dataTokenHeader(url),
    skipErrorHandler: true,
  });
}
