// The left drawers of the weather layers: "Marine Layers" with the weather layer tree,
// and the weather at a double-clicked point.
import { X } from 'lucide-react';
import type { ReactNode } from 'react';
import { useIntl } from 'react-intl';

import { closeRailDrawer, useRailDrawer } from '../rail/railDrawers';
import { useRailExtensions } from '../rail/railExtensions';
import { useLayerRailStore } from '../rail/railStore';
import { pointText } from './pointText';
import { useWeatherText } from './useWeatherText';
import { WeatherLayerTree } from './WeatherLayerTree';
import { WeatherPartBoundary } from './WeatherPartBoundary';
import { WeatherPointBody } from './WeatherPointBody';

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
          className="sv-weather-drawer-close"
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
          <WeatherLayerTree />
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
      <GatedByExtensions>
        <WeatherPartBoundary name="weather controls">
          <WeatherPointBody lat={lat} lon={lon} />
        </WeatherPartBoundary>
      </GatedByExtensions>
    </Drawer>
  );
}

export function WeatherDrawers() {
  const drawer = useRailDrawer((s) => s.drawer);
  if (drawer?.kind === 'weather-layers') return <MarineLayersDrawer />;
  if (drawer?.kind === 'weather-point') return <WeatherPointDrawer lat={drawer.lat} lon={drawer.lon} />;
  return null;
}
