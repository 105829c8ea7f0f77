// Where applying an assistant proposal plugs in. The map-setup module registers its
// applier here; until one is registered the card's Apply button stays disabled and says
// why, so the card never pretends to change the chart.
import { create } from 'zustand';

import type { ProposalCard } from './cardTypes';

export type ProposalApplier = (proposal: ProposalCard) => Promise<unknown>;

export const useProposalApplier = create<{ apply: ProposalApplier | null }>(() => ({ apply: null }));

export function setProposalApplier(apply: ProposalApplier | null): void {
  useProposalApplier.setState({ apply });
}
