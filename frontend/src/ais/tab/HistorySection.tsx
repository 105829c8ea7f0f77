// The history section of the AIS tab: own MMSI, the range and its vessels, tracks on
// the map with a replay cursor, pasted NMEA, clearing the history and the database path.
import { useEffect, useId, useState } from 'react';

import { Button } from '../../ui/Button';
import { Checkbox } from '../../ui/Checkbox';
import { ConfirmPopover } from '../../ui/ConfirmPopover';
import { DateTimePicker } from '../../ui/DateTimePicker';
import { Input, TextArea } from '../../ui/Input';
import { notify } from '../../ui/notify';
import { Slider } from '../../ui/Slider';
import { aisText, formatCount, useAisText } from '../aisLanguage';
import { localDateTime, timeOf } from '../aisFormat';
import { useDrawerRequests } from '../drawerState';
import type { VesselSummary } from '../types';
import {
  clearHistory,
  ingestNmea,
  listVessels,
  loadRequestedTrack,
  loadSelected,
  readStats,
  setOwnMmsi,
} from './historyActions';
import { setHistory, trackSpan, useHistory } from './historyStore';
import { AisFold } from './AisFold';
import { NoteLine } from './NoteLine';

const PLAY_STEP_MS = 120_000;
const PLAY_TICK_MS = 200;
const STATS_REFRESH_MS = 10_000;

function vesselName(vessel: VesselSummary, text: ReturnType<typeof useAisText>): string {
  if (vessel.isOwn && vessel.mmsi === 0) return text('ownShipGps');
  const name = vessel.name?.trim() || `MMSI ${vessel.mmsi}`;
  return vessel.isOwn ? text('ownShipNamed', { name }) : name;
}

function ReplayControls() {
  const text = useAisText();
  const { tracks, cursor, playing } = useHistory();
  const span = trackSpan(tracks);

  useEffect(() => {
    if (!playing || !span) return;
    const timer = setInterval(() => {
      const current = useHistory.getState().cursor ?? span[0];
      const next = Math.min(span[1], current + PLAY_STEP_MS);
      setHistory({ cursor: next, playing: next < span[1] });
    }, PLAY_TICK_MS);
    return () => clearInterval(timer);
  }, [playing, span?.[0], span?.[1]]); // eslint-disable-line react-hooks/exhaustive-deps

  if (!span) return <p className="sv-ais-muted">{text('noTrackLoaded')}</p>;
  return (
    <div className="sv-ais-replay" data-testid="ais-replay">
      <div className="sv-ais-field">
        <span aria-hidden>
          {text('replayCursor')} · {cursor !== null ? localDateTime(cursor) : ''}
        </span>
        <Slider
          aria-label={text('replayCursor')}
          aria-valuetext={localDateTime(cursor ?? span[1])}
          min={span[0]}
          max={span[1]}
          step={1000}
          value={cursor ?? span[1]}
          onValueChange={(next) => setHistory({ cursor: next, playing: false })}
        />
      </div>
      <div className="sv-ais-row">
        {playing ? (
          <Button size="xs" onClick={() => setHistory({ playing: false })}>
            {text('pause')}
          </Button>
        ) : (
          <Button
            size="xs"
            data-action="play"
            onClick={() =>
              setHistory({ playing: true, cursor: (cursor ?? span[1]) >= span[1] ? span[0] : cursor })
            }
          >
            {text('play')}
          </Button>
        )}
        <Button size="xs" onClick={() => setHistory({ cursor: span[1], playing: false })}>
          {text('toEnd')}
        </Button>
        <Button
          size="xs"
          variant="ghost"
          onClick={() => setHistory({ tracks: [], cursor: null, playing: false })}
        >
          {text('hideTracks')}
        </Button>
      </div>
    </div>
  );
}

export function HistorySection({ open }: { open: boolean }) {
  const text = useAisText();
  const history = useHistory();
  const trackRequest = useDrawerRequests((state) => state.trackRequest);
  const [mmsiText, setMmsiText] = useState('');
  const [nmea, setNmea] = useState('');
  const id = useId();

  // Read again while the drawer is open: the links write the history in the background,
  // and a write failure there (a full disk) shows only through the status.
  useEffect(() => {
    if (!open) return;
    void readStats();
    const timer = setInterval(() => {
      if (!document.hidden) void readStats();
    }, STATS_REFRESH_MS);
    return () => clearInterval(timer);
  }, [open]);

  const ownMmsi = history.stats?.ownMmsi;
  useEffect(() => {
    if (ownMmsi) setMmsiText((current) => current || String(ownMmsi));
  }, [ownMmsi]);

  useEffect(() => {
    if (trackRequest) void loadRequestedTrack(trackRequest);
  }, [trackRequest]);

  const selected = new Set(history.selected);
  const toggle = (mmsi: number) =>
    setHistory({
      selected: selected.has(mmsi) ? history.selected.filter((m) => m !== mmsi) : [...history.selected, mmsi],
    });

  async function copyPath(path: string) {
    try {
      await navigator.clipboard.writeText(path);
      notify.success((language) => aisText('notePathCopied', undefined, language));
    } catch {
      notify.error((language) => aisText('errCopy', undefined, language));
    }
  }

  const busy = history.busy;
  return (
    <section className="sv-ais-section" data-section="history">
      <h3>{text('historyTitle')}</h3>
      <p className="sv-ais-hint">{text('historyHelp')}</p>
      <NoteLine note={history.note} testId="ais-history-note" />
      <form
        className="sv-ais-row"
        onSubmit={(e) => {
          e.preventDefault();
          void setOwnMmsi(mmsiText);
        }}
      >
        <label className="sv-ais-field is-grow">
          <span>{text('ownMmsi')}</span>
          <Input
            size="sm"
            className="sv-ais-control"
            value={mmsiText}
            inputMode="numeric"
            placeholder={text('ownMmsiPlaceholder')}
            onChange={(e) => setMmsiText(e.target.value)}
            data-field="ownMmsi"
          />
        </label>
        <Button type="submit" size="sm" disabled={busy}>
          {text('assign')}
        </Button>
      </form>
      <div className="sv-ais-row">
        <div className="sv-ais-field is-grow">
          <span id={`${id}-from`}>{text('rangeFromLabel')}</span>
          <DateTimePicker
            className="sv-ais-control"
            aria-labelledby={`${id}-from`}
            value={history.from}
            onChange={(from) => setHistory({ from })}
            data-field="from"
          />
        </div>
        <div className="sv-ais-field is-grow">
          <span id={`${id}-to`}>{text('rangeToLabel')}</span>
          <DateTimePicker
            className="sv-ais-control"
            aria-labelledby={`${id}-to`}
            value={history.to}
            onChange={(to) => setHistory({ to })}
            data-field="to"
          />
        </div>
      </div>
      <div className="sv-ais-row">
        <Button size="sm" disabled={busy} onClick={() => void listVessels()} data-action="list">
          {text('listVessels')}
        </Button>
        <Button
          size="sm"
          variant="primary"
          disabled={busy || history.selected.length === 0}
          onClick={() => void loadSelected()}
          data-action="load"
        >
          {text('loadToMap')}
        </Button>
      </div>
      {history.vessels.length > 0 ? (
        <ul className="sv-ais-vessels" data-testid="ais-vessels">
          {history.vessels.map((vessel) => {
            const first = timeOf(vessel.firstAt);
            const last = timeOf(vessel.lastAt);
            return (
              <li key={vessel.mmsi} data-mmsi={vessel.mmsi}>
                <Checkbox checked={selected.has(vessel.mmsi)} onCheckedChange={() => toggle(vessel.mmsi)}>
                  <span className="sv-ais-vessel-name">{vesselName(vessel, text)}</span>
                </Checkbox>
                <span className="sv-ais-muted">
                  {vessel.mmsi === 0 ? 'GPS' : vessel.mmsi} ·{' '}
                  {text('points', { n: formatCount(vessel.sampleCount) })}
                  {first !== null && last !== null && ` · ${localDateTime(first)} – ${localDateTime(last)}`}
                </span>
              </li>
            );
          })}
        </ul>
      ) : (
        <p className="sv-ais-muted">{text('listHint')}</p>
      )}
      <ReplayControls />
      <AisFold title={text('pasteNmea')}>
        <TextArea
          className="sv-ais-textarea"
          rows={4}
          value={nmea}
          placeholder={text('pasteNmeaPlaceholder')}
          onChange={(e) => setNmea(e.target.value)}
        />
        <Button size="sm" disabled={busy || !nmea.trim()} onClick={() => void ingestNmea(nmea)}>
          {text('ingest')}
        </Button>
      </AisFold>
      <div className="sv-ais-row">
        <ConfirmPopover
          title={text('clearConfirm')}
          confirmText={text('delete')}
          cancelText={text('cancel')}
          danger
          align="start"
          onConfirm={() => void clearHistory()}
        >
          <Button size="sm" variant="danger" disabled={busy}>
            {text('clearHistory')}
          </Button>
        </ConfirmPopover>
      </div>
      {history.stats && (
        <div className="sv-ais-path">
          <span className="sv-ais-mono" data-testid="ais-db-path">
            {history.stats.dbPath}
          </span>
          <Button size="xs" variant="ghost" onClick={() => void copyPath(history.stats!.dbPath)}>
            {text('copyPath')}
          </Button>
        </div>
      )}
    </section>
  );
}
