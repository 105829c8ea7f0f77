import * as RadixProgress from '@radix-ui/react-progress';
import type { CSSProperties } from 'react';

import { cn } from './cn';

export interface ProgressProps {
  // Done so far, out of `max`; null while nobody knows how much is left.
  value: number | null;
  max?: number;
  'aria-label': string;
  className?: string;
  barClassName?: string;
  barStyle?: CSSProperties;
  [data: `data-${string}`]: string | boolean | undefined;
}

export function Progress({ value, max = 100, className, barClassName, barStyle, ...rest }: ProgressProps) {
  const known = value !== null && Number.isFinite(value);
  const share = known ? Math.min(1, Math.max(0, value / max)) : 0;
  return (
    <RadixProgress.Root
      value={known ? Math.min(max, Math.max(0, value)) : null}
      max={max}
      className={cn(
        'tw-relative tw-h-1.5 tw-w-full tw-overflow-hidden tw-rounded-full tw-bg-sea-700',
        className,
      )}
      {...rest}
    >
      <RadixProgress.Indicator
        className={cn(
          'tw-h-full tw-rounded-full tw-bg-accent tw-transition-[width]',
          known ? undefined : 'tw-w-1/3 tw-animate-[sv-progress-slide_1.2s_ease-in-out_infinite]',
          barClassName,
        )}
        style={known ? { width: `${share * 100}%`, ...barStyle } : barStyle}
      />
    </RadixProgress.Root>
  );
}
