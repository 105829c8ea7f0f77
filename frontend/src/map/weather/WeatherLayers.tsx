// The weather layers of one chart: the status gate, the engine (only with keys), the
// weather point drawer's double-click, and the "Loading weather layers…" notice until
// the gate first settles.
import type { Map as MapLibreMap } from 'maplibre-gl';
import { lazy, Suspense, useEffect, useState } from 'react';

import { Spinner } from '../../ui/Spinner';
import { setDoubleClickTargets } from '../doubleClick';
import { openRailDrawer } from '../rail/railDrawers';
import { setWeatherDataEngine } from './isWeatherData';
import { StatusGate } from './statusGate';
import { useWeatherContext } from './weatherContext';
import { fetchWeatherKeys, knownWeatherKeys, type WeatherKeys } from './weatherKeys';
import { WeatherPartBoundary } from './WeatherPartBoundary';
import { useWeatherStatus } from './weatherStatus';
import { useWeatherText } from './useWeatherText';

const WeatherEngineHost = lazy(() => import('./WeatherEngineHost'));

let gate: StatusGate | null = null;

// The "Retry" buttons of the weather parts.
export function retryWeather(): void {
  gate?.manualRetry();
}

export function WeatherLayers({ map }: { map: MapLibreMap }) {
  const [keys, setKeys] = useState<WeatherKeys | null>(knownWeatherKeys);
  const [attempt, setAttempt] = useState(0);

  useEffect(() => {
    const current = new StatusGate({
      haveKeys: () => knownWeatherKeys() !== null,
      fetchKeys: () =>
        fetchWeatherKeys().then(
          (fetched) => {
            setKeys(fetched);
            return true;
          },
          (error: Error) => {
            console.warn('[map] weather keys:', error.message);
            return false;
          },
        ),
      recreate: () => setAttempt((n) => n + 1),
    });
    gate = current;
    current.start();
    return () => {
      current.stop();
      if (gate === current) gate = null;
    };
  }, [map]);

  const controller = useWeatherContext((s) => s.controller);
  useEffect(() => {
    setWeatherDataEngine(controller ? controller.weatherProvider : null);
    if (!controller) return;
    return setDoubleClickTargets({
      openWeatherPoint: ({ lat, lng }) => openRailDrawer({ kind: 'weather-point', lat, lon: lng }),
    });
  }, [controller]);

  return (
    <>
      <LoadingNotice />
      {keys && attempt > 0 && (
        <WeatherPartBoundary name="weather part">
          <Suspense fallback={null}>
            <WeatherEngineHost key={attempt} map={map} keys={keys} onReady={() => gate?.markReady()} />
          </Suspense>
        </WeatherPartBoundary>
      )}
    </>
  );
}

function LoadingNotice() {
  const text = useWeatherText();
  const settled = useWeatherStatus((s) => s.settled);
  if (settled) return null;
  return (
    <div className="sv-weather-loading" role="status">
      <Spinner size={14} />
      {text('loadingLayers')}
    </div>
  );
}
