// Which item of a trip download is asked next, and what each answer does to the rest.
//
// A download started by hand asks every item in the plan's order, six at a time, and
// judges each on its own. The background run (quiet) comes again every 15 minutes until
// it is complete, so whatever the failure (the host's own 5xx, its "not now", a cut link,
// the network answering in its place) it costs a few requests an attempt while the
// failure lasts, and no part that fails every time (one item, a layer, every value tile
// behind an image filter) keeps the others back. Items go in lanes, one for each layer's
// tiles and one for its documents, since a filter or a fault of the host may hit a whole
// layer or one kind of answer:
// - until something was served in the run, one request goes at a time, and failures of
//   two layers in a row end it (no link, a portal, the whole host down);
// - until one of a lane's items was served, one request of that lane goes at a time, and
//   two failures in a row pause it for the rest of the run;
// - the items of lanes that failed at an earlier attempt are asked after the others, the
//   items that failed themselves last of all.
// One failing item is a single strike: the next item is asked, and once it comes the
// rest go on. While everything fails an attempt costs five requests at most.
import type { PlanItem } from './tripPlan';

// How an item's request ended.
export type ItemOutcome =
  // The host's data, kept in the cache.
  | 'stored'
  // The host's refusal for good.
  | 'refused'
  // The host's data, not kept: the cache was full, unusable, or left it out.
  | 'answered'
  // No answer of the host's that could be kept: its own 5xx or "not now", a cut link, or
  // the network in front answering in its place.
  | 'failed'
  // Stopped by the user (the item is not counted).
  | 'aborted';

// Failures in a row that pause a lane.
const STRIKES = 2;

interface Lane {
  // The lane's items, each with its place in the order of asking.
  items: { item: PlanItem; at: number }[];
  next: number;
  // One of its items was served in this run.
  open: boolean;
  // Its requests under way.
  asking: number;
  // Its failures in a row.
  failures: number;
}

const laneOf = (item: PlanItem) => `${item.layerId}|${item.kind}`;

export class TripPacing {
  private readonly lanes = new Map<string, Lane>();
  // Something was served in this run.
  private served = false;
  // The layer of the last failure while nothing was served.
  private failedLayer: string | null = null;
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
    const troubled = new Set(items.filter(failedLast).map(laneOf));
    const rank = (item: PlanItem) => (troubled.has(laneOf(item)) ? 2 : 0) + (failedLast(item) ? 1 : 0);
    const ordered = items
      .map((item, index) => ({ item, index, rank: rank(item) }))
      .sort((a, b) => a.rank - b.rank || a.index - b.index);
    ordered.forEach(({ item }, at) => {
      let lane = this.lanes.get(laneOf(item));
      if (!lane) {
        lane = { items: [], next: 0, open: false, asking: 0, failures: 0 };
        this.lanes.set(laneOf(item), lane);
      }
      lane.items.push({ item, at });
    });
  }

  // The next item to ask for now, or null when none may go until an answer comes (or at
  // all: the caller ends once nothing is being asked and none may go).
  next(): PlanItem | null {
    if (this.ended || (this.quiet && !this.served && this.asking > 0)) return null;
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
    return lane.failures < STRIKES && (lane.open || lane.asking === 0);
  }

  settle(item: PlanItem, outcome: ItemOutcome): void {
    const lane = this.lanes.get(laneOf(item))!;
    lane.asking -= 1;
    this.asking -= 1;
    if (outcome === 'aborted') return;
    if (outcome === 'stored') this.failedBefore?.delete(item.key);
    else this.failedBefore?.add(item.key);
    if (outcome === 'failed') {
      lane.failures += 1;
      if (this.quiet && !this.served) {
        if (this.failedLayer !== null && this.failedLayer !== item.layerId) this.ended = true;
        this.failedLayer = item.layerId;
      }
      return;
    }
    this.served = true;
    lane.open = true;
    lane.failures = 0;
  }
}
