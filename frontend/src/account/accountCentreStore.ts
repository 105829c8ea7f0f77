// Whether the account centre is open, and at which section: one state for the page.
import { create } from 'zustand';

import type { AccountSession } from './devices';

export type AccountSection = 'profile' | 'devices';

interface AccountCentreState {
  open: boolean;
  section: AccountSection;
  // The full name saved in this run: the session's user keeps the name it signed in with.
  savedName: string | null;
  // The devices last loaded in this sign-in; a load that fails leaves them in sight.
  devices: AccountSession[] | null;
}

export const useAccountCentre = create<AccountCentreState>(() => ({
  open: false,
  section: 'profile',
  savedName: null,
  devices: null,
}));

export function openAccountCentre(section: AccountSection): void {
  useAccountCentre.setState({ open: true, section });
}

export function closeAccountCentre(): void {
  useAccountCentre.setState({ open: false });
}

// When the account goes (sign-out), so does what was saved for it.
export function forgetAccountCentre(): void {
  useAccountCentre.setState({ open: false, section: 'profile', savedName: null, devices: null });
}
