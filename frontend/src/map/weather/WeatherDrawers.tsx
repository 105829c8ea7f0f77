// The left drawers of the weather layers, on the kit's side sheet: "Marine Layers" with
// the weather layer tree, and the weather at a double-clicked point. The focus goes in
// when one opens, and Escape inside closes it.
import type { ReactNode } from 'react';
import { useIntl } from 'react-intl';

import { Button } from '../../ui/Button';
import { Sheet } from '../../ui/Sheet';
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
  intro,
  extra,
  width,
  children,
  testId,
}: {
  title: string;
  intro?: ReactNode;
  extra?: ReactNode;
  width: number;
  children: ReactNode;
  testId: string;
}) {
  return (
    <Sheet
      open
      side="left"
      width={width}
      title={title}
      intro={intro}
      extra={extra}
      onClose={() => closeRailDrawer()}
      closeOnEscape
      // Above the layer rail, which shares the chart's left edge.
      className="sv-weather-drawer tw-z-[960]"
      bodyClassName="sv-weather-drawer-body tw-text-[13px]"
      data-testid={testId}
    >
      {children}
    </Sheet>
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
      extra={
        <Button
          variant="link"
          size="xs"
          className="tw-mt-1 tw-shrink-0"
          onClick={() => useLayerRailStore.getState().openSettings()}
        >
          {intl.formatMessage({ id: 'map.layerRail.edit' })}
        </Button>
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
      intro={<span className="sv-weather-point">{pointText(lat, lon)}</span>}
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
