// The connections section of the AIS tab: the links status, the automatic connection,
// scanning, the detected ports, adding a source and the advanced switches.
import { useEffect, useState } from 'react';

import { Button } from '../../ui/Button';
import { cn } from '../../ui/cn';
import { Switch } from '../../ui/Switch';
import { formatCount, useAisText } from '../aisLanguage';
import { relativeTime, timeOf } from '../aisFormat';
import { aisErrorText } from '../errorText';
import { aisStatusStore, useAisStatus } from '../statusStore';
import type { LinksConfig, LinkStatus, ManualSource } from '../types';
import { AddSourceForm } from './AddSourceForm';
import { AdvancedSettings } from './AdvancedSettings';
import { AisFold } from './AisFold';
import { useNote, useNow } from './hooks';
import { LinkRow } from './LinkRow';
import { linksSummary, manualSourceOf, sourceLabel } from './linkRules';
import { NoteLine } from './NoteLine';
import { PortList } from './PortList';

const NOTE_MS = 8000;

export function ConnectionsSection({ open }: { open: boolean }) {
  const text = useAisText();
  const { status, config, error, unavailable, updatedAt } = useAisStatus();
  const now = useNow(open);
  const [note, setNote] = useNote(NOTE_MS);
  const [busy, setBusy] = useState(false);
  const [scanningHere, setScanningHere] = useState(false);
  const [prefill, setPrefill] = useState<{ path: string } | null>(null);
  const [addOpen, setAddOpen] = useState(false);

  useEffect(() => {
    if (open && !unavailable) void aisStatusStore.loadConfig();
  }, [open, unavailable]);

  if (unavailable) {
    return (
      <section className="sv-ais-section" data-section="connections">
        <p className="sv-ais-muted">{text('unavailableBefore')}</p>
      </section>
    );
  }

  async function act(run: () => Promise<string | null>) {
    setBusy(true);
    setNote(null);
    try {
      const done = await run();
      if (done) setNote({ tone: 'ok', text: done });
    } catch (failure) {
      setNote({ tone: 'error', text: aisErrorText(failure) });
    } finally {
      setBusy(false);
    }
  }

  const save = (next: LinksConfig, done: string) =>
    act(async () => {
      await aisStatusStore.saveConfig(next);
      return done;
    });

  const autoConnect = config?.autoConnect ?? status?.autoConnect ?? true;
  const scanning = scanningHere || !!status?.scanning;

  function restart(link: LinkStatus) {
    void act(async () => {
      await aisStatusStore.restart(link.id);
      return text('noteRestarted', { label: link.label });
    });
  }

  function toggle(source: ManualSource) {
    if (!config) return;
    const sources = config.sources.map((s) => (s === source ? { ...s, enabled: !s.enabled } : s));
    const label = sourceLabel(source);
    void save({ ...config, sources }, text(source.enabled ? 'noteDisabled' : 'noteEnabled', { label }));
  }

  function remove(source: ManualSource) {
    if (!config) return;
    const label = sourceLabel(source);
    const sources = config.sources.filter((s) => s !== source);
    void save({ ...config, sources }, text('noteRemoved', { label }));
  }

  async function scan() {
    const before = new Set((status?.links ?? []).map((link) => link.id));
    setScanningHere(true);
    setNote(null);
    try {
      const after = await aisStatusStore.scan();
      const found = useAisStatus
        .getState()
        .status?.links.filter((link) => !before.has(link.id))
        .map((link) => link.label);
      if (found?.length) setNote({ tone: 'ok', text: text('noteFound', { list: found.join(', ') }) });
      else if (after) setNote({ tone: 'info', text: text('noteNoNewDevice') });
    } catch (failure) {
      setNote({ tone: 'error', text: aisErrorText(failure) });
    } finally {
      setScanningHere(false);
    }
  }

  function saveAdvanced(next: LinksConfig, rejected: string[]) {
    void save(
      next,
      rejected.length ? text('noteSavedRejected', { list: rejected.join(', ') }) : text('noteSaved'),
    );
  }

  const summary = status ? linksSummary(status, now) : null;
  const lastScan = timeOf(status?.lastScanAt);
  return (
    <section className="sv-ais-section" data-section="connections">
      <div className="sv-ais-section-head">
        <h3>{text('connectionsTitle')}</h3>
        <label className="sv-ais-switch-row is-inline">
          <span>{text('autoConnect')}</span>
          <Switch
            checked={autoConnect}
            disabled={!config || busy}
            aria-label={text('autoConnect')}
            onCheckedChange={(checked) =>
              config &&
              void save({ ...config, autoConnect: checked }, text(checked ? 'noteAutoOn' : 'noteAutoOff'))
            }
          />
        </label>
      </div>
      <p className="sv-ais-hint">{text('connectionsHelp')}</p>
      {summary && status && (
        <p className="sv-ais-summary" data-testid="ais-summary" data-tone={summary.tone}>
          <span className={cn('sv-ais-dot', `is-${summary.tone}`)} aria-hidden />
          {text('summaryLine', {
            active: formatCount(summary.active),
            total: formatCount(summary.total),
            rate: text('rate', { n: formatCount(status.sentencesPerMin) }),
            targets: formatCount(summary.targets),
          })}
        </p>
      )}
      {error && <p className="sv-ais-note is-error">{text('statusReadError', { error })}</p>}
      <NoteLine note={note} testId="ais-connections-note" />
      {!status ? (
        <p className="sv-ais-muted">{text('readingStatus')}</p>
      ) : status.links.length === 0 ? (
        <p className="sv-ais-muted">{autoConnect ? text('emptyAuto') : text('emptyManual')}</p>
      ) : (
        <ul className="sv-ais-links" data-testid="ais-links">
          {status.links.map((link) => {
            const source = manualSourceOf(link, config);
            return (
              <LinkRow
                key={link.id}
                link={link}
                source={source}
                now={now}
                appliedAt={updatedAt}
                busy={busy}
                onRestart={() => restart(link)}
                onToggle={() => source && toggle(source)}
                onRemove={() => source && remove(source)}
              />
            );
          })}
        </ul>
      )}
      <div className="sv-ais-scan">
        <Button
          size="sm"
          onClick={() => void scan()}
          disabled={(!status && !error) || scanning}
          data-action="scan"
        >
          {scanning ? text('scanning') : text('scan')}
        </Button>
        <span className="sv-ais-muted">
          {scanning
            ? text('scanningHint')
            : lastScan !== null
              ? text('lastScan', { ago: relativeTime(lastScan, now) })
              : text('neverScanned')}
        </span>
      </div>
      <h4>{text('detectedPorts')}</h4>
      <PortList
        ports={status?.serialPorts ?? []}
        onAdd={(path) => {
          setPrefill({ path });
          setAddOpen(true);
        }}
      />
      <AisFold title={text('addManual')} open={addOpen} onOpenChange={setAddOpen} keepMounted>
        <AddSourceForm
          ports={status?.serialPorts ?? []}
          prefill={prefill}
          disabled={busy}
          onAdded={(label) => setNote({ tone: 'ok', text: text('noteAdded', { label }) })}
        />
      </AisFold>
      <AisFold title={text('advanced')} keepMounted>
        {config ? (
          <AdvancedSettings config={config} disabled={busy} save={saveAdvanced} />
        ) : (
          <p className="sv-ais-muted">{text('readingConfig')}</p>
        )}
      </AisFold>
    </section>
  );
}
