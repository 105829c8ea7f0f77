// The map protocol `oceanvalue`: oceanvalue://<ramp token>/<value-tile URL> answers the
// value tile coloured by the ramp. The token carries the ramp key and the encoding, so
// the same ramp and tile always give the same URL, and a new ramp recolours the tiles
// already in memory without downloading them again.

import { rampFromKey, type Ramp } from './colourScales';
import { HostFailure } from './hostAnswer';
import { LruCache } from './lru';
import type { ValueEncoding } from './types';
import {
  abortError,
  codeQuantity,
  sharedValueTileLoader,
  type DecodedTile,
  type ValueTileLoader,
} from './valueTiles';

export const OCEAN_PROTOCOL = 'oceanvalue';
const PREFIX = `${OCEAN_PROTOCOL}://`;
const TABLE_LIMIT = 48;

// The map library's protocol registration: (name, handler) as `addProtocol` takes it.
export type ProtocolHandler = (
  request: { url: string },
  controller: AbortController,
) => Promise<{ data: ImageBitmap }>;
export type ProtocolRegistrar = (name: string, handler: ProtocolHandler) => void;

let registrar: ProtocolRegistrar | null = null;

// Map creation hands over its library's `addProtocol`: the handler is registered at once
// (once per registrar), so every layer on an ocean tile URL finds it, whoever made the URL.
export function setProtocolRegistrar(next: ProtocolRegistrar | null): void {
  if (next === registrar) return;
  registrar = next;
  registrar?.(OCEAN_PROTOCOL, oceanProtocolHandler);
}

function utf8Base64Url(text: string): string {
  let binary = '';
  for (const byte of new TextEncoder().encode(text)) binary += String.fromCharCode(byte);
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(token: string): string {
  const padded = token.replace(/-/g, '+').replace(/_/g, '/') + '='.repeat((4 - (token.length % 4)) % 4);
  const binary = atob(padded);
  return new TextDecoder().decode(Uint8Array.from(binary, (c) => c.charCodeAt(0)));
}

export function rampToken(ramp: Pick<Ramp, 'key'>, encoding: ValueEncoding): string {
  return utf8Base64Url(JSON.stringify([ramp.key, encoding.min, encoding.max]));
}

export function oceanTileUrl(valueTileUrl: string, ramp: Pick<Ramp, 'key'>, encoding: ValueEncoding): string {
  return `${PREFIX}${rampToken(ramp, encoding)}/${valueTileUrl}`;
}

export function splitOceanTileUrl(url: string): { token: string; valueUrl: string } {
  const slash = url.startsWith(PREFIX) ? url.indexOf('/', PREFIX.length) : -1;
  if (slash <= PREFIX.length) throw new Error(`Bad ocean tile URL: ${url}`);
  return { token: url.slice(PREFIX.length, slash), valueUrl: url.slice(slash + 1) };
}

const tables = new LruCache<string, Uint8ClampedArray>(TABLE_LIMIT);

// The colour of every 16-bit code under a ramp token, four bytes each.
export function lookupTable(token: string): Uint8ClampedArray {
  const cached = tables.get(token);
  if (cached) return cached;
  const [key, min, max] = JSON.parse(fromBase64Url(token)) as [string, number, number];
  const ramp = rampFromKey(key);
  const encoding = { min, max };
  const table = new Uint8ClampedArray(65536 * 4);
  for (let q = 0; q < 65536; q++) {
    const [r, g, b, a] = ramp.colour(codeQuantity(q, encoding));
    table.set([r, g, b, Math.round(a * 255)], q * 4);
  }
  tables.set(token, table);
  return table;
}

export function colourTile(tile: DecodedTile, table: Uint8ClampedArray): Uint8ClampedArray {
  const out = new Uint8ClampedArray(tile.width * tile.height * 4);
  for (let i = 0; i < tile.q16.length; i++) {
    if (!tile.opaque[i]) continue;
    const t = tile.q16[i] * 4;
    const o = i * 4;
    out[o] = table[t];
    out[o + 1] = table[t + 1];
    out[o + 2] = table[t + 2];
    out[o + 3] = table[t + 3];
  }
  return out;
}

// The map library takes a tile that failed with status 404 for "no tile here": it
// draws nothing there and tells no one. From the host it is a refusal in its own words
// (a layer it does not know), from the network in front of it a page: either is a
// failure the instance's row says, so the status does not ride along.
function failureForTheMap(error: unknown): unknown {
  if (!(error instanceof HostFailure) || error.status !== 404) return error;
  return new HostFailure(error.word, error.message, undefined, { cause: error });
}

// The coloured pixels of an ocean tile URL (the protocol's work before the bitmap).
export async function oceanTilePixels(
  url: string,
  signal?: AbortSignal,
  loader: ValueTileLoader = sharedValueTileLoader(),
): Promise<{ width: number; height: number; rgba: Uint8ClampedArray }> {
  const { token, valueUrl } = splitOceanTileUrl(url);
  const tile = await loader.load(valueUrl, signal).catch((error: unknown) => {
    throw failureForTheMap(error);
  });
  if (signal?.aborted) throw abortError();
  return { width: tile.width, height: tile.height, rgba: colourTile(tile, lookupTable(token)) };
}

export const oceanProtocolHandler: ProtocolHandler = async (request, controller) => {
  const { width, height, rgba } = await oceanTilePixels(request.url, controller.signal);
  const data = await createImageBitmap(new ImageData(rgba as Uint8ClampedArray<ArrayBuffer>, width, height));
  return { data };
};
