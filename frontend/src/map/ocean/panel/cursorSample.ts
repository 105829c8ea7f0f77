// The last values sampled under the cursor, by stack uid: the cursor readout writes
// them, every stack row shows its own.
import { create } from 'zustand';

import type { PointValue } from '../types';

export interface OceanCursorSample {
  entries: Record<string, PointValue>;
  // Whether the cursor is over the chart now; the rows dim the last values otherwise.
  over: boolean;
}

export const useOceanCursor = create<OceanCursorSample>(() => ({ entries: {}, over: false }));

export function setOceanCursorSample(entries: Record<string, PointValue>): void {
  useOceanCursor.setState({ entries, over: true });
}

export function setOceanCursorOver(over: boolean): void {
  useOceanCursor.setState({ over });
}
