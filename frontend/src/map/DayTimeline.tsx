// A day slider under the chart for when the weather timeline is not running: it sets
// the map date for the ocean, habitat and closure layers. Its days count from today, the
// computer's, which turns at local midnight while the bar stays open; a day the user
// picked stays the map date, and only its place on the bar moves.
import { Pause, Play } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';

import { useUiTag } from '../i18n/LocaleProvider';
import { Slider } from '../ui/Slider';
import { useMapText } from './useMapText';
import {
  dayAt,
  daysFromBase,
  MAX_OFFSET,
  MIN_OFFSET,
  nextOffset,
  PLAY_STEP_MS,
  shownDay,
} from './dayTimeline';
import { dayName } from './mapDay';
import { useMapStore } from './mapStore';
import { useNoonToday } from './useDayReading';
import { useTimeBarShown } from './timeBarShown';
import { useEngineTimelineShown } from './weather/EngineTimeline';

export function DayTimeline() {
  const text = useMapText();
  const tag = useUiTag();
  const base = useNoonToday();
  const timestamp = useMapStore((s) => s.timestamp);
  const changeTimestamp = useMapStore((s) => s.changeTimestamp);
  const [playing, setPlaying] = useState(false);
  const shown = useTimeBarShown(() => setPlaying(false));
  const hasSet = useRef(false);
  // The play reads the base at each step, so a midnight passed while playing keeps its
  // pace and goes on from the map date's day.
  const baseNow = useRef(base);
  baseNow.current = base;
  // Unclamped: past midnight a day picked at an end lies beyond it, and the slider moves
  // from there, so Home, End or a click on that end picks the end's day.
  const days = daysFromBase(timestamp, base);

  const setOffset = (next: number) => {
    hasSet.current = true;
    changeTimestamp(dayAt(baseNow.current, next).toISOString());
  };

  const stepping = playing && shown;
  useEffect(() => {
    if (!stepping) return;
    const timer = setInterval(() => {
      setOffset(nextOffset(daysFromBase(useMapStore.getState().timestamp, baseNow.current)));
    }, PLAY_STEP_MS);
    return () => clearInterval(timer);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [stepping]);

  useEffect(
    () => () => {
      if (hasSet.current) useMapStore.getState().changeTimestamp(undefined);
    },
    [],
  );

  const label = dayName(shownDay(timestamp, base), tag);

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
        value={days}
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
