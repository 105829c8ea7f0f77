import * as RadixSlider from '@radix-ui/react-slider';
import { useRef, type CSSProperties, type PointerEvent, type ReactNode } from 'react';

import { cn } from './cn';

interface SliderBase {
  min: number;
  max: number;
  step?: number;
  disabled?: boolean;
  className?: string;
  // Drawn inside the track, under the chosen range (a colour ramp, a marked band).
  track?: ReactNode;
  trackStyle?: CSSProperties;
  // The chosen range's colour; a slider over a colour ramp leaves it clear.
  rangeClassName?: string;
  // A chosen range in a colour of the data (a line's own colour).
  rangeStyle?: CSSProperties;
  thumbStyle?: CSSProperties;
  // A dot at every step, for a line of a few steps (the days of a timeline).
  dots?: boolean;
  [data: `data-${string}`]: string | boolean | undefined;
}

export interface SliderProps extends SliderBase {
  // May lie beyond the line's ends (a day that has since moved off a timeline): the
  // thumb then stands at the nearer end, and a key, a click or Home and End move from
  // the value itself, so that they pick the end's value rather than seeing no change.
  value: number;
  onValueChange: (value: number) => void;
  // Once the pointer lets go or a key has moved the thumb: for work too heavy for
  // every step of a drag.
  onValueCommit?: (value: number) => void;
  'aria-label': string;
  'aria-valuetext'?: string;
}

export interface RangeSliderProps extends SliderBase {
  value: readonly [number, number];
  onValueChange: (value: [number, number]) => void;
  onValueCommit?: (value: [number, number]) => void;
  // The names of the lower and the upper thumb.
  labels: readonly [string, string];
  // The least distance of the two thumbs, in steps.
  minStepsBetween?: number;
}

const ROOT = 'tw-relative tw-flex tw-h-5 tw-w-full tw-touch-none tw-select-none tw-items-center';
const TRACK = 'tw-relative tw-h-1.5 tw-grow tw-overflow-hidden tw-rounded-full tw-bg-sea-700';
const RANGE = 'tw-absolute tw-h-full tw-bg-accent';
const THUMB = cn(
  'tw-block tw-h-4 tw-w-4 tw-rounded-full tw-border-2 tw-border-accent tw-bg-sea-100 tw-shadow',
  'focus-visible:tw-outline focus-visible:tw-outline-2 focus-visible:tw-outline-offset-2 focus-visible:tw-outline-accent',
  'data-[disabled]:tw-opacity-50',
);

// Where the primitive centres a thumb at a fraction of the line: it keeps the thumb
// inside the line, so the centre runs from half a thumb in to half a thumb short.
const THUMB_PX = 16; // tw-w-4 above
function thumbCentre(percent: number): string {
  const inset = (THUMB_PX / 2) * (1 - percent / 50);
  return `calc(${percent}% ${inset < 0 ? '-' : '+'} ${Math.abs(inset)}px)`;
}

function Dots({
  min,
  max,
  step,
  chosen,
}: {
  min: number;
  max: number;
  step: number;
  chosen: [number, number];
}) {
  const count = Math.floor((max - min) / step + 1e-9) + 1;
  if (max <= min || count < 2) return null;
  return (
    <span aria-hidden className="tw-pointer-events-none tw-absolute tw-inset-0">
      {Array.from({ length: count }, (_, i) => {
        const at = min + i * step;
        return (
          <span
            key={i}
            data-dot={at}
            className={cn(
              'tw-absolute tw-top-1/2 tw-h-2 tw-w-2 -tw-translate-x-1/2 -tw-translate-y-1/2 tw-rounded-full',
              'tw-border-2 tw-border-sea-600 tw-bg-sea-850',
              at >= chosen[0] && at <= chosen[1] && 'tw-border-accent',
            )}
            style={{ left: thumbCentre(((at - min) / (max - min)) * 100) }}
          />
        );
      })}
    </span>
  );
}

function Track({
  track,
  trackStyle,
  rangeClassName,
  rangeStyle,
}: Pick<SliderBase, 'track' | 'trackStyle' | 'rangeClassName' | 'rangeStyle'>) {
  return (
    <RadixSlider.Track className={TRACK} style={trackStyle}>
      {track}
      <RadixSlider.Range className={cn(RANGE, rangeClassName)} style={rangeStyle} />
    </RadixSlider.Track>
  );
}

// One value on a line; arrows, Page Up/Down, Home and End move it from the keyboard.
export function Slider({
  value,
  onValueChange,
  onValueCommit,
  min,
  max,
  step = 1,
  disabled,
  className,
  track,
  trackStyle,
  rangeClassName,
  rangeStyle,
  thumbStyle,
  dots,
  'aria-label': label,
  'aria-valuetext': valueText,
  ...rest
}: SliderProps) {
  const onLine = Math.min(max, Math.max(min, value));
  const thumb = useRef<HTMLSpanElement>(null);
  // The primitive only focuses a thumb that is pressed; one standing at an end for a
  // value beyond it is pressed to pick the end's value.
  const pressEnd = (event: PointerEvent) => {
    if (!disabled && onLine !== value && thumb.current?.contains(event.target as Node)) onValueChange(onLine);
  };
  return (
    <RadixSlider.Root
      className={cn(ROOT, disabled && 'tw-opacity-60', className)}
      min={min}
      max={max}
      step={step}
      disabled={disabled}
      value={[value]}
      onValueChange={([next]) => onValueChange(next)}
      onValueCommit={onValueCommit && (([next]) => onValueCommit(next))}
      onPointerDown={pressEnd}
      {...rest}
    >
      <Track track={track} trackStyle={trackStyle} rangeClassName={rangeClassName} rangeStyle={rangeStyle} />
      {dots && <Dots min={min} max={max} step={step} chosen={[min, onLine]} />}
      <RadixSlider.Thumb
        ref={thumb}
        className={THUMB}
        style={thumbStyle}
        aria-label={label}
        aria-valuenow={onLine}
        aria-valuetext={valueText}
      />
    </RadixSlider.Root>
  );
}

// A lower and an upper value on one line.
export function RangeSlider({
  value,
  onValueChange,
  onValueCommit,
  labels,
  minStepsBetween = 0,
  min,
  max,
  step = 1,
  disabled,
  className,
  track,
  trackStyle,
  rangeClassName,
  rangeStyle,
  thumbStyle,
  dots,
  ...rest
}: RangeSliderProps) {
  return (
    <RadixSlider.Root
      className={cn(ROOT, disabled && 'tw-opacity-60', className)}
      min={min}
      max={max}
      step={step}
      disabled={disabled}
      minStepsBetweenThumbs={minStepsBetween}
      value={[value[0], value[1]]}
      onValueChange={([lo, hi]) => onValueChange([lo, hi])}
      onValueCommit={onValueCommit && (([lo, hi]) => onValueCommit([lo, hi]))}
      {...rest}
    >
      <Track track={track} trackStyle={trackStyle} rangeClassName={rangeClassName} rangeStyle={rangeStyle} />
      {dots && <Dots min={min} max={max} step={step} chosen={[value[0], value[1]]} />}
      <RadixSlider.Thumb className={THUMB} style={thumbStyle} aria-label={labels[0]} />
      <RadixSlider.Thumb className={THUMB} style={thumbStyle} aria-label={labels[1]} />
    </RadixSlider.Root>
  );
}
