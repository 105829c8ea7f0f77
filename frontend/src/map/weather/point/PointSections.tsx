// The weather point drawer's sections, in order: alerts and storm threats within
// 50 miles, the impacts (only when the first period has some), the conditions card with
// its details, and the forecast. Each asks the weather service on its own, so one that
// fails or is slow never holds the others; every word from the service is shown as text.
import { type ReactNode, useCallback, useEffect, useState } from 'react';

import { useLanguage } from '../../../i18n/LocaleProvider';
import { LOCALE_TAG_OF } from '../../../i18n/locale';
import { useWeatherText } from '../useWeatherText';
import { fetchWeatherKeys } from '../weatherKeys';
import { loadWeatherApiServer } from '../weatherService';
import {
  fetchPointSection,
  type PointAlert,
  type PointAnswers,
  type PointConditions,
  type PointForecastPeriod,
  type PointSection,
} from './pointRequests';
import { type PointTextKey, usePointText } from './pointTexts';

type Loaded<S extends PointSection> =
  { kind: 'loading' } | { kind: 'failed' } | { kind: 'done'; value: PointAnswers[S] };

function usePointSection<S extends PointSection>(section: S, lat: number, lon: number) {
  const [state, setState] = useState<Loaded<S>>({ kind: 'loading' });
  const [attempt, setAttempt] = useState(0);
  useEffect(() => {
    const asking = new AbortController();
    const current = () => !asking.signal.aborted;
    setState({ kind: 'loading' });
    Promise.all([loadWeatherApiServer(), fetchWeatherKeys()])
      .then(([server, keys]) => fetchPointSection(server, section, lat, lon, keys, { signal: asking.signal }))
      .then(
        (value) => current() && setState({ kind: 'done', value }),
        (error: unknown) => {
          if (!current()) return;
          console.warn('[map] weather at a point:', section, error);
          setState({ kind: 'failed' });
        },
      );
    // A point left or a retry ends the request still under way.
    return () => asking.abort();
  }, [section, lat, lon, attempt]);
  const retry = useCallback(() => setAttempt((n) => n + 1), []);
  return { state, retry };
}

const KN_PER_KPH = 1 / 1.852;

const rounded = (value: number, digits = 0) => {
  const scale = 10 ** digits;
  return String(Math.round(value * scale) / scale);
};

function useFormats() {
  const language = useLanguage();
  const tag = LOCALE_TAG_OF[language];
  const time = (value: Date | string, withDay = true) => {
    const date = typeof value === 'string' ? new Date(value) : value;
    if (Number.isNaN(date.getTime())) return '';
    return new Intl.DateTimeFormat(tag, {
      ...(withDay ? { weekday: 'short', day: 'numeric', month: 'short' } : {}),
      hour: '2-digit',
      minute: '2-digit',
      hour12: false,
    }).format(date);
  };
  return { time };
}

function Section({
  section,
  title,
  children,
}: {
  section: PointSection;
  title: string;
  children: ReactNode;
}) {
  return (
    <section className="sv-point-card" data-point-section={section}>
      <h3>{title}</h3>
      {children}
    </section>
  );
}

// Loading and failure look the same in every section; `empty` is the section's own words.
function SectionState<S extends PointSection>({
  loaded,
  retry,
  isEmpty,
  empty,
  children,
}: {
  loaded: Loaded<S>;
  retry(): void;
  isEmpty(value: PointAnswers[S]): boolean;
  empty: PointTextKey;
  children(value: PointAnswers[S]): ReactNode;
}) {
  const text = usePointText();
  if (loaded.kind === 'loading')
    return (
      <p className="sv-point-note" data-point-state="loading">
        {text('loading')}
      </p>
    );
  if (loaded.kind === 'failed')
    return (
      <p className="sv-point-note" data-point-state="failed">
        {text('failed')}{' '}
        <button type="button" className="svb-link" onClick={retry}>
          {text('retry')}
        </button>
      </p>
    );
  if (isEmpty(loaded.value))
    return (
      <p className="sv-point-note" data-point-state="empty">
        {text(empty)}
      </p>
    );
  return <>{children(loaded.value)}</>;
}

type Words = ReturnType<typeof usePointText>;

function alertSpan(alert: PointAlert, words: Words, time: (d: Date) => string, now = Date.now()): string {
  if (alert.expires === null) return '';
  const end = time(new Date(alert.expires * 1000));
  if (alert.begins === null || alert.begins * 1000 <= now) return words('until', { end });
  return words('fromUntil', { start: time(new Date(alert.begins * 1000)), end });
}

function Alerts({ lat, lon }: { lat: number; lon: number }) {
  const text = usePointText();
  const { time } = useFormats();
  const { state, retry } = usePointSection('alerts', lat, lon);
  return (
    <Section section="alerts" title={text('alertsTitle')}>
      <SectionState loaded={state} retry={retry} isEmpty={(v) => v.length === 0} empty="alertsNone">
        {(alerts) => (
          <ul className="sv-point-list">
            {alerts.map((alert, i) => (
              <li key={i} className="sv-point-alert tw-flex tw-flex-wrap tw-gap-x-1.5">
                <strong>{alert.name}</strong>
                <span>{alertSpan(alert, text, (d) => time(d))}</span>
              </li>
            ))}
          </ul>
        )}
      </SectionState>
    </Section>
  );
}

function Threats({ lat, lon }: { lat: number; lon: number }) {
  const text = usePointText();
  const { state, retry } = usePointSection('threats', lat, lon);
  return (
    <Section section="threats" title={text('threatsTitle')}>
      <SectionState loaded={state} retry={retry} isEmpty={(v) => v.length === 0} empty="threatsNone">
        {(threats) => (
          <ul className="sv-point-list">
            {threats.map((threat, i) => (
              <li key={i}>{threat.phrase}</li>
            ))}
          </ul>
        )}
      </SectionState>
    </Section>
  );
}

// Shown only when the first period has impacts; while it loads or after a failure it
// says so, since an empty answer cannot be told from one not yet come.
function Impacts({ lat, lon }: { lat: number; lon: number }) {
  const text = usePointText();
  const { state, retry } = usePointSection('impacts', lat, lon);
  if (state.kind === 'done' && state.value.length === 0) return null;
  return (
    <Section section="impacts" title={text('impactsTitle')}>
      <SectionState loaded={state} retry={retry} isEmpty={(v) => v.length === 0} empty="threatsNone">
        {(impacts) => (
          <ul className="sv-point-list">
            {impacts.map((impact, i) => (
              <li key={i}>
                {impact.phrase}
                {impact.severity !== null && (
                  <span className="sv-point-severity tw-ml-1.5 tw-whitespace-nowrap tw-opacity-80">
                    {text('severity', { value: rounded(impact.severity) })}
                  </span>
                )}
              </li>
            ))}
          </ul>
        )}
      </SectionState>
    </Section>
  );
}

const withUnit = (value: number | null, unit: string, digits = 0) =>
  value === null ? null : `${rounded(value, digits)} ${unit}`;

const knots = (kph: number | null) => (kph === null ? null : kph * KN_PER_KPH);

function conditionRows(c: PointConditions, calm: string): Array<[PointTextKey, string | null]> {
  const wind = knots(c.windKPH);
  return [
    ['temperature', withUnit(c.tempC, '°C')],
    ['wind', wind === null ? null : wind < 1 ? calm : withUnit(wind, 'kn')],
    ['gusts', withUnit(knots(c.windGustKPH), 'kn')],
    ['dewpoint', withUnit(c.dewpointC, '°C')],
    ['humidity', withUnit(c.humidity, '%')],
    ['pressure', withUnit(c.pressureMB, 'hPa')],
    ['visibility', withUnit(c.visibilityKM, 'km', 1)],
    ['sky', withUnit(c.sky, '%')],
    ['precip', withUnit(c.precipMM, 'mm', 1)],
  ];
}

const SUMMARY_ROWS = 2;

function Conditions({ lat, lon }: { lat: number; lon: number }) {
  const text = usePointText();
  const weatherText = useWeatherText();
  const { time } = useFormats();
  const [full, setFull] = useState(false);
  const { state, retry } = usePointSection('conditions', lat, lon);
  return (
    <Section section="conditions" title={text('conditionsTitle')}>
      <SectionState loaded={state} retry={retry} isEmpty={(v) => v === null} empty="conditionsNone">
        {(conditions) => {
          const c = conditions as PointConditions;
          const rows = conditionRows(c, text('calm')).filter(([, value]) => value !== null);
          const shown = full ? rows : rows.slice(0, SUMMARY_ROWS);
          return (
            <>
              {c.weather && <p className="sv-point-weather">{c.weather}</p>}
              <table className="sv-point-table">
                <tbody>
                  {shown.map(([key, value]) => (
                    <tr key={key} data-condition={key}>
                      <th scope="row">{text(key)}</th>
                      <td>{value}</td>
                    </tr>
                  ))}
                </tbody>
              </table>
              {c.time && <p className="sv-point-note">{text('observed', { time: time(c.time) })}</p>}
              {rows.length > SUMMARY_ROWS && (
                <button
                  type="button"
                  className="svb-link sv-point-details"
                  aria-expanded={full}
                  onClick={() => setFull(!full)}
                >
                  {weatherText(full ? 'hide' : 'full')}
                  {weatherText('details')}
                </button>
              )}
            </>
          );
        }}
      </SectionState>
    </Section>
  );
}

function windRange(period: PointForecastPeriod, calm: string): string {
  const low = knots(period.windMinKPH);
  const high = knots(period.windMaxKPH);
  if (high === null) return '';
  if (high < 1) return calm;
  return low === null || Math.round(low) === Math.round(high)
    ? `${rounded(high)} kn`
    : `${rounded(low)}–${rounded(high)} kn`;
}

function Forecast({ lat, lon }: { lat: number; lon: number }) {
  const text = usePointText();
  const { time } = useFormats();
  const { state, retry } = usePointSection('forecast', lat, lon);
  return (
    <Section section="forecast" title={text('forecastTitle')}>
      <SectionState loaded={state} retry={retry} isEmpty={(v) => v.length === 0} empty="forecastNone">
        {(periods) => (
          <table className="sv-point-table sv-point-forecast">
            <tbody>
              {periods.map((period, i) => (
                <tr key={i}>
                  <th scope="row">{time(period.time)}</th>
                  <td>{period.weather}</td>
                  <td>{withUnit(period.tempC, '°C') ?? text('noValue')}</td>
                  <td>{windRange(period, text('calm')) || text('noValue')}</td>
                  <td>{withUnit(period.precipMM, 'mm', 1) ?? text('noValue')}</td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
      </SectionState>
    </Section>
  );
}

export function PointSections({ lat, lon }: { lat: number; lon: number }) {
  return (
    <>
      <Alerts lat={lat} lon={lon} />
      <Threats lat={lat} lon={lon} />
      <Impacts lat={lat} lon={lon} />
      <Conditions lat={lat} lon={lon} />
      <Forecast lat={lat} lon={lon} />
    </>
  );
}
