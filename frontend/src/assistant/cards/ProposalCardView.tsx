// A map setup the assistant proposed: what it would show and why, what came of applying
// it, and the buttons to apply it, look at its place or set it aside. Title and reason
// come from the model and are drawn as plain text.
import {
  CalendarDays,
  CloudSun,
  Fish,
  Layers,
  MapPinned,
  ShieldAlert,
  Sparkles,
  SquareStack,
} from 'lucide-react';

import type { Language } from '../../i18n/locale';
import { Button } from '../../ui/Button';
import { notify } from '../../ui/notify';
import { Tooltip } from '../../ui/Tooltip';
import { useApplyRunning } from '../../workspace/presets/usePresetHead';
import { assistantText, type AssistantTextKey } from '../assistantTexts';
import {
  applyProposal,
  dismissProposal,
  proposalFailureText,
  restoreProposal,
} from '../proposals/proposalActions';
import { proposalTags, resultLines, type ProposalTag } from '../proposals/proposalPreview';
import { useProposalStates } from '../proposals/proposalStore';
import type { ProposalCard } from './cardTypes';
import { moveMapTo } from '../mapMoves';

const VIEW_ZOOM = 8;

function TagIcon({ kind }: { kind: ProposalTag['kind'] }) {
  if (kind === 'day') return <CalendarDays size={12} aria-hidden />;
  if (kind === 'preset') return <SquareStack size={12} aria-hidden />;
  if (kind === 'closures') return <ShieldAlert size={12} aria-hidden />;
  if (kind === 'species') return <Fish size={12} aria-hidden />;
  if (kind === 'weather') return <CloudSun size={12} aria-hidden />;
  return <Layers size={12} aria-hidden />;
}

export function ProposalCardView({ proposal, language }: { proposal: ProposalCard; language: Language }) {
  const state = useProposalStates((store) => store.states[proposal.id]);
  const otherApply = useApplyRunning();
  const text = (key: AssistantTextKey) => assistantText(key, language);
  const { center } = proposal;

  if (state?.state === 'dismissed')
    return (
      <p className="sv-ai-card sv-ai-proposal-dismissed" data-card="proposal" data-card-id={proposal.id}>
        <span>{`${text('proposalDismissed')}: ${proposal.title}`}</span>
        <button type="button" onClick={() => restoreProposal(proposal)} data-testid="proposal-restore">
          {text('proposalRestore')}
        </button>
      </p>
    );

  const applying = state?.state === 'applying';
  const result = state?.state === 'applied' ? state.result : null;
  const appliedSomething = (result?.applied.length ?? 0) > 0;
  const kicker = result ? (appliedSomething ? 'proposalApplied' : 'proposalNotApplied') : 'proposalKicker';
  const run = () =>
    void applyProposal(proposal).catch((error: unknown) =>
      notify.error((l) => proposalFailureText(error, l)),
    );

  return (
    <section
      className="sv-ai-card sv-ai-proposal"
      data-card="proposal"
      data-card-id={proposal.id}
      data-state={state?.state ?? 'new'}
    >
      <p className="sv-ai-proposal-kicker" data-testid="proposal-kicker">
        <Sparkles size={13} aria-hidden />
        {text(kicker)}
      </p>
      <h3 className="sv-ai-proposal-title">{proposal.title}</h3>
      <p className="sv-ai-proposal-reason">{proposal.reason}</p>
      <ul className="sv-ai-proposal-tags">
        {proposalTags(proposal, language).map((tag, index) => (
          <li key={index} data-kind={tag.kind}>
            <TagIcon kind={tag.kind} />
            {tag.text}
          </li>
        ))}
      </ul>
      {result && (
        <ul className="sv-ai-proposal-result" data-testid="proposal-result">
          {resultLines(proposal, result, language).map((line) => (
            <li key={line}>{line}</li>
          ))}
        </ul>
      )}
      <div className="sv-ai-proposal-actions">
        <Button
          variant="primary"
          size="sm"
          loading={applying}
          disabled={otherApply}
          onClick={run}
          data-testid="proposal-apply"
        >
          {text(applying ? 'proposalApplying' : result ? 'proposalApplyAgain' : 'proposalApply')}
        </Button>
        {center && (
          <Tooltip content={text('proposalViewTitle')} side="top">
            <Button
              variant="ghost"
              size="sm"
              onClick={() =>
                moveMapTo(
                  { lat: center.lat, lon: center.lon, zoom: center.zoom ?? VIEW_ZOOM, label: proposal.title },
                  'proposal',
                )
              }
              data-testid="proposal-view"
            >
              <MapPinned size={14} aria-hidden />
              {text('proposalView')}
            </Button>
          </Tooltip>
        )}
        {!appliedSomething && (
          <Button
            variant="ghost"
            size="sm"
            disabled={applying}
            onClick={() => dismissProposal(proposal)}
            data-testid="proposal-dismiss"
          >
            {text('proposalDismiss')}
          </Button>
        )}
      </div>
    </section>
  );
}
