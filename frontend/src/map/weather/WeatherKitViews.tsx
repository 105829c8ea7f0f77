// The weather kit's own views on the running engine: its legend of the layers on, and
// its timeline, held at the map's date so that a date picked on the day bar or set by a
// map setup moves the weather layers too. The layers the tree marks as selected go on
// when an engine starts.
import LegendControl from '@aerisweather/react-mapsgl/dist/esm/LegendControl';
import Timeline from '@aerisweather/react-mapsgl/dist/esm/Timeline';
import { MapControllerContext } from '@aerisweather/react-mapsgl/dist/esm/Context';
import { useEffect, useMemo } from 'react';

import { useMapStore } from '../mapStore';
import { controllerWindow } from './controllerWindow';
import type { WeatherController, WeatherEngineTimeline } from './weatherContext';
import { switchWeatherLayer } from './weatherLayerState';
import { TREE_LAYERS } from './weatherTree';

// The engine's clock at the map's date (now without one), held inside the animation
// window the engine was started with.
export function moveTimeline(
  timeline: WeatherEngineTimeline,
  iso: string | undefined,
  now = Date.now(),
): void {
  const wanted = iso ? Date.parse(iso) : now;
  if (!Number.isFinite(wanted)) return;
  const start = timeline.startDate.getTime();
  const end = timeline.endDate.getTime();
  timeline.goToDate(new Date(Math.min(end, Math.max(start, wanted))));
}

function TimelineAtMapDate({ controller }: { controller: WeatherController }) {
  const timestamp = useMapStore((s) => s.timestamp);
  useEffect(() => {
    if (!controller.timeline) return;
    try {
      moveTimeline(controller.timeline, timestamp);
    } catch (error) {
      console.warn('[map] weather timeline', error);
    }
  }, [controller, timestamp]);
  return null;
}

function SelectedAtStart({ controller }: { controller: WeatherController }) {
  useEffect(() => {
    for (const node of TREE_LAYERS) if (node.selected) switchWeatherLayer(node, true);
  }, [controller]);
  return null;
}

export function WeatherKitViews({ controller }: { controller: WeatherController }) {
  const span = useMemo(() => controllerWindow(), []);
  return (
    <MapControllerContext.Provider value={controller}>
      <LegendControl metric toggleOnClick />
      {controller.timeline && <Timeline start={span.start} end={span.end} enabled isPlaying={false} />}
      <TimelineAtMapDate controller={controller} />
      <SelectedAtStart controller={controller} />
    </MapControllerContext.Provider>
  );
}
