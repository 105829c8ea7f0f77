// The left drawers of the weather layers: "Marine Layers" with every weather layer by
// group, and the weather at a double-clicked point.
import { X } from 'lucide-react';
import { useEffect, type ReactNode } from 'react';
import { useIntl } from 'react-intl';

import { registerLayerFamily } from '../rail/layerFamilies';
import { closeRailDrawer, useRailDrawer } from '../rail/railDrawers';
import { useRailExtensions } from '../rail/railExtensions';
import { useLayerRailStore } from '../rail/railStore';
import { CategoryTile, WeatherTile } from '../rail/tiles';
import { isWeatherData } from './isWeatherData';
import { pointText } from './pointText';
import { useWeatherText } from './useWeatherText';
import { WEATHER_CATEGORIES, WEATHER_LAYERS, codeOfStateId, stateIdOf } from './weatherCatalog';
import { useWeatherContext } from './weatherContext';
import { setWeatherCode, useWeatherLayerState, WEATHER_SCOPE } from './weatherLayerState';
import { categoryName, weatherName } from './weatherNames';
import { WeatherPartBoundary } from './WeatherPartBoundary';

function Drawer({
  title,
  sub,
  width,
  children,
  testId,
}: {
  title: string;
  sub?: ReactNode;
  width: number;
  children: ReactNode;
  testId: string;
}) {
  const text = useWeatherText();
  return (
    <aside className="sv-weather-drawer" style={{ width }} data-testid={testId} aria-label={title}>
      <header>
        <div>
          <h2>{title}</h2>
          {sub}
        </div>
        <button
          type="button"
          aria-label={text('close')}
          title={text('close')}
          onClick={() => closeRailDrawer()}
        >
          <X size={18} aria-hidden />
        </button>
      </header>
      <div className="sv-weather-drawer-body">{children}</div>
    </aside>
  );
}

function GatedByExtensions({ children }: { children: ReactNode }) {
  const extensions = useRailExtensions();
  let content = children;
  for (const { id, DrawerGate } of [...extensions].reverse()) {
    if (DrawerGate)
      content = (
        <DrawerGate key={id} group="weather">
          {content}
        </DrawerGate>
      );
  }
  return <>{content}</>;
}

function LayerTree() {
  const intl = useIntl();
  const states = useWeatherLayerState((s) => s.states);
  const controller = useWeatherContext((s) => s.controller);
  useEffect(
    () =>
      registerLayerFamily({
        id: 'weather-drawer',
        scope: WEATHER_SCOPE,
        active: () =>
          Object.entries(useWeatherLayerState.getState().states)
            .filter(([, entry]) => entry.active && !entry.parentId)
            .map(([id]) => codeOfStateId(id))
            .filter(isWeatherData),
        turnOff: (codes) => codes.forEach((code) => setWeatherCode(code, false)),
      }),
    [],
  );
  if (!controller) return null;
  return (
    <div className="sv-weather-tree">
      {WEATHER_CATEGORIES.map((category) => (
        <details key={category} open={category === 'maritime' || category === 'wind'}>
          <summary>
            <span className="pl-pin-tile">
              <CategoryTile category={category} />
            </span>
            {categoryName(category, intl)}
          </summary>
          <ul>
            {WEATHER_LAYERS.filter((l) => l.category === category).map((layer) => (
              <li key={layer.id}>
                <label>
                  <input
                    type="checkbox"
                    checked={states[stateIdOf(layer.id)]?.active === true}
                    onChange={(event) => setWeatherCode(layer.id, event.target.checked)}
                  />
                  <span className="pl-pin-tile">
                    <WeatherTile code={layer.id} />
                  </span>
                  {weatherName(layer.id, intl)}
                </label>
              </li>
            ))}
          </ul>
        </details>
      ))}
    </div>
  );
}

function MarineLayersDrawer() {
  const intl = useIntl();
  return (
    <Drawer
      title={intl.formatMessage({ id: 'map.layersDrawer.title' })}
      width={350}
      testId="marine-layers-drawer"
      sub={
        <button
          type="button"
          className="svb-link"
          onClick={() => useLayerRailStore.getState().openSettings()}
        >
          {intl.formatMessage({ id: 'map.layerRail.edit' })}
        </button>
      }
    >
      <GatedByExtensions>
        <WeatherPartBoundary name="weather controls">
          <LayerTree />
        </WeatherPartBoundary>
      </GatedByExtensions>
    </Drawer>
  );
}

function WeatherPointDrawer({ lat, lon }: { lat: number; lon: number }) {
  const text = useWeatherText();
  return (
    <Drawer
      title={text('pointTitle')}
      width={500}
      testId="weather-point-drawer"
      sub={<p className="sv-weather-point">{pointText(lat, lon)}</p>}
    >
      <GatedByExtensions>{null}</GatedByExtensions>
    </Drawer>
  );
}

export function WeatherDrawers() {
  const drawer = useRailDrawer((s) => s.drawer);
  if (drawer?.kind === 'weather-layers') return <MarineLayersDrawer />;
  if (drawer?.kind === 'weather-point') return <WeatherPointDrawer lat={drawer.lat} lon={drawer.lon} />;
  return null;
}
