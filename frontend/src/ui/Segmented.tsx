import * as ToggleGroup from '@radix-ui/react-toggle-group';

import { cn } from './cn';

export interface SegmentedOption<T extends string> {
  value: T;
  label: string;
}

export interface SegmentedProps<T extends string> {
  value: T;
  options: ReadonlyArray<SegmentedOption<T>>;
  onChange: (value: T) => void;
  'aria-label'?: string;
  className?: string;
}

// One choice among a few, all visible; choosing the current one keeps it.
export function Segmented<T extends string>({
  value,
  options,
  onChange,
  className,
  ...aria
}: SegmentedProps<T>) {
  return (
    <ToggleGroup.Root
      type="single"
      value={value}
      onValueChange={(next) => next && onChange(next as T)}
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
          className={cn(
            'tw-h-7 tw-rounded tw-px-3 tw-text-xs tw-text-sea-300 hover:tw-text-sea-100',
            'data-[state=on]:tw-bg-sea-700 data-[state=on]:tw-text-sea-100',
            'focus-visible:tw-outline focus-visible:tw-outline-2 focus-visible:tw-outline-accent',
          )}
        >
          {option.label}
        </ToggleGroup.Item>
      ))}
    </ToggleGroup.Root>
  );
}
