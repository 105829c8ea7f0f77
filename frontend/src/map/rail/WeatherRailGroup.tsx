// The weather group of the rail: its head (with the extensions' status) and one entry
// per pinned code.
import { useIntl } from 'react-intl';

import { weatherLayer } from '../weather/weatherCatalog';
import { WeatherRailEntries } from '../weather/WeatherRailEntries';
import { RailGroupHead } from './RailEntry';
import { useRailExtensions } from './railExtensions';
import { useLayerRailStore } from './railStore';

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
      <WeatherRailEntries codes={codes.filter((code) => weatherLayer(code))} />
    </div>
  );
}
