// The spot book and the own vessel's position as the page last read them. Only inside
// the application: in a plain browser the book stays empty.
import { create } from 'zustand';

import { failureText } from '../../http/accountApi';
import { showFailure } from '../failureNotice';
import { isInsideApp } from '../../native/bridge';
import { listSpots, ownPosition, type FishingSpot, type VesselPosition } from './spotApi';

export interface SpotBookState {
  spots: FishingSpot[];
  own: VesselPosition | null;
}

export const useSpotBook = create<SpotBookState>(() => ({ spots: [], own: null }));

// Answers of an older load never overwrite a newer one.
let spotsRun = 0;
let ownRun = 0;

export async function reloadSpots(): Promise<void> {
  if (!isInsideApp()) return;
  const run = ++spotsRun;
  try {
    const spots = await listSpots();
    if (run === spotsRun) useSpotBook.setState({ spots });
  } catch (error) {
    if (run === spotsRun) showFailure(error);
  }
}

// A failure keeps the last position known: the line says how old it is.
export async function reloadOwnPosition(): Promise<void> {
  if (!isInsideApp()) return;
  const run = ++ownRun;
  try {
    const own = await ownPosition();
    if (run === ownRun) useSpotBook.setState({ own });
  } catch (error) {
    console.warn('[assistant] own position not read:', failureText(error, ''));
  }
}
