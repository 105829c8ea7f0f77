// The live weather entries of the rail: each toggles its code on the running engine.
// Without an engine (still loading, or unavailable) the entries are inactive and marked
// unavailable.
import { useEffect } from 'react';
import { useIntl } from 'react-intl';

import { RailEntry } from '../rail/RailEntry';
import { WeatherTile } from '../rail/tiles';
import { stateIdOf } from './weatherCatalog';
import { useWeatherContext } from './weatherContext';
import { setWeatherCode, useWeatherLayerState } from './weatherLayerState';
import { weatherName } from './weatherNames';
import { WeatherPartBoundary } from './WeatherPartBoundary';

export interface WeatherEntriesProps {
  codes: readonly string[];
}

export function UnavailableWeatherEntries({ codes }: WeatherEntriesProps) {
  const intl = useIntl();
  return (
    <>
      {codes.map((code) => (
        <RailEntry
          key={code}
          group="weather"
          layerId={code}
          label={weatherName(code, intl)}
          active={false}
          unavailable
          setActive={() => {}}
          picture={<WeatherTile code={code} />}
        />
      ))}
    </>
  );
}

function LiveEntries({ codes }: WeatherEntriesProps) {
  const intl = useIntl();
  const states = useWeatherLayerState((s) => s.states);
  // A code taken off the rail while on goes off with its flow variant.
  useEffect(() => {
    for (const [id, entry] of Object.entries(useWeatherLayerState.getState().states)) {
      if (!entry.parentId && !codes.some((code) => stateIdOf(code) === id)) setWeatherCode(id, false);
    }
  }, [codes]);
  return (
    <>
      {codes.map((code) => (
        <RailEntry
          key={code}
          group="weather"
          layerId={code}
          label={weatherName(code, intl)}
          active={states[stateIdOf(code)]?.active === true}
          setActive={(on) => setWeatherCode(code, on)}
          picture={<WeatherTile code={code} />}
        />
      ))}
    </>
  );
}

export function WeatherRailEntries({ codes }: WeatherEntriesProps) {
  const controller = useWeatherContext((s) => s.controller);
  const fallback = <UnavailableWeatherEntries codes={codes} />;
  if (!controller) return fallback;
  return (
    <WeatherPartBoundary name="weather part" fallback={fallback}>
      <LiveEntries codes={codes} />
    </WeatherPartBoundary>
  );
}
