// The weather engine's own views on the running engine: its legend of the layers on, in
// the map's legend slot, and its clock, held at the map's date so that a date picked on
// the day bar or set by a map setup moves the weather layers too, while the engine's own
// advance and seek set the map date. The layers the tree marks as selected go on when an
// engine starts.
import Timeline from '@aerisweather/react-mapsgl/dist/esm/Timeline';
import { MapControllerContext } from '@aerisweather/react-mapsgl/dist/esm/Context';
import { useEffect, useMemo, useState } from 'react';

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

// The engine's own moves of its clock become the map date.
function MapDateFromTimeline({ controller }: { controller: WeatherController }) {
  useEffect(() => {
    const timeline = controller.timeline;
    if (!timeline) return;
    const follow = () => {
      const date = timeline.currentDate;
      if (!(date instanceof Date) || Number.isNaN(date.getTime())) return;
      const iso = date.toISOString();
      if (useMapStore.getState().timestamp !== iso) useMapStore.getState().changeTimestamp(iso);
    };
    timeline.on('advance', follow);
    timeline.on('seek', follow);
    return () => {
      timeline.off('advance', follow);
      timeline.off('seek', follow);
    };
  }, [controller]);
  return null;
}

function SelectedAtStart({ controller }: { controller: WeatherController }) {
  useEffect(() => {
    for (const node of TREE_LAYERS) if (node.selected) switchWeatherLayer(node, true);
  }, [controller]);
  return null;
}

export const LEGEND_NARROW_BELOW = 768;

export const legendWidth = (windowWidth: number): number => (windowWidth < LEGEND_NARROW_BELOW ? 280 : 500);

function useWindowWidth(): number {
  const [width, setWidth] = useState(() => window.innerWidth);
  useEffect(() => {
    const read = () => setWidth(window.innerWidth);
    window.addEventListener('resize', read);
    return () => window.removeEventListener('resize', read);
  }, []);
  return width;
}

// The slot the engine draws its legend into: 500 px wide (280 px in a window narrower
// than 768 px), bottom centre on a narrow window, bottom right otherwise.
export function WeatherLegendSlot({ controller }: { controller: WeatherController | null }) {
  const windowWidth = useWindowWidth();
  const width = legendWidth(windowWidth);
  const [slot, setSlot] = useState<HTMLDivElement | null>(null);
  useEffect(() => {
    if (!controller || !slot) return;
    try {
      controller.addLegendControl(slot, { width, system: 'metric', toggleOnClick: true });
    } catch (error) {
      console.warn('[map] weather legend', error);
      return;
    }
    return () => {
      try {
        controller.removeLegendControl();
      } catch (error) {
        console.warn('[map] weather legend', error);
      }
    };
  }, [controller, slot, width]);
  return (
    <div
      id="map_legend"
      ref={setSlot}
      className={`sv-wx-legend${windowWidth < LEGEND_NARROW_BELOW ? ' is-narrow' : ''}`}
      style={{ width }}
    />
  );
}

export function WeatherKitViews({ controller }: { controller: WeatherController }) {
  const span = useMemo(() => controllerWindow(), []);
  return (
    <MapControllerContext.Provider value={controller}>
      {controller.timeline && <Timeline start={span.start} end={span.end} enabled isPlaying={false} />}
      <TimelineAtMapDate controller={controller} />
      <MapDateFromTimeline controller={controller} />
      <SelectedAtStart controller={controller} />
    </MapControllerContext.Provider>
  );
}
