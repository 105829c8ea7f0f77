// One link of the connections section: tone, label, state, counts, error and countdown,
// with its actions.
import { Power } from 'lucide-react';

import { Button } from '../../ui/Button';
import { cn } from '../../ui/cn';
import { ConfirmPopover } from '../../ui/ConfirmPopover';
import { DeleteIcon, ReloadIcon } from '../../ui/icons';
import { formatCount, useAisText } from '../aisLanguage';
import { relativeTime, timeOf } from '../aisFormat';
import { aisErrorText } from '../errorText';
import type { LinkStatus, ManualSource } from '../types';
import { linkStateKey, linkTone, sourceLabel } from './linkRules';

export interface LinkRowProps {
  link: LinkStatus;
  source: ManualSource | null;
  now: number;
  appliedAt: number | null;
  busy: boolean;
  onRestart: () => void;
  onToggle: () => void;
  // Asked first, beside the button.
  onRemove: () => void;
}

// Seconds left of a retry wait reported `retryInSec` seconds ahead at `appliedAt`.
export function countdown(retryInSec: number, appliedAt: number | null, now: number): number {
  const elapsed = appliedAt === null ? 0 : (now - appliedAt) / 1000;
  return Math.max(0, Math.ceil(retryInSec - elapsed));
}

export function LinkRow({ link, source, now, appliedAt, busy, onRestart, onToggle, onRemove }: LinkRowProps) {
  const text = useAisText();
  const tone = linkTone(link, now);
  const stateKey = linkStateKey(link, now);
  const stateText = typeof stateKey === 'string' ? text(stateKey) : stateKey.raw;
  const waiting =
    (link.state === 'retrying' || link.state === 'error') && link.retryInSec !== null
      ? countdown(link.retryInSec, appliedAt, now)
      : null;
  const seen = timeOf(link.lastMessageAt);
  return (
    <li className={cn('sv-ais-link', `is-${tone}`)} data-link-id={link.id} data-tone={tone}>
      <div className="sv-ais-link-head">
        <span className={cn('sv-ais-dot', `is-${tone}`)} aria-hidden />
        <span className="sv-ais-link-label">{link.label}</span>
        {tone !== 'off' && (
          <span className="sv-ais-link-rate">{text('rate', { n: formatCount(link.ratePerMin) })}</span>
        )}
      </div>
      <div className="sv-ais-link-meta">
        <span data-testid="link-state">{stateText}</span>
        <span>{link.origin === 'manual' ? text('manual') : text('autoLower')}</span>
        <span className="sv-ais-mono">{link.endpoint}</span>
      </div>
      {tone !== 'off' && (
        <div className="sv-ais-link-meta">
          <span>{seen === null ? text('noDataYet') : relativeTime(seen, now)}</span>
          <span data-testid="link-ais">AIS {formatCount(link.aisMessages)}</span>
          <span data-testid="link-gps">GPS {formatCount(link.gpsFixes)}</span>
          {link.badChecksum > 0 && <span>{text('badSentences', { n: formatCount(link.badChecksum) })}</span>}
        </div>
      )}
      {link.lastError && tone !== 'ok' && <p className="sv-ais-link-error">{aisErrorText(link.lastError)}</p>}
      {waiting !== null && (
        <p className="sv-ais-link-retry">
          {waiting > 0 ? text('retryIn', { n: waiting }) : text('retrying')}
        </p>
      )}
      <div className="sv-ais-link-actions">
        <Button size="xs" variant="ghost" disabled={busy || !link.enabled} onClick={onRestart}>
          <ReloadIcon className="tw-text-[12px]" /> {text('restart')}
        </Button>
        {source && (
          <>
            <Button size="xs" variant="ghost" disabled={busy} onClick={onToggle} data-action="toggle">
              <Power size={12} aria-hidden /> {source.enabled ? text('disableSource') : text('enableSource')}
            </Button>
            <ConfirmPopover
              title={text('removeSourceConfirm', { label: sourceLabel(source) })}
              confirmText={text('delete')}
              cancelText={text('cancel')}
              danger
              onConfirm={onRemove}
            >
              <Button size="xs" variant="ghost" disabled={busy} data-action="remove">
                <DeleteIcon className="tw-text-[12px]" /> {text('removeSource')}
              </Button>
            </ConfirmPopover>
          </>
        )}
      </div>
    </li>
  );
}
