// The closures toggle and the lists received, for the page's lifetime; nothing is stored.
import { create } from 'zustand';

import { MAX_OFFSET, MIN_OFFSET } from '../dayTimeline';
import type { SeaRegion } from '../fish/species';
import { heldFor, holdFor, type HeldAnswer, type HeldByDay } from '../requests/heldByDay';

export type ClosuresList = GeoJSON.FeatureCollection;

// At least the days the day bar can show: a fisher who looked ahead and then lost the
// link still has the lists of the days around today.
export const HELD_DAYS = MAX_OFFSET - MIN_OFFSET + 1;

export interface ClosuresState {
  on: boolean;
  // Set by the first click: from then on the toggle never switches itself.
  userChose: boolean;
  // The lists received, by the day they were asked for.
  lists: HeldByDay<ClosuresList>;
  // The day the overlay asks for while on, and whether its list could not be had.
  asked: string | null;
  failed: boolean;
}

export const useClosuresStore = create<ClosuresState>(() => ({
  on: false,
  userChose: false,
  lists: {},
  asked: null,
  failed: false,
}));

// The list the chart draws: the asked day's, else the newest of an earlier day, else none.
export function drawnClosures(state: ClosuresState): HeldAnswer<ClosuresList> | null {
  return state.asked ? heldFor(state.lists, state.asked) : null;
}

export function askClosuresFor(day: string): void {
  if (useClosuresStore.getState().asked !== day) useClosuresStore.setState({ asked: day, failed: false });
}

export function holdClosures(day: string, list: ClosuresList): void {
  useClosuresStore.setState((s) => ({
    lists: holdFor(s.lists, day, list, HELD_DAYS),
    failed: s.asked === day ? false : s.failed,
  }));
}

export function clickClosuresToggle(): void {
  useClosuresStore.setState((s) => ({ on: !s.on, userChose: true }));
}

// The map centre entered `region`: closures matter most in Thai waters, so the overlay
// comes on there unless the user has decided; it never switches itself off.
export function closuresAutoState(state: ClosuresState, region: SeaRegion): Partial<ClosuresState> | null {
  if (state.userChose || state.on) return null;
  return region === 'gulf_of_thailand' || region === 'andaman' ? { on: true } : null;
}

export function noteMapRegion(region: SeaRegion): void {
  const next = closuresAutoState(useClosuresStore.getState(), region);
  if (next) useClosuresStore.setState(next);
}
