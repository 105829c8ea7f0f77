// The weather engine on the chart, through the SDK's React kit: one controller per
// attempt. Loaded as its own chunk, and only once access keys are at hand, so a page
// without keys never loads the SDK nor asks the weather service anything.
import MapControllerFactory from '@aerisweather/react-mapsgl';
import { MapControllerContext } from '@aerisweather/react-mapsgl/dist/esm/Context';
import type { Map as MapLibreMap } from 'maplibre-gl';
import { useContext, useEffect, useMemo } from 'react';

import { controllerOptions } from './controllerWindow';
import { publishWeatherController, type WeatherController } from './weatherContext';
import type { WeatherKeys } from './weatherKeys';

function Publisher() {
  const controller = useContext(MapControllerContext) as WeatherController | undefined;
  useEffect(() => {
    if (!controller) return;
    publishWeatherController(controller);
    return () => publishWeatherController(null);
  }, [controller]);
  return null;
}

export default function WeatherEngineHost({
  map,
  keys,
  onReady,
}: {
  map: MapLibreMap;
  keys: WeatherKeys;
  onReady(): void;
}) {
  const MapController = useMemo(
    () => MapControllerFactory({ accessKeys: keys, options: controllerOptions() }),
    [keys],
  );
  return (
    <MapController strategy="maplibre" map={map} onLoad={onReady}>
      <Publisher />
    </MapController>
  );
}
