// A proposal that arrives while the assistant is out of sight must not go unnoticed: the
// launcher counts it and the map's tray offers it.
import { isAssistantOnScreen } from '../../workspace/assistantToggle';
import { readCard } from '../cards/cardTypes';
import { usePanelUi } from '../panelUi';
import { postProposalCard } from './proposalActions';

export function noteProposalArrival(artifact: Record<string, unknown>): void {
  if (isAssistantOnScreen()) return;
  const card = readCard(artifact);
  if (card?.type !== 'proposal') return;
  usePanelUi.setState((ui) => ({ unseen: ui.unseen + 1 }));
  postProposalCard(card);
}
