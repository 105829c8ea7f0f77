// A day slider under the chart for when the weather timeline is not running: it sets
// the map date for the ocean, habitat and closure layers.
import { Pause, Play } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';

import { useUiTag } from '../i18n/LocaleProvider';
import { Slider } from '../ui/Slider';
import { useMapText } from './useMapText';
import { dayAt, dayOffset, MAX_OFFSET, MIN_OFFSET, nextOffset, noonToday, PLAY_STEP_MS } from './dayTimeline';
import { useMapStore } from './mapStore';
import { useEngineTimelineShown } from './weather/EngineTimeline';

export function DayTimeline() {
  const text = useMapText();
  const tag = useUiTag();
  const [base] = useState(() => noonToday());
  const timestamp = useMapStore((s) => s.timestamp);
  const changeTimestamp = useMapStore((s) => s.changeTimestamp);
  const [playing, setPlaying] = useState(false);
  const hasSet = useRef(false);
  const offset = dayOffset(timestamp, base);

  const setOffset = (next: number) => {
    hasSet.current = true;
    changeTimestamp(dayAt(base, next).toISOString());
  };

  useEffect(() => {
    if (!playing) return;
    const timer = setInterval(() => {
      setOffset(nextOffset(dayOffset(useMapStore.getState().timestamp, base)));
    }, PLAY_STEP_MS);
    return () => clearInterval(timer);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [playing, base]);

  useEffect(
    () => () => {
      if (hasSet.current) useMapStore.getState().changeTimestamp(undefined);
    },
    [],
  );

  const label = new Intl.DateTimeFormat(tag, { weekday: 'short', day: 'numeric', month: 'short' }).format(
    dayAt(base, offset),
  );

  return (
    <div className="svd-day-timeline" data-testid="day-timeline">
      <button
        type="button"
        className="svd-day-play"
        aria-label={playing ? text('pause') : text('play')}
        title={playing ? text('pause') : text('play')}
        onClick={() => setPlaying((p) => !p)}
      >
        {playing ? <Pause size={16} /> : <Play size={16} />}
      </button>
      <Slider
        className="tw-min-w-0 tw-flex-1"
        min={MIN_OFFSET}
        max={MAX_OFFSET}
        step={1}
        dots
        value={offset}
        aria-label={text('dayLabel')}
        aria-valuetext={label}
        onValueChange={setOffset}
      />
      <span className="svd-day-label" data-testid="day-label">
        {label}
      </span>
    </div>
  );
}

// The day bar in its place under the chart, while the weather engine's own timeline is
// not shown there.
export function DayBar() {
  const engineTimeline = useEngineTimelineShown((s) => s.shown);
  if (engineTimeline) return null;
  return (
    <div className="svd-day-timeline-slot">
      <DayTimeline />
    </div>
  );
}
