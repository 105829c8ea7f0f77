// The history section's commands: each sets the busy flag, clears the note, and shows
// its result or the error text as the note.
import { currentMap } from '../../map/currentMap';
import { aisText } from '../aisLanguage';
import { formatCount } from '../aisLanguage';
import { aisApi } from '../aisBridge';
import { aisErrorText } from '../errorText';
import type { TrackRequest } from '../drawerState';
import type { Note } from './hooks';
import { localMinuteText, rangeArgs } from './historyRange';
import { setHistory, trackSpan, useHistory } from './historyStore';
import type { VesselTrack } from '../types';

const HOUR = 3_600_000;
const MMSI_MAX = 999_999_999;

class InputError extends Error {}

async function run(action: () => Promise<Note | null>): Promise<void> {
  setHistory({ busy: true, note: null });
  try {
    const note = await action();
    setHistory({ note });
    void readStats();
  } catch (error) {
    setHistory({
      note: { tone: 'error', text: error instanceof InputError ? error.message : aisErrorText(error) },
    });
  } finally {
    setHistory({ busy: false });
  }
}

function range() {
  const { from, to } = useHistory.getState();
  const args = rangeArgs(from, to);
  if (!args) throw new InputError(aisText('errInvalidTime'));
  return args;
}

export async function readStats(): Promise<void> {
  try {
    const stats = await aisApi.status();
    setHistory({ stats });
  } catch {
    // The header keeps its reading line; the actions show their own failures.
  }
}

// The own MMSI typed by the user: empty clears it.
export function parseOwnMmsi(text: string): number | null | 'invalid' {
  const trimmed = text.trim();
  if (!trimmed) return null;
  if (!/^\d+$/.test(trimmed)) return 'invalid';
  const mmsi = Number(trimmed);
  return mmsi >= 1 && mmsi <= MMSI_MAX ? mmsi : 'invalid';
}

export function setOwnMmsi(text: string): Promise<void> {
  return run(async () => {
    const mmsi = parseOwnMmsi(text);
    if (mmsi === 'invalid') throw new InputError(aisText('errMmsiInvalid'));
    await aisApi.setOwnMmsi(mmsi);
    return { tone: 'ok', text: mmsi === null ? aisText('noteOwnCleared') : aisText('noteOwnSet', { mmsi }) };
  });
}

export function listVessels(): Promise<void> {
  return run(async () => {
    const { from, to } = range();
    const vessels = await aisApi.listVessels(from, to);
    setHistory({ vessels, selected: vessels.map((v) => v.mmsi) });
    return vessels.length
      ? { tone: 'ok', text: aisText('noteVesselsFound', { n: formatCount(vessels.length) }) }
      : { tone: 'info', text: aisText('noteNoVessels') };
  });
}

// Fits the map to every loaded sample, leaving room for the drawer on the right.
export function fitTracks(tracks: VesselTrack[]): void {
  const map = currentMap();
  const points = tracks.flatMap((track) => track.samples);
  if (!map || !points.length) return;
  let [west, south, east, north] = [Infinity, Infinity, -Infinity, -Infinity];
  for (const p of points) {
    west = Math.min(west, p.lon);
    east = Math.max(east, p.lon);
    south = Math.min(south, p.lat);
    north = Math.max(north, p.lat);
  }
  const width = map.getContainer().clientWidth;
  const right = Math.min(476, Math.max(60, width - 420));
  map.fitBounds(
    [
      [west, south],
      [east, north],
    ],
    { padding: { top: 90, bottom: 130, left: 70, right }, maxZoom: 12, duration: 700 },
  );
}

async function loadTracks(mmsi: number[]): Promise<VesselTrack[]> {
  const { from, to } = range();
  const tracks = await aisApi.loadTracks(mmsi, from, to);
  const span = trackSpan(tracks);
  setHistory({ tracks, cursor: span ? span[1] : null, playing: false });
  fitTracks(tracks);
  return tracks;
}

export function loadSelected(): Promise<void> {
  return run(async () => {
    await loadTracks(useHistory.getState().selected);
    return null;
  });
}

export function clearHistory(): Promise<void> {
  return run(async () => {
    await aisApi.clearHistory();
    setHistory({ vessels: [], selected: [], tracks: [], cursor: null, playing: false });
    return { tone: 'ok', text: aisText('noteHistoryCleared') };
  });
}

export function ingestNmea(text: string): Promise<void> {
  return run(async () => {
    const result = await aisApi.ingestNmea(text);
    return {
      tone: 'ok',
      text: aisText('noteIngested', {
        decoded: formatCount(result.decoded),
        ignored: formatCount(result.ignored),
      }),
    };
  });
}

function requestLabel(request: TrackRequest): string {
  if (request.name.trim()) return request.name.trim();
  return request.isOwn ? aisText('ownShipLower') : `MMSI ${request.mmsi}`;
}

// The track asked for from a vessel's popup: the last `hours` of that vessel only.
export function loadRequestedTrack(request: TrackRequest, now = Date.now()): Promise<void> {
  setHistory({ from: localMinuteText(now - request.hours * HOUR), to: localMinuteText(now) });
  return run(async () => {
    const { from, to } = range();
    const listed = await aisApi.listVessels(from, to);
    const wanted = listed.filter((v) => v.mmsi === request.mmsi);
    setHistory({
      vessels: [...wanted, ...listed.filter((v) => v.mmsi !== request.mmsi)],
      selected: [request.mmsi],
    });
    const tracks = await loadTracks([request.mmsi]);
    const n = tracks.find((track) => track.mmsi === request.mmsi)?.samples.length ?? 0;
    const values = { hours: request.hours, label: requestLabel(request), n: formatCount(n) };
    return n > 1
      ? { tone: 'ok', text: aisText('noteTrackLoaded', values) }
      : { tone: 'info', text: aisText('noteTrackMissing', values) };
  });
}
