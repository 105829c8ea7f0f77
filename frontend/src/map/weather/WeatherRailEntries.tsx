// The live weather entries of the rail: each toggles its code's configuration on the
// running engine, and an active entry drawn as one layer has a settings button. Without
// an engine (still loading, or unavailable) the entries are inactive and marked
// unavailable.
import { useEffect, useRef } from 'react';
import { useIntl } from 'react-intl';

import { RailEntry } from '../rail/RailEntry';
import { WeatherTile } from '../rail/tiles';
import { railEntryConfig } from './railEntryConfigs';
import { stateIdOf } from './weatherCatalog';
import { useWeatherContext } from './weatherContext';
import { WeatherSettingsButton } from './WeatherLayerControls';
import { isSingleLayer, isWeatherOn, setWeatherCode, useWeatherLayerState } from './weatherLayerState';
import { weatherName } from './weatherNames';
import { WeatherPartBoundary } from './WeatherPartBoundary';
import { useWeatherTreeText } from './weatherTreeTexts';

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

// Only a code taken off the rail while on goes off (with its sub-layers): the rail
// drawing again (a pin, a language change, its overflow) leaves alone the layers turned
// on elsewhere, in the drawer or by a map setup.
function useCodesTakenOff(codes: readonly string[]): void {
  const shown = useRef(codes);
  useEffect(() => {
    const before = shown.current;
    shown.current = codes;
    for (const code of before) if (!codes.includes(code) && isWeatherOn(code)) setWeatherCode(code, false);
  }, [codes]);
}

function LiveEntries({ codes }: WeatherEntriesProps) {
  const intl = useIntl();
  const text = useWeatherTreeText();
  const states = useWeatherLayerState((s) => s.states);
  useCodesTakenOff(codes);
  return (
    <>
      {codes.map((code) => {
        const name = weatherName(code, intl);
        const config = railEntryConfig(code);
        const active = states[stateIdOf(code)]?.active === true;
        return (
          <RailEntry
            key={code}
            group="weather"
            layerId={code}
            label={name}
            active={active}
            setActive={(on) => setWeatherCode(code, on)}
            picture={<WeatherTile code={code} />}
            settings={
              active && isSingleLayer(code) ? (
                <WeatherSettingsButton
                  spec={config}
                  name={name}
                  title={config.title ? text(config.title) : undefined}
                />
              ) : undefined
            }
          />
        );
      })}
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
