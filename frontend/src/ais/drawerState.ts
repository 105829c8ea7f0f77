// The AIS drawer, page-wide: whether it is open (the workspace's panel flag), where it
// should scroll to and which vessel's track it should load. The live layer's popup and
// the navigation tab are its callers.
import { create } from 'zustand';

import { setPanels, usePanels } from '../workspace/panels';
import { clickTab } from '../workspace/tabs';

export type DrawerSection = 'connections' | 'history';

export interface TrackRequest {
  mmsi: number;
  name: string;
  isOwn: boolean;
  hours: number;
  nonce: number;
}

interface DrawerRequests {
  scrollTo: { section: DrawerSection; nonce: number } | null;
  trackRequest: TrackRequest | null;
}

export const useDrawerRequests = create<DrawerRequests>(() => ({ scrollTo: null, trackRequest: null }));

let nonce = 0;
function nextNonce(): number {
  nonce += 1;
  return nonce;
}

export function useDrawerOpen(): boolean {
  return usePanels((panels) => panels.aisDrawerOpen);
}

export function setDrawerOpen(open: boolean): void {
  if (open) setPanels(clickTab('ais'));
  else setPanels({ aisDrawerOpen: false });
}

export function openDrawerAt(section: DrawerSection): void {
  setDrawerOpen(true);
  useDrawerRequests.setState({ scrollTo: { section, nonce: nextNonce() } });
}

export function showTrack(vessel: { mmsi: number; name: string; isOwn: boolean }, hours = 24): void {
  setDrawerOpen(true);
  useDrawerRequests.setState({
    scrollTo: { section: 'history', nonce: nextNonce() },
    trackRequest: { ...vessel, hours, nonce: nextNonce() },
  });
}
