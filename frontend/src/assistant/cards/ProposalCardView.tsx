// A map setup the assistant proposed: what it would show, why, and the buttons to look
// at its place or apply it. Nothing here changes the chart's layers by itself; Apply
// hands the proposal to the registered applier, and without one it stays disabled.
import { CalendarDays, Layers, MapPinned, Sparkles } from 'lucide-react';
import { useState } from 'react';

import { LOCALE_TAG_OF, type Language } from '../../i18n/locale';
import { Button } from '../../ui/Button';
import { notify } from '../../ui/notify';
import { Tooltip } from '../../ui/Tooltip';
import { assistantText } from '../assistantTexts';
import type { ProposalCard } from './cardTypes';
import type { FocusTarget } from './MapCardView';
import { useProposalApplier } from './proposalApply';
import { oceanLayerName, presetName, speciesName, weatherName } from './proposalNames';

const VIEW_ZOOM = 8;

function dayText(date: string, language: Language): string {
  const day = new Date(`${date}T00:00:00`);
  if (Number.isNaN(day.getTime())) return date;
  return day.toLocaleDateString(LOCALE_TAG_OF[language], {
    weekday: 'short',
    day: 'numeric',
    month: 'short',
  });
}

// The proposal's contents in the reader's words, in the order a map setup applies them.
export function proposalTags(
  proposal: ProposalCard,
  language: Language,
): Array<{ text: string; day?: boolean }> {
  const distinct = (ids: string[]) => [...new Set(ids.filter(Boolean))];
  return [
    ...(proposal.preset ? [{ text: presetName(proposal.preset, language) }] : []),
    ...distinct(proposal.oceanLayers).map((id) => ({ text: oceanLayerName(id, language) })),
    ...distinct(proposal.species).map((id) => ({ text: speciesName(id, language) })),
    ...distinct(proposal.weatherLayers).map((id) => ({
      text: weatherName(id, language) ?? assistantText('weatherLayer', language),
    })),
    ...(proposal.date ? [{ text: dayText(proposal.date, language), day: true }] : []),
  ];
}

export function ProposalCardView({
  proposal,
  language,
  onView,
}: {
  proposal: ProposalCard;
  language: Language;
  onView: (target: FocusTarget) => void;
}) {
  const apply = useProposalApplier((state) => state.apply);
  const [applying, setApplying] = useState(false);
  const text = (key: Parameters<typeof assistantText>[0]) => assistantText(key, language);
  const center = proposal.center;

  const run = () => {
    if (!apply || applying) return;
    setApplying(true);
    apply(proposal)
      .catch((error: unknown) => {
        const message = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
        notify.error(message ? `${text('actionFailed')}: ${message}` : text('actionFailed'));
      })
      .finally(() => setApplying(false));
  };

  const applyButton = (
    <Button
      variant="primary"
      size="sm"
      disabled={!apply || applying}
      onClick={run}
      data-testid="proposal-apply"
    >
      {text('proposalApply')}
    </Button>
  );

  return (
    <section className="sv-ai-card sv-ai-proposal" data-card="proposal" data-card-id={proposal.id}>
      <p className="sv-ai-proposal-kicker">
        <Sparkles size={13} aria-hidden />
        {text('proposalKicker')}
      </p>
      <h3 className="sv-ai-proposal-title">{proposal.title}</h3>
      <p className="sv-ai-proposal-reason">{proposal.reason}</p>
      <ul className="sv-ai-proposal-tags">
        {proposalTags(proposal, language).map((tag, index) => (
          <li key={index}>
            {tag.day ? <CalendarDays size={12} aria-hidden /> : <Layers size={12} aria-hidden />}
            {tag.text}
          </li>
        ))}
      </ul>
      <div className="sv-ai-proposal-actions">
        {apply ? (
          applyButton
        ) : (
          // A disabled button gets no pointer events: the tooltip sits on its wrapper.
          <Tooltip content={text('proposalApplyLater')} side="top">
            <span tabIndex={0} className="sv-ai-disabled-wrap" data-testid="proposal-apply-later">
              {applyButton}
            </span>
          </Tooltip>
        )}
        {center && (
          <Tooltip content={text('proposalViewTitle')} side="top">
            <Button
              variant="ghost"
              size="sm"
              onClick={() =>
                onView({
                  lat: center.lat,
                  lon: center.lon,
                  zoom: center.zoom ?? VIEW_ZOOM,
                  label: proposal.title,
                })
              }
              data-testid="proposal-view"
            >
              <MapPinned size={14} aria-hidden />
              {text('proposalView')}
            </Button>
          </Tooltip>
        )}
      </div>
    </section>
  );
}
