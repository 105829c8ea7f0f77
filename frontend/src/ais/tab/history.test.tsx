import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { setAisLanguage } from '../aisLanguage';
import { deferred, installFakeBridge, type Handler } from '../../native/testing/fakeBridge';
import type { AisStatus, VesselSummary, VesselTrack } from '../types';
import { DISK_FULL } from '../../native/nativeTexts';
import { HistorySection } from './HistorySection';
import { StoredLine } from './StoredLine';
import { initialHistory, setHistory, useHistory } from './historyStore';

const STATS: AisStatus = {
  dbPath: '/home/fisher/.local/share/qx.solvane.pelora/ais.sqlite3',
  ownMmsi: null,
  vesselCount: 2,
  sampleCount: 40,
  oldestSampleAt: null,
  newestSampleAt: null,
  sentencesOk: 0,
  sentencesIgnored: 0,
  lastError: null,
  udpPort: null,
};

const VESSEL: VesselSummary = {
  mmsi: 574001234,
  name: 'HẢI ÂU 07',
  isOwn: false,
  shipClass: 'class_a',
  sampleCount: 20,
  firstAt: '2026-03-01T00:00:00.000Z',
  lastAt: '2026-03-01T01:00:00.000Z',
  lat: 10.5,
  lon: 107,
  cog: null,
  sog: null,
};

const TRACK: VesselTrack = {
  mmsi: VESSEL.mmsi,
  name: VESSEL.name,
  isOwn: false,
  samples: [{ sampledAt: '2026-03-01T00:00:00.000Z', lat: 10.5, lon: 107, cog: null, sog: null }],
};

let bridge: ReturnType<typeof installFakeBridge> | null = null;
afterEach(() => {
  cleanup();
  bridge?.remove();
  bridge = null;
  useHistory.setState(initialHistory());
  setAisLanguage('vi');
});

// The section in English over a bridge that answers `handlers` and the statistics; every
// call's command and arguments, in order.
function renderHistory(handlers: Record<string, Handler>, stats: AisStatus = STATS) {
  setAisLanguage('en');
  const calls: [string, Record<string, unknown>][] = [];
  const answer =
    (name: string, handler: Handler): Handler =>
    (args) => {
      calls.push([name, args]);
      return handler(args);
    };
  bridge = installFakeBridge(
    Object.fromEntries(
      Object.entries({ ais_status: () => stats, ...handlers }).map(([name, h]) => [name, answer(name, h)]),
    ),
  );
  render(
    <>
      <StoredLine />
      <HistorySection open />
    </>,
  );
  const sent = (name: string) => calls.filter(([command]) => command === name).map(([, args]) => args);
  return { sent };
}

const note = () => screen.getByTestId('ais-history-note');

describe('own MMSI', () => {
  it('sends only a whole number from 1 to 999999999, and an empty field as none', async () => {
    const { sent } = renderHistory({ set_own_mmsi: () => null });
    const field = document.querySelector('[data-field="ownMmsi"]') as HTMLInputElement;
    const assign = (text: string) => {
      fireEvent.change(field, { target: { value: text } });
      fireEvent.click(screen.getByRole('button', { name: 'Set' }));
    };
    for (const typed of ['57400123a', '0', '1000000000', '-5', '5.5']) {
      assign(typed);
      await waitFor(() => expect(note().textContent).toBe('Invalid MMSI'));
      expect(note().getAttribute('role')).toBe('alert');
    }
    expect(sent('set_own_mmsi')).toEqual([]);

    assign(' 574001234 ');
    await waitFor(() => expect(note().textContent).toBe('Own ship MMSI set to 574001234'));
    assign('  ');
    await waitFor(() => expect(note().textContent).toBe('Own ship MMSI cleared'));
    expect(sent('set_own_mmsi')).toEqual([{ mmsi: 574001234 }, { mmsi: null }]);
  });

  it('fills an empty field with the stored MMSI, never over what the user typed', async () => {
    renderHistory({}, { ...STATS, ownMmsi: 574009999 });
    const field = document.querySelector('[data-field="ownMmsi"]') as HTMLInputElement;
    await waitFor(() => expect(field.value).toBe('574009999'));
    fireEvent.change(field, { target: { value: '5740' } });
    act(() => setHistory({ stats: { ...STATS, ownMmsi: 574008888 } }));
    expect(field.value).toBe('5740');
  });
});

describe('pasted NMEA', () => {
  it('imports the text as pasted and says what was accepted; a refusal in the reader’s words', async () => {
    const text = '!AIVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0*24\n\ngarbage\n';
    const refusal = deferred<never>();
    let answer: () => unknown = () => ({ lines: 2, decoded: 1, ignored: 1, samplesStored: 1 });
    const { sent } = renderHistory({ ingest_nmea: () => answer() });
    fireEvent.click(screen.getByRole('button', { name: 'Paste NMEA' }));
    const area = document.querySelector('textarea') as HTMLTextAreaElement;
    const importButton = screen.getByRole('button', { name: 'Import' });

    fireEvent.change(area, { target: { value: ' \n\t' } });
    expect(importButton.hasAttribute('disabled')).toBe(true);
    fireEvent.change(area, { target: { value: text } });
    fireEvent.click(importButton);
    await waitFor(() => expect(note().textContent).toBe('Accepted 1 sentence, skipped 1'));
    expect(sent('ingest_nmea')).toEqual([{ text }]);

    answer = () => refusal.promise;
    fireEvent.click(importButton);
    await waitFor(() => expect(importButton.hasAttribute('disabled')).toBe(true));
    await act(async () => refusal.reject('NMEA text is larger than 2 MB'));
    await waitFor(() => expect(note().textContent).toBe('The pasted NMEA text is larger than 2 MB'));
    expect(note().getAttribute('role')).toBe('alert');
    expect(importButton.hasAttribute('disabled')).toBe(false);
  });
});

describe('clearing the history', () => {
  it('asks first; only a confirmed clear deletes, and it empties the list and the tracks', async () => {
    const { sent } = renderHistory({ clear_history: () => null });
    act(() =>
      setHistory({
        vessels: [VESSEL],
        selected: [VESSEL.mmsi],
        tracks: [TRACK],
        cursor: Date.parse(TRACK.samples[0].sampledAt),
      }),
    );
    expect(screen.getByTestId('ais-vessels')).toBeTruthy();
    const clear = () => fireEvent.click(screen.getByRole('button', { name: 'Delete history' }));

    clear();
    let dialog = await screen.findByRole('alertdialog');
    expect(within(dialog).getByText('Delete all AIS history on this computer?')).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Cancel' }));
    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
    expect(sent('clear_history')).toEqual([]);
    expect(useHistory.getState().vessels).toHaveLength(1);

    const statsBefore = sent('ais_status').length;
    clear();
    dialog = await screen.findByRole('alertdialog');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Delete' }));
    await waitFor(() => expect(note().textContent).toBe('AIS history deleted'));
    expect(sent('clear_history')).toEqual([{}]);
    expect(screen.queryByTestId('ais-vessels')).toBeNull();
    expect(useHistory.getState()).toMatchObject({ vessels: [], selected: [], tracks: [], cursor: null });
    // The header's counts are read again.
    await waitFor(() => expect(sent('ais_status').length).toBe(statsBefore + 1));
  });
});

describe('a full disk', () => {
  it('shows the history’s write failure until a write succeeds, and a refused write in the reader’s words', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    try {
      let stats: AisStatus = { ...STATS, lastError: `Lỗi ghi lịch sử AIS: ${DISK_FULL.vi}` };
      renderHistory({ ais_status: () => stats, ingest_nmea: () => Promise.reject(DISK_FULL.vi) });
      const failure = await screen.findByTestId('ais-store-failure');
      expect(failure.textContent).toBe(`Could not write the AIS history: ${DISK_FULL.en}`);
      expect(failure.getAttribute('role')).toBe('alert');
      expect(screen.getByTestId('ais-store-not-kept').textContent).toBe(
        'Vessel positions are still shown on the chart but are not being saved to the history.',
      );

      fireEvent.click(screen.getByRole('button', { name: 'Paste NMEA' }));
      fireEvent.change(document.querySelector('textarea')!, { target: { value: '!AIVDM,1,1,,A,1,0*00' } });
      fireEvent.click(screen.getByRole('button', { name: 'Import' }));
      await waitFor(() => expect(note().textContent).toBe(DISK_FULL.en));

      // The links write in the background: the open drawer reads the status again.
      stats = { ...STATS, lastError: null };
      await act(async () => {
        vi.advanceTimersByTime(10_000);
      });
      await waitFor(() => expect(screen.queryByTestId('ais-store-failure')).toBeNull());
    } finally {
      vi.useRealTimers();
    }
  });
});
