// The online basemap's style document. Its address is a build setting; the environment
// the application was started in may override it (PELORA_BASEMAP_STYLE_URL, for tests and
// the demo), and the page learns that override from the native side only, so nothing the
// page shows can point the chart elsewhere. Outside the application the build's address
// stands.

import { MAP_SERVICE_ORIGIN } from '../../http/addresses';
import { invoke, isInsideApp } from '../../native/bridge';

// Without the build setting, the dark style of the map service.
export const BUILT_IN_STYLE_URL: string =
  import.meta.env.VITE_PELORA_BASEMAP_STYLE_URL || `${MAP_SERVICE_ORIGIN}/styles/dark/style.json`;

let override = '';
let loading: Promise<string> | null = null;

export function onlineStyleUrl(): string {
  return override || BUILT_IN_STYLE_URL;
}

// Asks the native side once per page (command `basemap_config`); a failure leaves the
// build's address, since the chart must come up whatever happens.
export function loadOnlineStyleUrl(ask: typeof invoke = invoke, insideApp = isInsideApp()): Promise<string> {
  if (!insideApp) return Promise.resolve(onlineStyleUrl());
  loading ??= ask<{ styleUrl: string | null }>('basemap_config').then(
    ({ styleUrl }) => {
      override = typeof styleUrl === 'string' ? styleUrl.trim() : '';
      return onlineStyleUrl();
    },
    (error: unknown) => {
      console.warn('[map] online style address not available:', error);
      return onlineStyleUrl();
    },
  );
  return loading;
}

// For tests: back to the build's address, nothing asked yet.
export function resetOnlineStyleUrl(): void {
  override = '';
  loading = null;
}
