// JSON requests to the map-data host, with the offline cache as the fallback when the
// network or the host fails.

import { dataTokenHeader } from '../../http/dataToken';
import { isOffline, noteNetworkFailure, noteNetworkSuccess } from './networkState';
import { offlineStore } from './offlineStore';
import {
  catalogUrl,
  contoursUrl,
  pointUrl,
  profileUrl,
  samplesUrl,
  statsUrl,
  type ContourOptions,
  type FieldOptions,
  type LayerView,
  type SampleOptions,
  type StatsWhere,
} from './oceanUrls';
import type { DepthProfile, OceanCatalog, OceanFeatureCollection, OceanStats, PointAnswer } from './types';

const RETRYABLE = new Set([502, 503, 504]);

// Browsers reject fetch with a TypeError when the host cannot be reached.
export function isNetworkFailure(error: unknown): boolean {
  return error instanceof TypeError;
}

// A refusal of the map-data host: its own words as the message, its status for the panel,
// which says it in the UI language.
export class OceanRequestError extends Error {
  constructor(
    message: string,
    readonly status: number,
  ) {
    super(message);
    this.name = 'OceanRequestError';
  }
}

async function errorText(response: Response): Promise<string> {
  try {
    const body = (await response.json()) as unknown;
    if (body && typeof body === 'object' && 'detail' in body) {
      const detail = (body as { detail: unknown }).detail;
      if (detail !== undefined && detail !== null)
        return typeof detail === 'string' ? detail : JSON.stringify(detail);
    }
  } catch {
    // not JSON: fall back to the status line
  }
  return `${response.status} ${response.statusText}`;
}

function getJson(url: string, signal?: AbortSignal): Promise<Response> {
  return fetch(url, {
    method: 'GET',
    signal,
    headers: { accept: 'application/json', ...dataTokenHeader(url) },
  });
}

export async function fetchOceanJson<T = unknown>(url: string, signal?: AbortSignal): Promise<T> {
  const cache = offlineStore();
  if (isOffline()) {
    const stored = await cache.cachedOceanAnswer(url);
    if (stored !== undefined) return stored as T;
  }
  let response: Response;
  try {
    response = await getJson(url, signal);
  } catch (error) {
    if (!isNetworkFailure(error)) throw error;
    noteNetworkFailure();
    const stored = await cache.cachedOceanAnswer(url);
    if (stored !== undefined) return stored as T;
    throw error;
  }
  if (!response.ok) {
    if (RETRYABLE.has(response.status)) {
      const stored = await cache.cachedOceanAnswer(url);
      if (stored !== undefined) return stored as T;
    }
    throw new OceanRequestError(await errorText(response), response.status);
  }
  noteNetworkSuccess();
  const body = (await response.json()) as T;
  void cache.storeOceanAnswer(url, body).catch(() => undefined);
  return body;
}

export const fetchCatalog = (signal?: AbortSignal) => fetchOceanJson<OceanCatalog>(catalogUrl(), signal);

export const fetchStats = (layer: string, where: StatsWhere, opts: FieldOptions = {}, signal?: AbortSignal) =>
  fetchOceanJson<OceanStats>(statsUrl(layer, where, opts), signal);

export const fetchPoint = (
  lat: number,
  lon: number,
  layers: readonly string[],
  opts: LayerView = {},
  signal?: AbortSignal,
) => fetchOceanJson<PointAnswer>(pointUrl(lat, lon, layers, opts), signal);

export const fetchContours = (layer: string, opts: ContourOptions = {}, signal?: AbortSignal) =>
  fetchOceanJson<OceanFeatureCollection>(contoursUrl(layer, opts), signal);

export const fetchSamples = (layer: string, opts: SampleOptions = {}, signal?: AbortSignal) =>
  fetchOceanJson<OceanFeatureCollection>(samplesUrl(layer, opts), signal);

// A depth profile, or null where the host has none (not found, a layer without depth
// levels, or no network); never from the offline cache.
export async function fetchProfile(
  layer: string,
  lat: number,
  lon: number,
  opts: LayerView = {},
  signal?: AbortSignal,
): Promise<DepthProfile | null> {
  const url = profileUrl(layer, lat, lon, opts.time);
  let response: Response;
  try {
    response = await getJson(url, signal);
  } catch (error) {
    if (isNetworkFailure(error)) return null;
    throw error;
  }
  if (response.status === 404 || response.status === 400) return null;
  if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
  const body = (await response.json()) as Partial<DepthProfile> | null;
  return body && Array.isArray(body.depths) && Array.isArray(body.values)
    ? { depths: body.depths, values: body.values }
    : null;
}
