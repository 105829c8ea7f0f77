// The panel's own layout and what the chart has handed to it: the tab, the wide flag
// (kept in local storage), the conversation list, the picked point and the attached zone.
import { create } from 'zustand';

import { browserKeyStore } from './keyStore';

export const WIDE_KEY = 'sv-assistant-wide';

export interface AttachedZone {
  id?: string;
  name?: string;
  ring: [number, number][];
  drawn?: boolean;
}

export interface PanelUi {
  tab: 'chat' | 'spots';
  wide: boolean;
  historyOpen: boolean;
  // Proposals that arrived while the panel was out of sight.
  unseen: number;
  picked: [number, number] | null;
  zone: AttachedZone | null;
  // Grows when the composer must take the focus.
  focusRequest: number;
  // Set when the spots tab must open its form at the picked point.
  savePointPending: boolean;
}

export const usePanelUi = create<PanelUi>(() => ({
  tab: 'chat',
  wide: browserKeyStore.get(WIDE_KEY) === '1',
  historyOpen: false,
  unseen: 0,
  picked: null,
  zone: null,
  focusRequest: 0,
  savePointPending: false,
}));

export function setWide(wide: boolean): void {
  usePanelUi.setState({ wide });
  browserKeyStore.set(WIDE_KEY, wide ? '1' : '0');
}

export function requestComposerFocus(): void {
  usePanelUi.setState((ui) => ({ focusRequest: ui.focusRequest + 1 }));
}

// The composer's "save the point" button: the spot form opens in the spots tab.
export function requestSavePoint(): void {
  usePanelUi.setState({ tab: 'spots', historyOpen: false, savePointPending: true });
}
