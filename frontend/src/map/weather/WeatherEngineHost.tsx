// The weather engine on the chart, through the SDK's React kit: one controller per
// attempt. Loaded as its own chunk, and only once access keys are at hand, so a page
// without keys never loads the SDK nor asks the weather service anything.
import { styles } from '@aerisweather/mapsgl';
import MapControllerFactory from '@aerisweather/react-mapsgl';
import { MapControllerContext } from '@aerisweather/react-mapsgl/dist/esm/Context';
import type { Map as MapLibreMap } from 'maplibre-gl';
import { useContext, useEffect, useMemo } from 'react';

import { controllerOptions } from './controllerWindow';
import { publishWeatherController, useWeatherContext, type WeatherController } from './weatherContext';
import type { WeatherKeys } from './weatherKeys';

// The SDK's own colour scales by name; a name it does not know gives none.
function namedScale(name: string) {
  try {
    return styles.getColorScale(name as Parameters<typeof styles.getColorScale>[0]);
  } catch {
    return undefined;
  }
}

function Publisher() {
  const controller = useContext(MapControllerContext) as WeatherController | undefined;
  useEffect(() => {
    if (!controller) return;
    publishWeatherController(controller, namedScale);
    // Another engine may have taken over meanwhile (a test's double): that one stays.
    return () => {
      if (useWeatherContext.getState().controller === controller) publishWeatherController(null);
    };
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
