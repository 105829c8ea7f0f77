// The weather engine's own views on the running engine: its legend of the layers on, in
// the map's legend slot, and its clock, held at the map's date so that a date picked on
// a timeline or set by a map setup moves the weather layers too, while the engine's own
// moves (its play) set the map date. The layers the tree marks as selected go on when an
// engine starts.
import { useEffect, useRef, useState } from 'react';

import { useMapStore } from '../mapStore';
import { EngineTimeline, HOUR_MS } from './EngineTimeline';
import type { WeatherController, WeatherEngineTimeline } from './weatherContext';
import { switchWeatherLayer } from './weatherLayerState';
import { TREE_LAYERS } from './weatherTree';

// The engine's clock at the map's date (now without one), held inside the animation
// window the engine was started with; the date it went to.
export function moveTimeline(
  timeline: WeatherEngineTimeline,
  iso: string | undefined,
  now = Date.now(),
): number | null {
  const wanted = iso ? Date.parse(iso) : now;
  if (!Number.isFinite(wanted)) return null;
  const start = timeline.startDate.getTime();
  const end = timeline.endDate.getTime();
  const target = Math.min(end, Math.max(start, wanted));
  timeline.goToDate(new Date(target));
  return target;
}

// The map date and the engine's clock follow each other, but only one way per move. The
// engine announces every move with "advance", the page's own too (at once, from inside
// its go-to): taken back as the map date, a date outside the engine's window would come
// back clamped, and a setup dated a week ahead would show the ocean, closures and
// habitat a day short. So a move the page made, or the date the engine was sent to, is
// never written back; and a map date that came from the engine does not send it again.
function useClockAtMapDate(controller: WeatherController) {
  const timestamp = useMapStore((s) => s.timestamp);
  const link = useRef({ pageMoving: false, sentTo: NaN, followed: undefined as string | undefined });

  useEffect(() => {
    const timeline = controller.timeline;
    if (!timeline) return;
    const follow = () => {
      const date = timeline.currentDate;
      if (link.current.pageMoving || !(date instanceof Date)) return;
      const at = date.getTime();
      if (Number.isNaN(at) || at === link.current.sentTo) return;
      // The map date moves by the engine's hours: its play is not a stream of dates.
      const iso = new Date(Math.round(at / HOUR_MS) * HOUR_MS).toISOString();
      link.current.followed = iso;
      if (useMapStore.getState().timestamp !== iso) useMapStore.getState().changeTimestamp(iso);
    };
    timeline.on('advance', follow);
    return () => timeline.off('advance', follow);
  }, [controller]);

  useEffect(() => {
    const timeline = controller.timeline;
    if (!timeline || (timestamp !== undefined && timestamp === link.current.followed)) return;
    link.current.pageMoving = true;
    try {
      link.current.sentTo = moveTimeline(timeline, timestamp) ?? NaN;
    } catch (error) {
      console.warn('[map] weather timeline', error);
    } finally {
      link.current.pageMoving = false;
    }
  }, [controller, timestamp]);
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
