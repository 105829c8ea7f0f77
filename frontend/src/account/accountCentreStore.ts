// Whether the account centre is open, and at which section: one state for the page.
import { create } from 'zustand';

export type AccountSection = 'profile' | 'devices';

interface AccountCentreState {
  open: boolean;
  section: AccountSection;
}

export const useAccountCentre = create<AccountCentreState>(() => ({ open: false, section: 'profile' }));

export function openAccountCentre(section: AccountSection): void {
  useAccountCentre.setState({ open: true, section });
}

export function closeAccountCentre(): void {
  useAccountCentre.setState({ open: false });
}
