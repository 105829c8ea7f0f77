// What each instance could not draw, kept apart from what its row says of it.
//
// An instance is drawn in parts: its own request (contour lines, points, particles), a
// field's statistics, each tile source's tiles; a part that failed stays missing until
// it draws again or goes (its source replaced, the instance hidden, shown or dropped), or
// until nothing will ask for it again: statistics no longer wanted (a fixed range), points
// below the zoom they are drawn from. A failed auto-filter question, which nothing asks
// again and whose notice says it failed, stays only until the layer next draws.
// What failed for want of the host's data waits for the host: once it is back, the
// instance is asked again, though other parts of it drew, since the map library never
// asks a failed tile again by itself. What the host refused for want of a data token (its
// 401) waits for a token as well: one arriving asks for that alone.
//
// The row says a failure while any part is missing, in the words of the part still
// missing that failed last, and says so of a field that draws the rest of its tiles
// ("some areas could not be loaded"): what it shows follows what is missing and drawn
// now, never the order in which the tiles' events came.
import type { ErrorEvent, LayerFailure } from './types';

// The parts a handler names (`HandlerContext.fail`, `drawn` and `unwanted`).
export const DATA_PART = 'data';
export const STATS_PART = 'stats';
// A tile source's tiles: the part is the prefix and the source's id.
export const TILES_PART = 'tiles:';
// A failed auto-filter question.
export const FILTER_PART = 'filter';
// Not the host's to mend: a renderer that broke, a failed auto-filter question, a handler
// that threw, a layer the catalog lacks.
const NEVER_WAITS = new Set(['renderer', FILTER_PART, 'handler', 'layer']);
// Said only until the layer next draws: nothing asks them again.
const UNTIL_DRAWN = new Set([FILTER_PART]);

export const tilesPart = (sourceId: string) => TILES_PART + sourceId;
const isTilesPart = (part: string) => part.startsWith(TILES_PART);

// What a missing part waits for: the host, or a data token (or the host); null for none.
export type WaitsFor = 'host' | 'token' | null;

export interface Said {
  // The engine's own account in English, for the console.
  message: string;
  failure: LayerFailure;
}

// What the row of an instance is to show now.
export interface RowReading {
  shown: boolean;
  // Whether the handler draws data now (asked only where it matters).
  draws: () => boolean;
}

export type RowChange = { kind: 'error'; event: ErrorEvent } | { kind: 'recovered' } | null;

interface MissingPart {
  waitsFor: WaitsFor;
  said: Said;
}

export class LayerFailures {
  // uid → missing part → what it waits for and what was said of it, the part that failed
  // last at the end.
  private readonly missing = new Map<string, Map<string, MissingPart>>();
  // uid → what its row was last told, as JSON.
  private readonly told = new Map<string, string>();

  // `waitsFor`: what mends the request that failed; a failed tile always waits for the
  // host at least.
  note(uid: string, part: string, waitsFor: WaitsFor, said: Said): void {
    let parts = this.missing.get(uid);
    if (!parts) this.missing.set(uid, (parts = new Map()));
    parts.delete(part);
    parts.set(part, {
      waitsFor: NEVER_WAITS.has(part) ? null : (waitsFor ?? (isTilesPart(part) ? 'host' : null)),
      said,
    });
  }

  // `part` of `uid` draws again, is gone, or is no longer wanted.
  drop(uid: string, part: string): void {
    const parts = this.missing.get(uid);
    if (!parts?.delete(part) || parts.size) return;
    this.missing.delete(uid);
  }

  // The layer of `uid` draws: what is said only until then goes.
  drew(uid: string): void {
    for (const part of UNTIL_DRAWN) this.drop(uid, part);
  }

  // The source ids of `uid`'s missing tiles.
  tileSources(uid: string): string[] {
    return [...(this.missing.get(uid)?.keys() ?? [])]
      .filter(isTilesPart)
      .map((part) => part.slice(TILES_PART.length));
  }

  has(uid: string): boolean {
    return this.missing.has(uid) || this.told.has(uid);
  }

  // Whether the host's answer, or else a data token (`cause` 'token'), mends a part of `uid`.
  waitsFor(uid: string, cause: 'host' | 'token'): boolean {
    return [...(this.missing.get(uid)?.values() ?? [])].some(({ waitsFor }) =>
      cause === 'host' ? waitsFor !== null : waitsFor === 'token',
    );
  }

  // Everything of `uid` starts anew; its row is told so at its next review.
  forget(uid: string): void {
    this.missing.delete(uid);
  }

  // The uids with something missing or told.
  uids(): string[] {
    return [...new Set([...this.missing.keys(), ...this.told.keys()])];
  }

  // What `uid`'s row is to be told, when it changed since it was last told.
  review(uid: string, row: RowReading): RowChange {
    const parts = this.missing.get(uid);
    if (!row.shown || !parts?.size) {
      if (!this.told.delete(uid)) return null;
      return { kind: 'recovered' };
    }
    const { said } = [...parts.values()].at(-1)!;
    const partial = [...parts.keys()].every(isTilesPart) && row.draws();
    const failure: LayerFailure = partial ? { ...said.failure, partial: true } : said.failure;
    const key = JSON.stringify(failure);
    if (this.told.get(uid) === key) return null;
    this.told.set(uid, key);
    return { kind: 'error', event: { uid, message: said.message, failure } };
  }

  clear(): void {
    this.missing.clear();
    this.told.clear();
  }
}
