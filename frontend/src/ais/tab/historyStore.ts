// The history section's state, page-wide: it lives while the page lives, so closing the
// drawer keeps the list, the range and the tracks on the map.
import { create } from 'zustand';

import type { AisStatus, VesselSummary, VesselTrack } from '../types';
import type { Note } from './hooks';
import { localMinuteText } from './historyRange';

const DAY = 24 * 60 * 60 * 1000;

export interface HistoryState {
  from: string;
  to: string;
  vessels: VesselSummary[];
  selected: number[];
  tracks: VesselTrack[];
  cursor: number | null;
  playing: boolean;
  busy: boolean;
  note: Note | null;
  stats: AisStatus | null;
}

export function initialHistory(now = Date.now()): HistoryState {
  return {
    from: localMinuteText(now - DAY),
    to: localMinuteText(now),
    vessels: [],
    selected: [],
    tracks: [],
    cursor: null,
    playing: false,
    busy: false,
    note: null,
    stats: null,
  };
}

export const useHistory = create<HistoryState>(() => initialHistory());

export function setHistory(patch: Partial<HistoryState>): void {
  useHistory.setState(patch);
}

// The first and last sample time of all loaded tracks.
export function trackSpan(tracks: VesselTrack[]): [number, number] | null {
  let first = Infinity;
  let last = -Infinity;
  for (const track of tracks) {
    for (const sample of track.samples) {
      const at = Date.parse(sample.sampledAt);
      if (at < first) first = at;
      if (at > last) last = at;
    }
  }
  return Number.isFinite(first) ? [first, last] : null;
}
