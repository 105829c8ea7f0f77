// The weather group of the rail: its head (with the extensions' status) and one entry
// per pinned code. The entries' own behaviour comes from the weather layers; until the
// weather engine is there they are shown inactive and marked unavailable.
import { useIntl } from 'react-intl';

import { weatherLayer } from '../weather/weatherCatalog';
import { weatherName } from '../weather/weatherNames';
import { RailEntry, RailGroupHead } from './RailEntry';
import { useRailExtensions } from './railExtensions';
import { useLayerRailStore } from './railStore';
import { WeatherTile } from './tiles';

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

export function WeatherRailGroup() {
  const intl = useIntl();
  const codes = useLayerRailStore((s) => s.weather);
  const extensions = useRailExtensions();
  return (
    <div className="pl-rail-weather">
      <RailGroupHead title={intl.formatMessage({ id: 'map.layerRail.groupWeather' })}>
        {extensions.map(
          ({ id, GroupHeadExtra }) => GroupHeadExtra && <GroupHeadExtra key={id} group="weather" />,
        )}
      </RailGroupHead>
      <UnavailableWeatherEntries codes={codes.filter((code) => weatherLayer(code))} />
    </div>
  );
}
