// The tray of suggestion cards in a corner of the map: the newest card in full, the next
// one in a single line, or one pill while minimised.
import { AlertTriangle, Fish, Layers, Lightbulb, Minus, Sparkles, Waves, X } from 'lucide-react';
import { useEffect, useState } from 'react';

import { useLanguage } from '../../i18n/LocaleProvider';
import { useApplyRunning } from '../presets/usePresetHead';
import { presetText } from '../presets/presetTexts';
import { useWorkspaceUi } from '../workspaceUi';
import {
  cardIcon,
  dismissSuggestion,
  runSuggestionAction,
  setSuggestionsMinimised,
  useSuggestions,
  type SuggestionCard,
} from './suggestionStore';
import './suggestions.css';

const ICONS = {
  sparkles: Sparkles,
  lightbulb: Lightbulb,
  waves: Waves,
  fish: Fish,
  alert: AlertTriangle,
  layers: Layers,
};

function CardIcon({ card }: { card: SuggestionCard }) {
  const Icon = ICONS[cardIcon(card)];
  return <Icon size={14} aria-hidden className="wsf-card-icon" />;
}

function Actions({ card, only, busy }: { card: SuggestionCard; only?: boolean; busy: boolean }) {
  const actions = only
    ? [card.actions.find((a) => a.primary) ?? card.actions[0]].filter(Boolean)
    : card.actions;
  return (
    <div className="wsf-card-actions">
      {actions.map((action) => (
        <button
          key={action.label}
          type="button"
          disabled={busy}
          className={
            action.primary
              ? card.source === 'ai'
                ? 'wsf-action is-ai'
                : 'wsf-action is-primary'
              : 'wsf-action'
          }
          onClick={() => void runSuggestionAction(card, action)}
        >
          {action.label}
        </button>
      ))}
    </div>
  );
}

// Narrower than this, a card would cover the layer rail or be too cramped to read.
export const CARD_MIN_PX = 240;

// Whether the tray (as wide as the room between the rail and the right-hand controls
// allows) is too narrow for a card.
function useNarrow(tray: HTMLElement | null): boolean {
  const [narrow, setNarrow] = useState(false);
  useEffect(() => {
    if (!tray || typeof ResizeObserver === 'undefined') return;
    // A tray not laid out (no offset parent) has no known room.
    const check = () =>
      setNarrow(tray.offsetParent !== null && tray.getBoundingClientRect().width < CARD_MIN_PX);
    check();
    const observer = new ResizeObserver(check);
    observer.observe(tray);
    return () => observer.disconnect();
  }, [tray]);
  return narrow;
}

export function SuggestionTray() {
  const language = useLanguage();
  const tray = useWorkspaceUi((s) => s.tray);
  const { list, minimised } = useSuggestions();
  const busy = useApplyRunning();
  const [element, setElement] = useState<HTMLDivElement | null>(null);
  const narrow = useNarrow(element);
  // A card the user opened from the pill while the room was short.
  const [openedAnyway, setOpenedAnyway] = useState(false);
  useEffect(() => {
    if (!narrow) setOpenedAnyway(false);
  }, [narrow]);
  const text = (key: Parameters<typeof presetText>[0], n?: number) =>
    presetText(key, language, n === undefined ? {} : { n });
  if (!tray || list.length === 0) return null;

  if (minimised || (narrow && !openedAnyway)) {
    const count = text('suggestionCount', list.length);
    const fromAi = list.some((c) => c.source === 'ai');
    return (
      <div className="wsf-tray" ref={setElement}>
        <button
          type="button"
          className={fromAi ? 'wsf-pill is-ai' : 'wsf-pill'}
          aria-label={`${text('showSuggestions')}: ${count}`}
          onClick={() => {
            setSuggestionsMinimised(false);
            if (narrow) setOpenedAnyway(true);
          }}
        >
          {fromAi ? <Sparkles size={14} aria-hidden /> : <Lightbulb size={14} aria-hidden />}
          {count}
        </button>
      </div>
    );
  }

  const [first, second] = list;
  return (
    <div className="wsf-tray" ref={setElement}>
      <section className={`wsf-card ${first.source === 'ai' ? 'is-ai' : 'is-rule'}`} aria-label={first.title}>
        <div className="wsf-card-head">
          <CardIcon card={first} />
          <span className="wsf-card-source">{text(first.source === 'ai' ? 'fromAi' : 'tip')}</span>
          <button
            type="button"
            className="wsf-icon"
            aria-label={text('minimise')}
            title={text('minimise')}
            onClick={() => {
              setOpenedAnyway(false);
              setSuggestionsMinimised(true);
            }}
          >
            <Minus size={14} aria-hidden />
          </button>
          <button
            type="button"
            className="wsf-icon"
            aria-label={text('dismiss')}
            title={text('dismiss')}
            onClick={() => dismissSuggestion(first.id)}
          >
            <X size={14} aria-hidden />
          </button>
        </div>
        <h3 className="wsf-card-title">{first.title}</h3>
        {first.body && <p className="wsf-card-body">{first.body}</p>}
        <Actions card={first} busy={busy} />
      </section>
      {second && (
        <section
          className={`wsf-card is-compact ${second.source === 'ai' ? 'is-ai' : 'is-rule'}`}
          aria-label={second.title}
        >
          <CardIcon card={second} />
          <span className="wsf-card-line">
            <strong>{second.title}</strong>
            {second.body && ` · ${second.body}`}
          </span>
          <Actions card={second} only busy={busy} />
          <button
            type="button"
            className="wsf-icon"
            aria-label={text('dismiss')}
            title={text('dismiss')}
            onClick={() => dismissSuggestion(second.id)}
          >
            <X size={14} aria-hidden />
          </button>
        </section>
      )}
    </div>
  );
}
