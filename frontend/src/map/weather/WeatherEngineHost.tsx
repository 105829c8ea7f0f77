// The weather engine on the chart, through the SDK's React kit: one controller per
// attempt. Loaded as its own chunk, and only once access keys are at hand, so a page
// without keys never loads the SDK nor asks the weather service anything.
import MapControllerFactory from '@aerisweather/react-mapsgl';
import { MapControllerContext } from '@aerisweather/react-mapsgl/dist/esm/Context';
import type { Map as MapLibreMap } from 'maplibre-gl';
import { useContext, useEffect, useMemo } from 'react';

import { publishWeatherController, type WeatherController } from './weatherContext';
import type { WeatherKeys } from './weatherKeys';

const HOUR_MS = 3_600_000;

// Start options of every controller: three days back, a week ahead, in the fisher's units.
export function controllerOptions(now: number = Date.now()): Record<string, unknown> {
  return {
    animation: { start: new Date(now - 72 * HOUR_MS), end: new Date(now + 168 * HOUR_MS), duration: 20 },
    units: {
      temperature: 'C',
      speed: 'kts',
      pressure: 'Pa',
      distance: 'km',
      height: 'm',
      precipitation: 'm',
      snowfall: 'm',
      direction: '°',
      time: 'hr',
      ratio: '%',
    },
  };
}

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
