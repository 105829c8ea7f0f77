// What the engine reports per stack instance, for the panel and legends; not stored.
import { create } from 'zustand';

import type { LayerFailure } from '../engine/types';
import type { OceanStats } from '../types';

export interface FrontLevels {
  threshold: number;
  max: number;
}

// An instance's scale as it was before an auto-filter narrowed it.
export interface SavedScale {
  rangeMode?: string;
  range?: [number, number];
  hideOutOfRange?: boolean;
}

export interface OceanReference {
  // None once the circle is cleared while the saved scales wait for an undo.
  lng: number | null;
  lat: number | null;
  radiusKm: number;
  // Scales to put back once the auto-filter is undone, by uid.
  restore: Record<string, SavedScale>;
}

// What one engine told, record by record: the value it set last for each uid.
export interface EngineTellings {
  autoRanges: Map<string, [number, number]>;
  stats: Map<string, OceanStats>;
  fronts: Map<string, FrontLevels>;
  loading: Map<string, boolean>;
  errors: Map<string, LayerFailure>;
  served: Map<string, string>;
}

export const noTellings = (): EngineTellings => ({
  autoRanges: new Map(),
  stats: new Map(),
  fronts: new Map(),
  loading: new Map(),
  errors: new Map(),
  served: new Map(),
});

export interface OceanRuntimeState {
  autoRanges: Record<string, [number, number]>;
  stats: Record<string, OceanStats>;
  fronts: Record<string, FrontLevels>;
  loading: Record<string, boolean>;
  errors: Record<string, LayerFailure>;
  // The day the offline store served in place of the one asked for, by uid.
  served: Record<string, string>;
  reference: OceanReference | null;
  setAuto(uid: string, range: [number, number], stats: OceanStats): void;
  setStats(uid: string, stats: OceanStats): void;
  setFront(uid: string, levels: FrontLevels, stats: OceanStats): void;
  setLoading(uid: string, loading: boolean): void;
  setError(uid: string, failure: LayerFailure | null): void;
  setServed(uid: string, day: string | null): void;
  setReference(reference: OceanReference | null): void;
  clearUid(uid: string): void;
  prune(uids: Iterable<string>): void;
  // An engine went (its map or catalog replaced, the panel gone): what it told goes with
  // it, where nothing else has set another value since (the panel's own statistics of the
  // view for a manual scale stay).
  withdraw(told: EngineTellings): void;
}

function without<T>(map: Record<string, T>, uid: string): Record<string, T> {
  if (!(uid in map)) return map;
  const next = { ...map };
  delete next[uid];
  return next;
}

function only<T>(map: Record<string, T>, keep: ReadonlySet<string>): Record<string, T> {
  return Object.fromEntries(Object.entries(map).filter(([uid]) => keep.has(uid)));
}

function withoutTold<T>(map: Record<string, T>, told: ReadonlyMap<string, T>): Record<string, T> {
  return Object.fromEntries(Object.entries(map).filter(([uid, value]) => told.get(uid) !== value));
}

// Nothing reported yet: a fresh page, or after "Reset setup".
export const emptyRuntime = () => ({
  autoRanges: {},
  stats: {},
  fronts: {},
  loading: {},
  errors: {},
  served: {},
  reference: null,
});

export const useOceanRuntimeStore = create<OceanRuntimeState>()((set) => ({
  ...emptyRuntime(),
  setAuto: (uid, range, stats) =>
    set((s) => ({ autoRanges: { ...s.autoRanges, [uid]: range }, stats: { ...s.stats, [uid]: stats } })),
  setStats: (uid, stats) => set((s) => ({ stats: { ...s.stats, [uid]: stats } })),
  setFront: (uid, levels, stats) =>
    set((s) => ({ fronts: { ...s.fronts, [uid]: levels }, stats: { ...s.stats, [uid]: stats } })),
  setLoading: (uid, loading) =>
    set((s) => ((s.loading[uid] ?? false) === loading ? {} : { loading: { ...s.loading, [uid]: loading } })),
  setError: (uid, failure) =>
    set((s) => ({ errors: failure === null ? without(s.errors, uid) : { ...s.errors, [uid]: failure } })),
  setServed: (uid, day) =>
    set((s) =>
      (s.served[uid] ?? null) === day
        ? {}
        : { served: day === null ? without(s.served, uid) : { ...s.served, [uid]: day } },
    ),
  setReference: (reference) => set({ reference }),
  clearUid: (uid) =>
    set((s) => ({
      autoRanges: without(s.autoRanges, uid),
      stats: without(s.stats, uid),
      fronts: without(s.fronts, uid),
      errors: without(s.errors, uid),
      served: without(s.served, uid),
    })),
  withdraw: (told) =>
    set((s) => ({
      autoRanges: withoutTold(s.autoRanges, told.autoRanges),
      stats: withoutTold(s.stats, told.stats),
      fronts: withoutTold(s.fronts, told.fronts),
      loading: withoutTold(s.loading, told.loading),
      errors: withoutTold(s.errors, told.errors),
      served: withoutTold(s.served, told.served),
    })),
  prune: (uids) => {
    const keep = new Set(uids);
    set((s) => ({
      autoRanges: only(s.autoRanges, keep),
      stats: only(s.stats, keep),
      fronts: only(s.fronts, keep),
      loading: only(s.loading, keep),
      errors: only(s.errors, keep),
      served: only(s.served, keep),
    }));
  },
}));
