// The weather engine's own views on the running engine: its legend of the layers on, in
// the map's legend slot, and its clock, held at the map's date so that a date picked on
// a timeline or set by a map setup moves the weather layers too, while the engine's own
// moves (its play) set the map date. The layers the tree marks as selected go on when an
// engine starts.
import { useEffect, useState } from 'react';

import { watchHourTurn } from '../dayTurn';
import { useMapStore } from '../mapStore';
import { followEngine, holdEngineAt, keepEngineCurrent } from './engineClock';
import { EngineTimeline } from './EngineTimeline';
import type { WeatherController } from './weatherContext';
import { switchWeatherLayer } from './weatherLayerState';
import { TREE_LAYERS } from './weatherTree';

// The engine's clock at the map date (the hour now without one, for as long as the chart
// stays open), and its own moves back as the map date, along the one road of `engineClock`.
function useClockAtMapDate(controller: WeatherController) {
  const timestamp = useMapStore((s) => s.timestamp);

  useEffect(() => {
    const timeline = controller.timeline;
    if (!timeline) return;
    const follow = () => followEngine(timeline);
    timeline.on('advance', follow);
    return () => timeline.off('advance', follow);
  }, [controller]);

  useEffect(() => {
    const timeline = controller.timeline;
    if (!timeline) return;
    try {
      holdEngineAt(timeline, timestamp);
    } catch (error) {
      console.warn('[map] weather timeline', error);
    }
  }, [controller, timestamp]);

  useEffect(() => {
    const timeline = controller.timeline;
    if (!timeline) return;
    return watchHourTurn((now) => {
      try {
        keepEngineCurrent(timeline, useMapStore.getState().timestamp, now.getTime());
      } catch (error) {
        console.warn('[map] weather timeline', error);
      }
    });
  }, [controller]);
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
  useClockAtMapDate(controller);
  return (
    <>
      {controller.timeline && (
        <div className="svd-day-timeline-slot">
          <EngineTimeline timeline={controller.timeline} />
        </div>
      )}
      <SelectedAtStart controller={controller} />
    </>
  );
}
