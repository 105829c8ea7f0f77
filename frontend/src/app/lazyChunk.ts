// Code the page loads only when it is first needed: a chunk of its own (the guide, the
// weather engine, the chart library, ...). A load can fail, above all when a navigation
// away cuts it off (`pageLeaving.ts`); the web view keeps no failed module, so the same
// import succeeds when it is asked for again. What must not keep the failure is the page:
// a promise kept with its rejection, as React's lazy() keeps one, would fail that part for
// as long as the page lives.
import { useEffect, useState } from 'react';

import { reportUnlessLeaving } from './pageLeaving';

// `load` run once and its result kept for the page; a failed load is forgotten, so the
// next caller loads again. Callers at the same time share one load.
export function loadOnce<T>(load: () => Promise<T>): () => Promise<T> {
  let loading: Promise<T> | null = null;
  return () => {
    loading ??= load().catch((error: unknown) => {
      loading = null;
      throw error;
    });
    return loading;
  };
}

// A function that hands each value to what `load` gives, in the order the values came.
// Values that come while it loads wait for it, and after a failed load, which
// `onFailure` hears of unless the page is leaving, they wait for the next value, whose
// call loads again (`load` being a `loadOnce`): none is dropped with a cut-off load.
export function deliverOnceLoaded<M, V>(
  load: () => Promise<M>,
  take: (loaded: M, value: V) => void,
  onFailure: (error: unknown) => void,
): (value: V) => void {
  let waiting: V[] = [];
  return (value) => {
    waiting.push(value);
    load().then(
      (loaded) => {
        const due = waiting;
        waiting = [];
        for (const each of due) take(loaded, each);
      },
      (error: unknown) => reportUnlessLeaving(() => onFailure(error)),
    );
  };
}

// What `load` gives, for a part of the page that loads it when it mounts: null until it
// has loaded, and after a failure, which `onFailure` hears of unless the page is leaving.
// A part mounted again (the guide opened again, the weather engine's next attempt) loads
// again when the last load failed. Both functions are the module's own, made once, so a
// mount loads once.
export function useLoaded<T>(load: () => Promise<T>, onFailure: (error: unknown) => void): T | null {
  const [loaded, setLoaded] = useState<{ value: T } | null>(null);
  useEffect(() => {
    let live = true;
    load().then(
      (value) => {
        if (live) setLoaded({ value });
      },
      (error: unknown) => {
        reportUnlessLeaving(() => {
          if (live) onFailure(error);
        });
      },
    );
    return () => {
      live = false;
    };
  }, [load, onFailure]);
  return loaded?.value ?? null;
}
