// The weather engine's access keys: asked of the backend once through the authenticated
// proxy (the page's request function rewrites the map service's token path), kept for
// the page's lifetime once they arrived; a failure is not kept.
import { MAP_SERVICE_ORIGIN } from '../../http/addresses';
import { pageRequest } from '../../http/pageRequest';

export interface WeatherKeys {
  id: string;
  secret: string;
}

export const KEYS_MISSING = 'XWeather MapsGL credential is not configured';

const text = (value: unknown): string => (typeof value === 'string' ? value.trim() : '');

// The keys of a credentials reply: its `result` member, or the reply itself.
export function readWeatherKeys(reply: unknown): WeatherKeys {
  const body = (reply as { result?: unknown } | null)?.result ?? reply;
  const record = (typeof body === 'object' && body !== null ? body : {}) as Record<string, unknown>;
  const id = text(record.id) || text(record.client_id);
  const secret = text(record.secret) || text(record.client_secret);
  if (!id || !secret) throw new Error(KEYS_MISSING);
  return { id, secret };
}

let keys: WeatherKeys | null = null;
let pending: Promise<WeatherKeys> | null = null;

export function knownWeatherKeys(): WeatherKeys | null {
  return keys;
}

export function fetchWeatherKeys(): Promise<WeatherKeys> {
  if (keys) return Promise.resolve(keys);
  pending ??= pageRequest(`${MAP_SERVICE_ORIGIN.replace(/\/+$/, '')}/api/v2/mobile-marine/xweather/token`, {
    skipErrorHandler: true,
  })
    .then((reply) => (keys = readWeatherKeys(reply)))
    .finally(() => {
      pending = null;
    });
  return pending;
}

// For tests: nothing fetched yet.
export function forgetWeatherKeys(): void {
  keys = null;
  pending = null;
}
