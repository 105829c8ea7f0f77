// The value tiles the offline store stood in for, and the day each one holds: a tile is
// noted when the store answers its address and forgotten once the host does. Only what
// a layer draws tells its day, so the engine reads the tiles each colour field draws
// against these notes: a layer keeps its mark while any tile of the store is on the
// chart, whatever the host answered beside it. (Statistics, lines and points carry
// their day with the answer itself: `storeDayOf` of the ocean client.)

// A value tile's address is its layer's tile template with z, x and y filled in.
const TILE_PATH = /(\/api\/ocean\/[^/?#]+\/values\/)(\d+)\/(\d+)\/(\d+)\.png(?=[?#]|$)/;

// Enough for every tile a layer's map sources keep; a template not noted for the longest
// goes first.
const TEMPLATES_KEPT = 64;
const TILES_KEPT_PER_TEMPLATE = 4096;

// What the store stood in with for a tile: its day, and whether in place of the host's
// 401 (a data token arriving asks for it anew; after any other failure it waits for the
// host's answer).
interface Served {
  day: string;
  forToken: boolean;
}

// Template → "z/x/y" → what the store gave.
const served = new Map<string, Map<string, Served>>();
const listeners = new Set<() => void>();

const tileName = (z: number, x: number, y: number) => `${z}/${x}/${y}`;

function split(url: string): { template: string; tile: string } | null {
  const m = TILE_PATH.exec(url);
  if (!m) return null;
  return {
    template: `${url.slice(0, m.index)}${m[1]}{z}/{x}/{y}.png${url.slice(m.index + m[0].length)}`,
    tile: tileName(Number(m[2]), Number(m[3]), Number(m[4])),
  };
}

// An answer to the value tile at `url`: from the offline store for `storeDay` (in place
// of the host's 401 when `forToken`), or (null) from the host.
export function noteTileServed(url: string, storeDay: string | null, forToken = false): void {
  const at = split(url);
  if (!at) return;
  const tiles = served.get(at.template);
  const before = tiles?.get(at.tile);
  if (storeDay === null ? !before : before?.day === storeDay && before.forToken === forToken) return;
  if (storeDay === null) {
    tiles!.delete(at.tile);
    if (tiles!.size === 0) served.delete(at.template);
  } else {
    const kept = tiles ?? new Map<string, Served>();
    served.delete(at.template);
    served.set(at.template, kept);
    kept.delete(at.tile);
    kept.set(at.tile, { day: storeDay, forToken });
    if (kept.size > TILES_KEPT_PER_TEMPLATE) kept.delete(kept.keys().next().value!);
    if (served.size > TEMPLATES_KEPT) served.delete(served.keys().next().value!);
  }
  for (const listener of [...listeners]) listener();
}

// The store's day of a tile of `template`; none while the host answers it.
export function tileStoreDay(template: string, z: number, x: number, y: number): string | undefined {
  return served.get(template)?.get(tileName(z, x, y))?.day;
}

// The days of every tile of `template` the store stood in for, drawn or not.
export function storeDaysOf(template: string): string[] {
  return [...(served.get(template)?.values() ?? [])].map((note) => note.day);
}

// Whether the store stood in for a tile of `template` in place of the host's 401.
export function storeStandsInForToken(template: string): boolean {
  return [...(served.get(template)?.values() ?? [])].some((note) => note.forToken);
}

export function onServedChange(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

// For tests: nothing served.
export function forgetServed(): void {
  served.clear();
}

// The earliest of the days a layer's parts were served for: the oldest data drawn.
export function earliestDay(days: Iterable<string | undefined>): string | undefined {
  let first: string | undefined;
  for (const day of days) if (day !== undefined && (first === undefined || day < first)) first = day;
  return first;
}
