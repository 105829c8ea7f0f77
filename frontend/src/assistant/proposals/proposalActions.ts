// Applying, dismissing and restoring the assistant's proposals, and the card a proposal
// gets in the map's suggestion tray when it arrives while the assistant is out of sight.
import { currentUiTag, languageOf, subscribeUiTag, type Language, type UiTag } from '../../i18n/locale';
import { notify } from '../../ui/notify';
import { openAssistantPanel } from '../../workspace/assistantToggle';
import type { ProposalRequest } from '../../workspace/presets/applyPresets';
import type { MapSetupResult } from '../../workspace/setup/mapSetupTypes';
import { distinctTexts } from '../../workspace/setup/planMapSetup';
import {
  dismissSuggestion,
  pushSuggestion,
  useSuggestions,
  type SuggestionCard,
} from '../../workspace/suggestions/suggestionStore';
import { assistantText } from '../assistantTexts';
import type { ProposalCard } from '../cards/cardTypes';
import { proposalState, setProposalState } from './proposalStore';

export const trayCardId = (proposal: Pick<ProposalCard, 'id'>) => `ai-${proposal.id}`;

export function proposalRequest(proposal: ProposalCard): ProposalRequest {
  const { center } = proposal;
  const view =
    center && Number.isFinite(center.lat) && Number.isFinite(center.lon)
      ? {
          lat: center.lat,
          lon: center.lon,
          ...(typeof center.zoom === 'number' && Number.isFinite(center.zoom) ? { zoom: center.zoom } : {}),
        }
      : null;
  return {
    preset: proposal.preset ? proposal.preset : null,
    oceanLayers: distinctTexts(proposal.oceanLayers),
    species: distinctTexts(proposal.species),
    weather: distinctTexts(proposal.weatherLayers),
    date: proposal.date,
    view,
  };
}

// Applies the proposal through the map setups, which load only when first needed. A
// second apply of the same proposal while one runs does nothing and gives null.
export async function applyProposal(proposal: ProposalCard): Promise<MapSetupResult | null> {
  const previous = proposalState(proposal.id);
  if (previous?.state === 'applying') return null;
  setProposalState(proposal.id, { state: 'applying' });
  try {
    const { applyProposalRequest } = await import('../../workspace/presets/applyPresets');
    const result = await applyProposalRequest(proposalRequest(proposal));
    setProposalState(proposal.id, { state: 'applied', at: Date.now(), result });
    dismissSuggestion(trayCardId(proposal));
    return result;
  } catch (error) {
    setProposalState(proposal.id, previous);
    throw error;
  }
}

export function dismissProposal(proposal: Pick<ProposalCard, 'id'>): void {
  setProposalState(proposal.id, { state: 'dismissed', at: Date.now() });
  dismissSuggestion(trayCardId(proposal));
}

export function restoreProposal(proposal: Pick<ProposalCard, 'id'>): void {
  setProposalState(proposal.id, undefined);
}

// The failure as the fisher reads it: "proposalFailed", then the reason when there is one.
export function proposalFailureText(error: unknown, language = languageOf(currentUiTag())): string {
  const message = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
  const failed = assistantText('proposalFailed', language);
  return message ? `${failed}: ${message}` : failed;
}

function trayCard(proposal: ProposalCard, language: Language): SuggestionCard {
  return {
    id: trayCardId(proposal),
    source: 'ai',
    icon: 'sparkles',
    title: proposal.title,
    body: proposal.reason,
    actions: [
      {
        label: assistantText('proposalApply', language),
        primary: true,
        run: async () => {
          try {
            const result = await applyProposal(proposal);
            if (!result) return;
            const { noticeSkipped } = await import('../../workspace/setup/workspaceSetups');
            noticeSkipped(result);
          } catch (error) {
            notify.error((language) => proposalFailureText(error, language));
          }
        },
      },
      { label: assistantText('proposalAskMore', language), run: openAssistantPanel },
    ],
  };
}

// The proposals with a card in the tray, so that its buttons follow the UI language.
const posted = new Map<string, ProposalCard>();
let relabelling: (() => void) | null = null;

function relabel(tag: UiTag): void {
  const language = languageOf(tag);
  const { list } = useSuggestions.getState();
  for (const id of posted.keys()) if (!list.some((card) => card.id === id)) posted.delete(id);
  useSuggestions.setState({
    list: list.map((card) => {
      const proposal = posted.get(card.id);
      return proposal ? trayCard(proposal, language) : card;
    }),
  });
}

export function postProposalCard(proposal: ProposalCard): void {
  posted.set(trayCardId(proposal), proposal);
  relabelling ??= subscribeUiTag(relabel);
  pushSuggestion(trayCard(proposal, languageOf(currentUiTag())));
}
