import * as ToggleGroup from '@radix-ui/react-toggle-group';
import type { KeyboardEvent, ReactNode } from 'react';

import { cn } from './cn';

export interface SegmentedOption<T extends string> {
  value: T;
  label: string;
  // Shown in place of the label, which then names the choice for screen readers and
  // in its tooltip.
  icon?: ReactNode;
}

export interface SegmentedProps<T extends string> {
  value: T;
  options: ReadonlyArray<SegmentedOption<T>>;
  onChange: (value: T) => void;
  // The group's name: its own words, or the element that names it.
  'aria-label'?: string;
  'aria-labelledby'?: string;
  className?: string;
  // Classes of every choice, for a look of its own.
  itemClassName?: string;
}

const STEPS: Record<string, number> = { ArrowLeft: -1, ArrowUp: -1, ArrowRight: 1, ArrowDown: 1 };
// The group moves the focus to the first choice on PageUp as on Home, to the last on
// PageDown as on End; each of them chooses where it lands.
const first = () => 0;
const last = (count: number) => count - 1;
const ENDS: Record<string, (count: number) => number> = {
  Home: first,
  PageUp: first,
  End: last,
  PageDown: last,
};

// One choice among a few, all visible; choosing the current one keeps it. A radio group
// for the keyboard: one tab stop, and the arrow keys choose the neighbour as they move
// the focus there.
export function Segmented<T extends string>({
  value,
  options,
  onChange,
  className,
  itemClassName,
  ...aria
}: SegmentedProps<T>) {
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const from = (event.target as HTMLElement).dataset.value;
    const at = options.findIndex((option) => option.value === from);
    if (at < 0) return;
    const step = STEPS[event.key];
    // The group moves the focus itself (and wraps around at the ends).
    const to = step ? (at + step + options.length) % options.length : ENDS[event.key]?.(options.length);
    if (to !== undefined) onChange(options[to].value);
  };
  return (
    <ToggleGroup.Root
      type="single"
      role="radiogroup"
      value={value}
      onValueChange={(next) => next && onChange(next as T)}
      onKeyDown={onKeyDown}
      className={cn(
        'tw-inline-flex tw-rounded-md tw-bg-sea-950 tw-p-0.5 tw-ring-1 tw-ring-sea-700',
        className,
      )}
      {...aria}
    >
      {options.map((option) => (
        <ToggleGroup.Item
          key={option.value}
          value={option.value}
          data-value={option.value}
          aria-label={option.icon === undefined ? undefined : option.label}
          title={option.icon === undefined ? undefined : option.label}
          className={cn(
            'tw-inline-flex tw-h-7 tw-items-center tw-justify-center tw-rounded tw-px-3 tw-text-xs tw-text-sea-300 hover:tw-text-sea-100',
            'data-[state=on]:tw-bg-sea-700 data-[state=on]:tw-text-sea-100',
            'focus-visible:tw-outline focus-visible:tw-outline-2 focus-visible:tw-outline-accent',
            itemClassName,
          )}
        >
          {option.icon ?? option.label}
        </ToggleGroup.Item>
      ))}
    </ToggleGroup.Root>
  );
}
