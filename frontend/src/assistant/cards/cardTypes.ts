// The cards of an answer as the page reads them. Stored answers come back from disk and
// live ones from the event stream; either way a card is outside data, so each is read
// member by member and anything malformed is left out rather than trusted.
import { isObject, type JsonObject } from '../../json/isObject';

export type ChartKind = 'bar' | 'line' | 'area' | 'scatter' | 'pie';
export type PointKind = 'own' | 'vessel' | 'spot' | 'hotspot' | 'point';

export interface ChartCard {
  type: 'chart';
  id: string;
  kind: ChartKind;
  title: string;
  x: string[];
  series: Array<{ name: string; data: Array<number | null> }>;
  xLabel: string | null;
  yLabel: string | null;
  unit: string | null;
}

export interface MapPoint {
  kind: PointKind;
  lat: number;
  lon: number;
  label: string | null;
}

export interface MapCard {
  type: 'map';
  id: string;
  title: string;
  points: MapPoint[];
  lines: Array<{ coords: Array<[number, number]>; label: string | null }>;
}

export interface ProposalCard {
  type: 'proposal';
  id: string;
  title: string;
  reason: string;
  preset: string | null;
  oceanLayers: string[];
  species: string[];
  weatherLayers: string[];
  date: string | null;
  center: { lat: number; lon: number; zoom?: number } | null;
}

export type Card = ChartCard | MapCard | ProposalCard;

const CHART_KINDS: readonly string[] = ['bar', 'line', 'area', 'scatter', 'pie'];
const POINT_KINDS: readonly string[] = ['own', 'vessel', 'spot', 'hotspot', 'point'];

type Loose = JsonObject;

const text = (value: unknown): string => (typeof value === 'string' ? value : '');
const textOrNull = (value: unknown): string | null => (typeof value === 'string' ? value : null);
const finite = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);
const list = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);
const texts = (value: unknown): string[] =>
  list(value).filter((item): item is string => typeof item === 'string');

function chartCard(artifact: Loose): ChartCard | null {
  const kind = CHART_KINDS.includes(text(artifact.kind)) ? (artifact.kind as ChartKind) : 'bar';
  const series = list(artifact.series)
    .filter(isObject)
    .map((entry) => ({
      name: text(entry.name),
      data: list(entry.data).map((value) => (finite(value) ? value : null)),
    }))
    .filter((entry) => entry.data.length > 0);
  if (series.length === 0) return null;
  return {
    type: 'chart',
    id: text(artifact.id),
    kind,
    title: text(artifact.title),
    x: list(artifact.x).map((label) =>
      typeof label === 'string' ? label : finite(label) ? String(label) : '',
    ),
    series,
    xLabel: textOrNull(artifact.xLabel),
    yLabel: textOrNull(artifact.yLabel),
    unit: textOrNull(artifact.unit),
  };
}

function inRange(lat: unknown, lon: unknown): boolean {
  return finite(lat) && finite(lon) && Math.abs(lat) <= 90 && Math.abs(lon) <= 180;
}

function mapCard(artifact: Loose): MapCard | null {
  const points = list(artifact.points)
    .filter(isObject)
    .filter((point) => inRange(point.lat, point.lon))
    .map((point) => ({
      kind: (POINT_KINDS.includes(text(point.kind)) ? point.kind : 'point') as PointKind,
      lat: point.lat as number,
      lon: point.lon as number,
      label: textOrNull(point.label),
    }));
  const lines = list(artifact.lines)
    .filter(isObject)
    .map((line) => ({
      coords: list(line.coords)
        .filter((pair): pair is [number, number] => Array.isArray(pair) && inRange(pair[1], pair[0]))
        .map(([lon, lat]) => [lon, lat] as [number, number]),
      label: textOrNull(line.label),
    }))
    .filter((line) => line.coords.length >= 2);
  if (points.length === 0 && lines.length === 0) return null;
  return { type: 'map', id: text(artifact.id), title: text(artifact.title), points, lines };
}

function proposalCard(artifact: Loose): ProposalCard {
  const center =
    isObject(artifact.center) && inRange(artifact.center.lat, artifact.center.lon) ? artifact.center : null;
  return {
    type: 'proposal',
    id: text(artifact.id),
    title: text(artifact.title),
    reason: text(artifact.reason),
    preset: textOrNull(artifact.preset) || null,
    oceanLayers: texts(artifact.oceanLayers),
    species: texts(artifact.species),
    weatherLayers: texts(artifact.weatherLayers),
    date: textOrNull(artifact.date),
    center: center
      ? {
          lat: center.lat as number,
          lon: center.lon as number,
          ...(finite(center.zoom) ? { zoom: center.zoom } : {}),
        }
      : null,
  };
}

// The card an artifact part holds, or null when it is none the transcript can draw.
export function readCard(artifact: unknown): Card | null {
  if (!isObject(artifact)) return null;
  switch (artifact.type) {
    case 'chart':
      return chartCard(artifact);
    case 'map':
      return mapCard(artifact);
    case 'proposal':
      return proposalCard(artifact);
    default:
      return null;
  }
}
