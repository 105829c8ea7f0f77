// The body of the weather point drawer: the kit's data inspector, switched on while the
// drawer is open so a click on the chart reads the layers there, and a conditions card
// with the values of the layers that are on at the double-clicked point, read through
// the engine. The card shows the first few values; its button shows or hides the rest.
import DataInspectorControl from '@aerisweather/react-mapsgl/dist/esm/DataInspectorControl';
import { MapControllerContext } from '@aerisweather/react-mapsgl/dist/esm/Context';
import { useEffect, useState } from 'react';
import { useIntl } from 'react-intl';

import { useWeatherText } from './useWeatherText';
import { codeOfStateId } from './weatherCatalog';
import { useWeatherContext } from './weatherContext';
import { useWeatherLayerState } from './weatherLayerState';
import { plainWeatherName } from './weatherNames';
import { treeLayer } from './weatherTree';
import { useWeatherTreeText } from './weatherTreeTexts';

const SUMMARY_ROWS = 3;

export interface PointReading {
  stateId: string;
  value: number | null;
  unit?: string;
}

// The engine answers per layer id with a sample ({value, unit, nodata}) or a list of
// them; only the layers on count, in the order they were turned on.
export function readingsOf(answer: Record<string, unknown>, stateIds: readonly string[]): PointReading[] {
  return stateIds.flatMap((stateId) => {
    if (!(stateId in answer)) return [];
    const raw = answer[stateId];
    const sample = (Array.isArray(raw) ? raw[0] : raw) as
      { value?: unknown; unit?: unknown; nodata?: unknown } | undefined;
    const value =
      sample && sample.nodata !== true && typeof sample.value === 'number' && Number.isFinite(sample.value)
        ? sample.value
        : null;
    const unit = typeof sample?.unit === 'string' && sample.unit.trim() ? sample.unit.trim() : undefined;
    return [{ stateId, value, unit }];
  });
}

const formatValue = (value: number) => String(Math.round(value * 10) / 10);

function ConditionsCard({ lat, lon }: { lat: number; lon: number }) {
  const intl = useIntl();
  const text = useWeatherTreeText();
  const weatherText = useWeatherText();
  const controller = useWeatherContext((s) => s.controller);
  const states = useWeatherLayerState((s) => s.states);
  const on = Object.entries(states)
    .filter(([, entry]) => entry.active && !entry.parentId)
    .map(([id]) => id);
  const key = on.join(',');
  const [answer, setAnswer] = useState<PointReading[] | 'reading' | 'failed'>('reading');
  const [full, setFull] = useState(false);

  useEffect(() => {
    if (!controller?.queryPromise || on.length === 0) return;
    let current = true;
    setAnswer('reading');
    controller.queryPromise({ lat, lon }).then(
      (result) => current && setAnswer(readingsOf(result ?? {}, on)),
      () => current && setAnswer('failed'),
    );
    return () => {
      current = false;
    };
    // The layers on are compared by their ids.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [controller, lat, lon, key]);

  const name = (stateId: string) => {
    const node = treeLayer(stateId);
    return node?.title ? text(node.title) : plainWeatherName(node?.weatherId ?? codeOfStateId(stateId), intl);
  };
  let body;
  if (on.length === 0) body = <p className="sv-point-note">{text('noReadings')}</p>;
  else if (answer === 'reading') body = <p className="sv-point-note">{text('reading')}</p>;
  else if (answer === 'failed') body = <p className="sv-point-note">{text('readFailed')}</p>;
  else {
    const rows = full ? answer : answer.slice(0, SUMMARY_ROWS);
    body = (
      <>
        <table className="sv-point-table">
          <tbody>
            {rows.map((row) => (
              <tr key={row.stateId} data-reading={row.stateId}>
                <th scope="row">{name(row.stateId)}</th>
                <td>
                  {row.value === null
                    ? text('noData')
                    : `${formatValue(row.value)}${row.unit ? ` ${row.unit}` : ''}`}
                </td>
              </tr>
            ))}
          </tbody>
        </table>
        {answer.length > SUMMARY_ROWS && (
          <button type="button" className="svb-link sv-point-details" onClick={() => setFull(!full)}>
            {weatherText(full ? 'hide' : 'full')}
            {weatherText('details')}
          </button>
        )}
      </>
    );
  }
  return (
    <section className="sv-point-card" data-testid="weather-point-conditions">
      <h3>{text('conditionsHere')}</h3>
      {body}
    </section>
  );
}

export function WeatherPointBody({ lat, lon }: { lat: number; lon: number }) {
  const controller = useWeatherContext((s) => s.controller);
  if (!controller) return null;
  return (
    <>
      <MapControllerContext.Provider value={controller}>
        <DataInspectorControl event="click" enabled />
      </MapControllerContext.Provider>
      <ConditionsCard lat={lat} lon={lon} />
    </>
  );
}
