// Where the map-data host is and the data token it wants. The address comes from the
// native side (a build setting, overridden only by the environment the application was
// started in); nothing on the page can change it. The token lives in memory only.

import { invoke } from '../../native/bridge';

let base = '';
let token: string | null = null;

function trimSlashes(url: string): string {
  return url.replace(/\/+$/, '');
}

// The map-data host's base address without trailing slashes ('' until configured).
export function mapDataBase(): string {
  return base;
}

export function configureMapDataHost(url: string): void {
  base = trimSlashes(url.trim());
}

// Asks the native side for the address (command `map_data_config`) and keeps it.
export async function loadMapDataHost(ask: typeof invoke = invoke): Promise<string> {
  const { baseUrl } = await ask<{ baseUrl: string }>('map_data_config');
  configureMapDataHost(baseUrl);
  return base;
}

function originOf(url: string): string | null {
  try {
    return new URL(url).origin;
  } catch {
    return null;
  }
}

// The header set every request to the map-data host carries; empty for other hosts.
export function dataTokenHeader(url: string): Record<string, string> {
  if (!token || !base) return {};
  const origin = originOf(url);
  return origin !== null && origin !== 'null' && origin === originOf(base)
    ? { Authorization: `Bearer ${token}` }
    : {};
}

export function setDataToken(value: string | null): void {
  token = value;
}

export function currentDataToken(): string | null {
  return token;
}
