// The weather layers of one chart: the status gate, the engine (only with keys), the
// kit's legend and timeline, the weather point drawer's double-click, and the "Loading
// weather layers…" notice until the gate first settles.
import type { Map as MapLibreMap } from 'maplibre-gl';
import { useEffect, useState, type ComponentProps } from 'react';

import { loadOnce, useLoaded } from '../../app/lazyChunk';
import { Spinner } from '../../ui/Spinner';
import { setDoubleClickTargets } from '../doubleClick';
import { openRailDrawer } from '../rail/railDrawers';
import { setWeatherDataEngine } from './isWeatherData';
import { placePing, removePing } from './pingMarker';
import { StatusGate } from './statusGate';
import { publishWeatherController, useWeatherContext, type WeatherController } from './weatherContext';
import { WeatherKitViews, WeatherLegendSlot } from './WeatherKitViews';
import { fetchWeatherKeys, knownWeatherKeys, type WeatherKeys } from './weatherKeys';
import { WeatherPartBoundary } from './WeatherPartBoundary';
import { useWeatherStatus } from './weatherStatus';
import { useWeatherText } from './useWeatherText';
import type EngineHost from './WeatherEngineHost';

declare global {
  interface Window {
    __PELORA_WEATHER__?: { useEngine(controller: WeatherController): void };
  }
}

const loadEngineHost = loadOnce(() => import('./WeatherEngineHost').then((module) => module.default));

function engineFailed(error: unknown) {
  console.warn('[map] the weather engine did not load:', error);
}

// One attempt of the engine. Where its code did not load, the gate's next attempt (after
// its window, or the "Retry" button) loads it again.
function EngineAttempt(props: ComponentProps<typeof EngineHost>) {
  const WeatherEngineHost = useLoaded(loadEngineHost, engineFailed);
  return WeatherEngineHost && <WeatherEngineHost {...props} />;
}

let gate: StatusGate | null = null;

// The "Retry" buttons of the weather parts.
export function retryWeather(): void {
  gate?.manualRetry();
}

export function WeatherLayers({ map }: { map: MapLibreMap }) {
  const [keys, setKeys] = useState<WeatherKeys | null>(knownWeatherKeys);
  const [attempt, setAttempt] = useState(0);
  const [doubled, setDoubled] = useState(false);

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
    // End-to-end runs may reach no weather service: they hand the page an engine double
    // and mark the gate ready, as a loaded engine would; the real engine then stands down.
    const hook = (window.__PELORA_WEATHER__ = {
      useEngine: (controller) => {
        setDoubled(true);
        publishWeatherController(controller);
        current.markReady();
      },
    });
    return () => {
      current.stop();
      if (gate === current) gate = null;
      if (window.__PELORA_WEATHER__ === hook) delete window.__PELORA_WEATHER__;
    };
  }, [map]);

  const controller = useWeatherContext((s) => s.controller);
  useEffect(() => {
    setWeatherDataEngine(controller ? controller.weatherProvider : null);
    if (!controller) return;
    return setDoubleClickTargets({
      openWeatherPoint: ({ lat, lng }) => {
        placePing(map, { lat, lng });
        openRailDrawer({ kind: 'weather-point', lat, lon: lng });
      },
    });
  }, [controller, map]);

  useEffect(() => removePing, [map]);

  return (
    <>
      <LoadingNotice />
      <WeatherPartBoundary name="weather controls">
        <WeatherLegendSlot controller={controller} />
      </WeatherPartBoundary>
      {controller && (
        <WeatherPartBoundary name="weather controls">
          <WeatherKitViews controller={controller} />
        </WeatherPartBoundary>
      )}
      {keys && attempt > 0 && !doubled && (
        // Each attempt starts afresh, so an engine that failed once does not hold back the next.
        <WeatherPartBoundary key={attempt} name="weather part">
          <EngineAttempt map={map} keys={keys} onReady={() => gate?.markReady()} />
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
