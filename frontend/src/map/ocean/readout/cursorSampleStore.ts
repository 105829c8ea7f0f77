// The last sample under the cursor, shared by the readout, the rows' live values and
// the depth profile.
import { create } from 'zustand';

import type { SampleAnswer } from '../engine/oceanEngine';

export interface CursorSampleState {
  sample: SampleAnswer | null;
  live: boolean;
  setSample(sample: SampleAnswer | null): void;
  setLive(live: boolean): void;
}

export const useCursorSampleStore = create<CursorSampleState>()((set) => ({
  sample: null,
  live: false,
  setSample: (sample) => set({ sample, live: sample !== null }),
  setLive: (live) => set({ live }),
}));
