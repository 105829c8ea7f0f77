// Where the page asks the weather service for data at a point. The service's own address
// stands unless the environment the application was started in overrides it (tests and
// the demo serve it on this computer); the page learns the override from the native side
// only (command `weather_service_config`), so nothing the page shows can point it
// elsewhere.
import { invoke, isInsideApp } from '../../native/bridge';

export const WEATHER_API_SERVER = 'https://data.api.xweather.com';

let override = '';
let loading: Promise<string> | null = null;

export function loadWeatherApiServer(
  ask: typeof invoke = invoke,
  insideApp = isInsideApp(),
): Promise<string> {
  if (!insideApp) return Promise.resolve(WEATHER_API_SERVER);
  loading ??= ask<{ apiUrl: string | null }>('weather_service_config').then(
    ({ apiUrl }) => {
      override = typeof apiUrl === 'string' ? apiUrl.trim().replace(/\/+$/, '') : '';
      return override || WEATHER_API_SERVER;
    },
    (error: unknown) => {
      // Asked again next time: a failed question must not pin the service's address.
      loading = null;
      console.warn('[map] weather service address not available:', error);
      return WEATHER_API_SERVER;
    },
  );
  return loading;
}

// For tests: nothing asked yet.
export function resetWeatherApiServer(): void {
  override = '';
  loading = null;
}
