// The weather engine's clock as a control under the chart, in the day bar's place while
// the engine runs (the pinned engine draws no timeline of its own): collapsed to the
// map date's hour (with no map date, the hour the engine shows), opened to a scrubber
// over its hourly window with play and pause.
// A scrubbed hour becomes the map date, which moves the engine (as near as its window
// reaches); a played hour comes back from the engine as the map date.
import { ChevronDown, ChevronUp, Clock, Pause, Play } from 'lucide-react';
import { useCallback, useEffect, useLayoutEffect, useState, useSyncExternalStore } from 'react';
import { create } from 'zustand';

import { useUiTag } from '../../i18n/LocaleProvider';
import { Button } from '../../ui/Button';
import { IconButton } from '../../ui/IconButton';
import { Slider } from '../../ui/Slider';
import { useMapStore } from '../mapStore';
import { useTimeBarShown } from '../timeBarShown';
import { useMapText } from '../useMapText';
import { HOUR_MS } from './engineClock';
import { useWeatherText } from './useWeatherText';
import type { WeatherEngineTimeline } from './weatherContext';

// How the control names an hour, in the UI language.
export const HOUR_FORMAT: Intl.DateTimeFormatOptions = {
  weekday: 'short',
  day: 'numeric',
  month: 'short',
  hour: '2-digit',
  minute: '2-digit',
  hourCycle: 'h23',
};

// Whether the engine's control stands under the chart: the day bar steps aside meanwhile.
export const useEngineTimelineShown = create<{ shown: boolean }>(() => ({ shown: false }));

// The whole hours inside the engine's window.
export function engineHours(timeline: Pick<WeatherEngineTimeline, 'startDate' | 'endDate'>): {
  first: number;
  count: number;
} {
  const first = Math.ceil(timeline.startDate.getTime() / HOUR_MS) * HOUR_MS;
  const last = Math.floor(timeline.endDate.getTime() / HOUR_MS) * HOUR_MS;
  return { first, count: Math.max(0, Math.round((last - first) / HOUR_MS)) };
}

// The hours from the window's first whole hour to the map date's (the engine's own time
// without one), also beyond the window's ends: a day picked on the day bar before the
// engine started, a setup dated past its reach, or a played hour rounded down before the
// first whole hour.
export function hoursFromFirst(
  timeline: Pick<WeatherEngineTimeline, 'startDate' | 'endDate'>,
  timestamp: string | undefined,
  engineAt: number,
): number {
  const { first } = engineHours(timeline);
  const parsed = timestamp ? Date.parse(timestamp) : NaN;
  const at = Number.isFinite(parsed) ? parsed : engineAt;
  return Math.round((at - first) / HOUR_MS);
}

const engineHour = (timeline: WeatherEngineTimeline) =>
  Math.round(timeline.currentDate.getTime() / HOUR_MS) * HOUR_MS;

// The hour the engine stands at, the control drawn again whenever the engine announces a
// move or a new window: with no map date the label names the hour the layers show, never
// the clock at the moment the control happens to be drawn.
function useEngineHour(timeline: WeatherEngineTimeline): number {
  const subscribe = useCallback(
    (changed: () => void) => {
      const events = ['advance', 'range:change'];
      for (const name of events) timeline.on(name, changed);
      return () => {
        for (const name of events) timeline.off(name, changed);
      };
    },
    [timeline],
  );
  useSyncExternalStore(
    subscribe,
    () => `${timeline.startDate.getTime()} ${timeline.endDate.getTime()} ${engineHour(timeline)}`,
  );
  return engineHour(timeline);
}

function usePlaying(timeline: WeatherEngineTimeline): [boolean, () => void] {
  const [playing, setPlaying] = useState(() => timeline.isAnimating);
  useEffect(() => {
    const read = () => setPlaying(timeline.isAnimating);
    const events = ['play', 'pause', 'resume', 'stop', 'end'];
    for (const name of events) timeline.on(name, read);
    return () => {
      for (const name of events) timeline.off(name, read);
    };
  }, [timeline]);
  // Paused, not stopped: a play started again goes on from the hour it stood at.
  useTimeBarShown(() => {
    if (!timeline.isAnimating) return;
    timeline.pause();
    setPlaying(timeline.isAnimating);
  });
  const toggle = () => {
    if (timeline.isAnimating) timeline.pause();
    else if (timeline.isPaused) timeline.resume();
    else timeline.play();
    setPlaying(timeline.isAnimating);
  };
  return [playing, toggle];
}

export function EngineTimeline({ timeline }: { timeline: WeatherEngineTimeline }) {
  const text = useWeatherText();
  const mapText = useMapText();
  const tag = useUiTag();
  const timestamp = useMapStore((s) => s.timestamp);
  const [open, setOpen] = useState(false);
  const [playing, togglePlaying] = usePlaying(timeline);
  const engineAt = useEngineHour(timeline);

  useLayoutEffect(() => {
    useEngineTimelineShown.setState({ shown: true });
    return () => useEngineTimelineShown.setState({ shown: false });
  }, []);
  useEffect(() => {
    try {
      timeline.enable();
    } catch (error) {
      console.warn('[map] weather timeline', error);
    }
  }, [timeline]);

  const { first, count } = engineHours(timeline);
  // Unclamped: the slider stands at its end for an hour beyond it and moves from that
  // hour, so Home, End or a click on that end picks the end's hour.
  const hours = hoursFromFirst(timeline, timestamp, engineAt);
  const label = new Intl.DateTimeFormat(tag, HOUR_FORMAT).format(new Date(first + hours * HOUR_MS));

  if (!open)
    return (
      <Button
        variant="default"
        size="sm"
        className="svd-engine-timeline is-collapsed tw-rounded-full tw-shadow"
        aria-expanded={false}
        aria-label={`${text('timelineOpen')}: ${label}`}
        data-testid="engine-timeline"
        onClick={() => setOpen(true)}
      >
        <Clock size={14} aria-hidden />
        <span data-testid="engine-timeline-label">{label}</span>
        {playing && <Play size={12} aria-hidden className="tw-text-accent" />}
        <ChevronUp size={14} aria-hidden className="tw-opacity-70" />
      </Button>
    );

  return (
    <div className="svd-day-timeline svd-engine-timeline" data-testid="engine-timeline">
      <IconButton
        label={playing ? mapText('pause') : mapText('play')}
        icon={playing ? <Pause size={16} aria-hidden /> : <Play size={16} aria-hidden />}
        className="tw-text-accent"
        onClick={togglePlaying}
      />
      <Slider
        className="tw-min-w-0 tw-flex-1"
        min={0}
        max={count}
        step={1}
        value={hours}
        aria-label={text('timelineHour')}
        aria-valuetext={label}
        onValueChange={(next) =>
          useMapStore.getState().changeTimestamp(new Date(first + next * HOUR_MS).toISOString())
        }
      />
      <span className="svd-day-label" data-testid="engine-timeline-label">
        {label}
      </span>
      <IconButton
        label={text('timelineClose')}
        aria-expanded
        icon={<ChevronDown size={16} aria-hidden />}
        onClick={() => setOpen(false)}
      />
    </div>
  );
}
