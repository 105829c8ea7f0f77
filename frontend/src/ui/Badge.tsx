import type { HTMLAttributes } from 'react';

import { cn } from './cn';

// A count or a short state beside a name.
export function Badge({ className, children, ...rest }: HTMLAttributes<HTMLSpanElement>) {
  return (
    <span
      className={cn(
        'tw-inline-block tw-min-w-[18px] tw-rounded-full tw-bg-sea-700 tw-px-[5px] tw-text-center',
        'tw-text-[11px] tw-leading-[18px] tw-text-sea-100',
        className,
      )}
      {...rest}
    >
      {children}
    </span>
  );
}
