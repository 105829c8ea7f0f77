// The last sample under the cursor, shared by the readout, the rows' live values and
// the depth profile, with the places that say whose values it holds.
import { create } from 'zustand';
import { useShallow } from 'zustand/shallow';

import type { SampleAnswer } from '../engine/oceanEngine';
import type { LngLat } from './cursorSampler';

export interface CursorSampleState {
  sample: SampleAnswer | null;
  // The place `sample` was asked for.
  sampledAt: LngLat | null;
  // The place under the cursor; null while the cursor is off the chart.
  position: LngLat | null;
  // The place whose last sample failed.
  failedAt: LngLat | null;
  live: boolean;
  setSample(sample: SampleAnswer | null, at: LngLat | null): void;
  setPosition(position: LngLat | null): void;
  setFailedAt(at: LngLat | null): void;
  setLive(live: boolean): void;
}

export const useCursorSampleStore = create<CursorSampleState>()((set) => ({
  sample: null,
  sampledAt: null,
  position: null,
  failedAt: null,
  live: false,
  setSample: (sample, at) => set({ sample, sampledAt: sample ? at : null, live: sample !== null }),
  setPosition: (position) => set({ position }),
  setFailedAt: (failedAt) => set({ failedAt }),
  setLive: (live) => set({ live }),
}));

const samePlace = (a: LngLat | null, b: LngLat | null) =>
  a !== null && b !== null && a.lng === b.lng && a.lat === b.lat;

export interface ShownSample {
  answer: SampleAnswer;
  // Where the answer is from, when it is not the cursor's place.
  elsewhere?: LngLat;
}

// What is shown as the values under the cursor: the answer asked for this very place;
// after a failed sample here, or with the cursor off the chart, the last answer with
// `elsewhere` naming its place; otherwise nothing, and the values wait ("…"): another
// place's values are never shown as this place's.
export function shownSample(
  st: Pick<CursorSampleState, 'sample' | 'sampledAt' | 'position' | 'failedAt'>,
): ShownSample | null {
  const { sample, sampledAt, position } = st;
  if (!sample || !sampledAt) return null;
  if (samePlace(sampledAt, position)) return { answer: sample };
  if (position === null || samePlace(st.failedAt, position)) return { answer: sample, elsewhere: sampledAt };
  return null;
}

export const useShownSample = (): ShownSample | null => useCursorSampleStore(useShallow(shownSample));
