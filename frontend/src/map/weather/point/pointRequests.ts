// The weather service's answers at one point, in the service's request form
// ("{server}/{endpoint}[/{action}]?p=lat,lon&…&client_id=…&client_secret=…", answered
// {success, error, response}), read member by member into plain records: nothing of an
// answer is ever handed on as markup, only as text and checked numbers. The requests go
// through the web view itself, as the weather engine's own do: the service is no host
// of the maker's, and a test's stand-in that shares the backend's origin must not be
// taken for the backend.
import type { WeatherKeys } from '../weatherKeys';
import { isObject } from '../../../json/isObject';

export type PointSection = 'alerts' | 'threats' | 'impacts' | 'conditions' | 'forecast';

// The drawer's order.
export const POINT_SECTIONS: readonly PointSection[] = [
  'alerts',
  'threats',
  'impacts',
  'conditions',
  'forecast',
];

interface RequestForm {
  endpoint: string;
  action?: string;
  params: Record<string, string>;
}

const RADIUS = '50mi';

const FORMS: Record<PointSection, RequestForm> = {
  alerts: { endpoint: 'alerts', action: 'within', params: { radius: RADIUS, limit: '10' } },
  threats: { endpoint: 'threats', params: { radius: RADIUS } },
  impacts: { endpoint: 'impacts', params: { activity: 'general', minseverity: '1' } },
  conditions: { endpoint: 'conditions', params: {} },
  forecast: { endpoint: 'forecasts', params: { filter: '3hr', limit: '7' } },
};

const coordinate = (value: number) => String(Math.round(value * 10_000) / 10_000);

export function pointRequestUrl(
  server: string,
  section: PointSection,
  lat: number,
  lon: number,
  keys: WeatherKeys,
): string {
  const form = FORMS[section];
  const path = [server.replace(/\/+$/, ''), form.endpoint, form.action].filter(Boolean).join('/');
  const query = new URLSearchParams({
    p: `${coordinate(lat)},${coordinate(lon)}`,
    ...form.params,
    client_id: keys.id,
    client_secret: keys.secret,
  });
  return `${path}?${query.toString()}`;
}

// The one answer the service gives for a valid request with nothing to report here.
// Every other error code (a refused key, an unknown place, a parameter it ignored) means
// nothing was read, and a section that said "nothing nearby" then would reassure falsely.
const NO_DATA_CODE = 'warn_no_data';

const text = (value: unknown): string => (typeof value === 'string' ? value.trim() : '');
const number = (value: unknown): number | null =>
  typeof value === 'number' && Number.isFinite(value) ? value : null;
const list = (value: unknown): unknown[] => (Array.isArray(value) ? value : isObject(value) ? [value] : []);
const at = (value: unknown, ...path: Array<string | number>): unknown =>
  path.reduce<unknown>((node, key) => {
    if (typeof key === 'number') return Array.isArray(node) ? node[key] : undefined;
    return isObject(node) ? node[key] : undefined;
  }, value);

export class PointAnswerError extends Error {}

// The `response` of one reply: its records from a success status whose answer is not
// refused, [] for the service's "no data here", a failure for anything else (an error
// status whatever its body, a gateway's own JSON, an answer without a response).
export function responseOf(status: number, answer: unknown): unknown[] {
  if (status < 200 || status > 299) throw new PointAnswerError(`HTTP ${status}`);
  if (!isObject(answer)) throw new PointAnswerError('not an answer');
  const code = text(at(answer, 'error', 'code'));
  if (answer.success === false) throw new PointAnswerError(code || 'refused');
  if (code === NO_DATA_CODE) return [];
  if (code) throw new PointAnswerError(code);
  if (!Array.isArray(answer.response) && !isObject(answer.response))
    throw new PointAnswerError('no response');
  return list(answer.response);
}

export interface PointAlert {
  name: string;
  /** Seconds since the epoch. */
  begins: number | null;
  expires: number | null;
}

export interface PointThreat {
  phrase: string;
}

export interface PointImpact {
  phrase: string;
  severity: number | null;
}

export interface PointConditions {
  time: string;
  weather: string;
  tempC: number | null;
  windKPH: number | null;
  windGustKPH: number | null;
  dewpointC: number | null;
  humidity: number | null;
  pressureMB: number | null;
  visibilityKM: number | null;
  sky: number | null;
  precipMM: number | null;
}

export interface PointForecastPeriod {
  time: string;
  weather: string;
  tempC: number | null;
  windMinKPH: number | null;
  windMaxKPH: number | null;
  windGustKPH: number | null;
  precipMM: number | null;
}

export function readAlerts(response: unknown[]): PointAlert[] {
  return response.flatMap((record) => {
    const name = text(at(record, 'details', 'name'));
    if (!name) return [];
    return [
      {
        name,
        begins: number(at(record, 'timestamps', 'begins')),
        expires: number(at(record, 'timestamps', 'expires')),
      },
    ];
  });
}

export function readThreats(response: unknown[]): PointThreat[] {
  return list(at(response, 0, 'periods', 0, 'storms')).flatMap((storm) => {
    const phrase = text(at(storm, 'phrase', 'long'));
    return phrase ? [{ phrase }] : [];
  });
}

// Impacts count only when the first period has some.
export function readImpacts(response: unknown[]): PointImpact[] {
  return list(at(response, 0, 'periods', 0, 'impacts')).flatMap((impact) => {
    const phrase = text(at(impact, 'phrase', 'long'));
    return phrase ? [{ phrase, severity: number(at(impact, 'severity')) }] : [];
  });
}

export function readConditions(response: unknown[]): PointConditions | null {
  const period = at(response, 0, 'periods', 0);
  if (!isObject(period)) return null;
  return {
    time: text(period.dateTimeISO),
    weather: text(period.weatherPrimary),
    tempC: number(period.tempC),
    windKPH: number(period.windSpeedKPH),
    windGustKPH: number(period.windGustKPH),
    dewpointC: number(period.dewpointC),
    humidity: number(period.humidity),
    pressureMB: number(period.pressureMB),
    visibilityKM: number(period.visibilityKM),
    sky: number(period.sky),
    precipMM: number(period.precipMM),
  };
}

export function readForecast(response: unknown[]): PointForecastPeriod[] {
  return list(at(response, 0, 'periods')).flatMap((period) => {
    if (!isObject(period)) return [];
    return [
      {
        time: text(period.dateTimeISO),
        weather: text(period.weatherPrimary),
        tempC: number(period.tempC),
        windMinKPH: number(period.windSpeedMinKPH),
        windMaxKPH: number(period.windSpeedMaxKPH),
        windGustKPH: number(period.windGustKPH),
        precipMM: number(period.precipMM),
      },
    ];
  });
}

export interface PointAnswers {
  alerts: PointAlert[];
  threats: PointThreat[];
  impacts: PointImpact[];
  conditions: PointConditions | null;
  forecast: PointForecastPeriod[];
}

const READERS: { [S in PointSection]: (response: unknown[]) => PointAnswers[S] } = {
  alerts: readAlerts,
  threats: readThreats,
  impacts: readImpacts,
  conditions: readConditions,
  forecast: readForecast,
};

// Past this a section stops waiting and offers Retry: on a link that has gone quiet a
// request may otherwise never end, and "Loading…" would stand for good.
export const POINT_TIME_LIMIT_MS = 20_000;

export interface PointRequestOptions {
  signal?: AbortSignal;
  limitMs?: number;
}

export async function fetchPointSection<S extends PointSection>(
  server: string,
  section: S,
  lat: number,
  lon: number,
  keys: WeatherKeys,
  { signal, limitMs = POINT_TIME_LIMIT_MS }: PointRequestOptions = {},
): Promise<PointAnswers[S]> {
  // Its own limit rather than the map-data host's request: that one hands the host its
  // data token, which has no business near another service.
  const asking = new AbortController();
  const leave = () => asking.abort(signal?.reason);
  if (signal?.aborted) leave();
  else signal?.addEventListener('abort', leave, { once: true });
  const timer = setTimeout(
    () => asking.abort(new PointAnswerError(`no answer within ${limitMs / 1000} s`)),
    limitMs,
  );
  try {
    const reply = await fetch(pointRequestUrl(server, section, lat, lon, keys), {
      credentials: 'omit',
      signal: asking.signal,
    });
    // The limit covers the body too: a reply may stall halfway.
    const answer: unknown = await reply.json().catch((error: unknown) => {
      if (asking.signal.aborted) throw error;
      return null;
    });
    return READERS[section](responseOf(reply.status, answer));
  } catch (error) {
    if (asking.signal.reason instanceof PointAnswerError) throw asking.signal.reason;
    throw error;
  } finally {
    clearTimeout(timer);
    signal?.removeEventListener('abort', leave);
  }
}
