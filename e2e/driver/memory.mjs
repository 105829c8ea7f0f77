// Memory of the application's processes, for benchmarks: the resident memory of a
// process as the kernel counts it, and the page's JavaScript heap as JavaScriptCore's
// collector reports it in its log.
import fs from 'node:fs';
import { childProcesses } from './app.mjs';

const MIB = 1024;

function commandOf(pid) {
  try {
    return fs.readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return ''; // a process that ended meanwhile
  }
}

// The application the driver of `app` started and the web process it started (null where
// there is none yet).
export function applicationProcesses(app) {
  const [application = null] = app.launched();
  // The kernel keeps 15 characters of a command's name: "WebKitWebProces".
  const web =
    application === null
      ? null
      : (childProcesses(application).find((pid) => commandOf(pid).startsWith('WebKitWebProc')) ?? null);
  return { app: application, web };
}

// A process's resident memory in MiB: all of it (RSS), its share of pages it shares
// (PSS) and the pages that are its alone (USS).
export function residentMemory(pid) {
  const text = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
  const kib = (field) => Number(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(text)?.[1] ?? NaN);
  return {
    rss: kib('Rss') / MIB,
    pss: kib('Pss') / MIB,
    uss: (kib('Private_Clean') + kib('Private_Dirty')) / MIB,
  };
}

// JavaScriptCore's collection log (JSC_logGC=1 in the web process's environment): each
// collection of each heap (the page's, and one per worker) says its kind as it starts
// and the heap's size as it ends. After a full collection that size is what the heap
// still holds; after a young one it also counts old garbage not yet collected, so the
// heap's lowest size over a while is what it held then, once a full collection came.
// `take(line)` answers whether the line belongs to the log. Every process of the web
// engine writes the log to the same stream, a line in several writes, so lines of
// two processes can cut into each other: the pieces count too (text that ends with a
// time or a size of the log and its closing bracket), and a collection whose start was
// cut counts as a young one.
const LOG_LINE = /^(\[GC<|GC END!$|Requesting GC )|\d(ms|kb)\b.*\]$/;

export class CollectionLog {
  // Per heap: the kind of its running collection, its size after the last one, and every
  // collection's end (when, the size it left, whether it was a full one).
  heaps = new Map();

  take(line) {
    if (!LOG_LINE.test(line)) return false;
    const start = /\[GC<(0x[0-9a-f]+)>: START \S+ \d+kb => (\w+)Collection/.exec(line);
    if (start) this.heap(start[1]).kind = start[2];
    const end = /\[GC<(0x[0-9a-f]+)>: .*=> (\d+)kb, p=.* END\]$/.exec(line);
    if (end) {
      const heap = this.heap(end[1]);
      heap.size = Number(end[2]) / MIB;
      heap.ends.push({ at: Date.now(), size: heap.size, full: heap.kind === 'Full' });
      heap.kind = null;
    }
    return true;
  }

  heap(id) {
    let heap = this.heaps.get(id);
    if (!heap) this.heaps.set(id, (heap = { kind: null, size: NaN, ends: [] }));
    return heap;
  }

  // The page's own heap: by far the largest (the workers' hold a few MiB), or null
  // before its first collection.
  page() {
    let largest = null;
    for (const heap of this.heaps.values())
      if (Number.isFinite(heap.size) && (!largest || heap.size > largest.size)) largest = heap;
    return largest;
  }
}
