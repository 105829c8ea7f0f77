// Where the map-data host is. The address comes from the native side (a build setting,
// overridden only by the environment the application was started in); nothing on the
// page can change it. The data token it wants is kept in `http/dataToken`.

import { setMapDataBaseAddress } from '../../http/addresses';
import { invoke } from '../../native/bridge';

let base = '';
// False when the application was started with the automatic trip download held off for
// the run (the demo, the end-to-end tests).
let automaticDownload = true;

function trimSlashes(url: string): string {
  return url.replace(/\/+$/, '');
}

// The map-data host's base address without trailing slashes ('' until configured).
export function mapDataBase(): string {
  return base;
}

export function configureMapDataHost(url: string): void {
  base = trimSlashes(url.trim());
  setMapDataBaseAddress(base);
}

export function automaticDownloadAllowed(): boolean {
  return automaticDownload;
}

// Asks the native side for the address (command `map_data_config`) and keeps it.
export async function loadMapDataHost(ask: typeof invoke = invoke): Promise<string> {
  const { baseUrl, offlineAuto } = await ask<{ baseUrl: string; offlineAuto?: boolean }>('map_data_config');
  configureMapDataHost(baseUrl);
  automaticDownload = offlineAuto !== false;
  return base;
}
