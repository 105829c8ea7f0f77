// The closures toggle and the last answer, for the page's lifetime; nothing is stored.
import { create } from 'zustand';

import type { SeaRegion } from '../fish/species';

// A closure list and the day it was asked for.
export interface ClosuresAnswer {
  date: string;
  data: GeoJSON.FeatureCollection;
}

export interface ClosuresState {
  on: boolean;
  // Set by the first click: from then on the toggle never switches itself.
  userChose: boolean;
  // The last list received: the one drawn, until a newer one arrives.
  answer: ClosuresAnswer | null;
}

export const useClosuresStore = create<ClosuresState>(() => ({ on: false, userChose: false, answer: null }));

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
