// Which item of a trip download is asked next, and what each answer does to the rest.
//
// A download started by hand asks every item in the plan's order, six at a time, and
// judges each on its own. The background run (quiet) comes again every 15 minutes until
// it is complete, so whatever the failure (the host's own 5xx, its "not now", a cut link,
// the network answering in its place) it costs a few requests an attempt while the
// failure lasts, and no item that fails every time keeps the others back:
// - the items that failed at an earlier attempt are asked after all the others;
// - until the host has answered once in the run, one request goes at a time; until one
//   of a layer's items was served (or refused for good), one request of that layer;
// - two failures of the host in a row within a layer pause that layer for the rest of
//   the run, and two requests in a row that brought no answer of the host at all end it.
// One failing item is a single strike: the next item is asked, and once it comes the
// rest go on. While the host fails, an attempt costs two requests a layer; while the
// network in front of it answers in its place, or there is no link, two.
import type { PlanItem } from './tripPlan';

// How an item's request ended.
export type ItemOutcome =
  // The host's data, kept in the cache.
  | 'stored'
  // The host's data that the cache did not keep (full, unusable, left out).
  | 'not kept'
  // The host's refusal that asking again soon would not change.
  | 'refused'
  // The host's own failure: its 5xx, or its "not now".
  | 'host failed'
  // No answer of the host's: a cut link, or the network in front answering in its place.
  | 'no host'
  // Stopped by the user (the item is not counted).
  | 'aborted';

// Failures in a row that pause a layer, or end a quiet run.
const STRIKES = 2;

interface Lane {
  // The layer's items, each with its place in the order of asking.
  items: { item: PlanItem; at: number }[];
  next: number;
  // One of its items came (or was refused for good) in this run.
  open: boolean;
  // Its requests under way.
  asking: number;
  // The host's failures in a row for it.
  strikes: number;
}

export class TripPacing {
  private readonly lanes = new Map<string, Lane>();
  // The host answered anything in this run.
  private heard = false;
  // Requests in a row that brought no answer of the host.
  private misses = 0;
  // Requests under way.
  private asking = 0;
  // The quiet run gave up on the host: what is left waits for the next attempt.
  private ended = false;
  // Items handed out so far.
  asked = 0;

  // `failedBefore`: the keys of items that failed at earlier runs, asked after the
  // others; this run forgets the ones it stores and notes the ones that fail.
  constructor(
    items: readonly PlanItem[],
    private readonly quiet: boolean,
    private readonly failedBefore?: Set<string>,
  ) {
    const keys = new Set(items.map((item) => item.key));
    // Items stored fresh meanwhile (or gone from the plan) are no one's to order.
    for (const key of failedBefore ?? []) if (!keys.has(key)) failedBefore?.delete(key);
    const failedLast = (item: PlanItem) => failedBefore?.has(item.key) === true;
    const ordered = [...items.filter((item) => !failedLast(item)), ...items.filter(failedLast)];
    ordered.forEach((item, at) => {
      let lane = this.lanes.get(item.layerId);
      if (!lane) {
        lane = { items: [], next: 0, open: false, asking: 0, strikes: 0 };
        this.lanes.set(item.layerId, lane);
      }
      lane.items.push({ item, at });
    });
  }

  // The next item to ask for now, or null when none may go until an answer comes (or at
  // all: the caller ends once nothing is being asked and none may go).
  next(): PlanItem | null {
    if (this.ended || (this.quiet && !this.heard && this.asking > 0)) return null;
    let best: Lane | null = null;
    for (const lane of this.lanes.values()) {
      if (lane.next >= lane.items.length || !this.mayAsk(lane)) continue;
      if (!best || lane.items[lane.next].at < best.items[best.next].at) best = lane;
    }
    if (!best) return null;
    best.asking += 1;
    this.asking += 1;
    this.asked += 1;
    return best.items[best.next++].item;
  }

  private mayAsk(lane: Lane): boolean {
    if (!this.quiet) return true;
    return lane.strikes < STRIKES && (lane.open || lane.asking === 0);
  }

  settle(item: PlanItem, outcome: ItemOutcome): void {
    const lane = this.lanes.get(item.layerId)!;
    lane.asking -= 1;
    this.asking -= 1;
    if (outcome === 'aborted') return;
    if (outcome === 'stored') this.failedBefore?.delete(item.key);
    else this.failedBefore?.add(item.key);
    if (outcome === 'no host') {
      this.misses += 1;
      if (this.quiet && this.misses >= STRIKES) this.ended = true;
      return;
    }
    this.heard = true;
    this.misses = 0;
    if (outcome === 'host failed') {
      lane.strikes += 1;
    } else {
      lane.open = true;
      lane.strikes = 0;
    }
  }
}
