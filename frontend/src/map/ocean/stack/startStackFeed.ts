// Hands the stored stack to the chart's engine: at start-up and after every change of
// the stack, the shared depth or the catalog, with "auto" colours resolved.
import { oceanCatalogState, subscribeOceanCatalog } from '../catalogStore';
import { oceanView, setOceanStack, setOceanView } from '../engine/stackFeed';
import { resolveAutoColours } from './instances';
import { useOceanStackStore } from './stackStore';

let stop: (() => void) | null = null;

export function startOceanStackFeed(): () => void {
  if (stop) return stop;
  let lastStack: unknown = null;
  let lastDepth: number | undefined | null = null;
  let lastCatalog: unknown = null;

  const feed = () => {
    const { stack, depth } = useOceanStackStore.getState();
    const { catalog } = oceanCatalogState();
    if (stack !== lastStack || catalog !== lastCatalog) {
      lastStack = stack;
      lastCatalog = catalog;
      const available = (catalog?.layers ?? []).filter((l) => l.available).map((l) => l.id);
      setOceanStack(resolveAutoColours(stack, available));
    }
    if (depth !== lastDepth) {
      lastDepth = depth;
      const { time } = oceanView();
      setOceanView(depth === undefined ? { time } : { time, depth });
    }
  };

  const stopStore = useOceanStackStore.subscribe(feed);
  const stopCatalog = subscribeOceanCatalog(feed);
  feed();
  stop = () => {
    stopStore();
    stopCatalog();
    stop = null;
  };
  return stop;
}
