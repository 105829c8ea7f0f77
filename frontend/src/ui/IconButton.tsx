import { forwardRef, type ButtonHTMLAttributes, type ReactNode } from 'react';

import { cn } from './cn';
import { Tooltip } from './Tooltip';

export interface IconButtonProps extends Omit<ButtonHTMLAttributes<HTMLButtonElement>, 'title'> {
  // Names the button for assistive technology and in its tooltip.
  label: string;
  icon: ReactNode;
  tooltip?: ReactNode;
  tooltipSide?: 'top' | 'right' | 'bottom' | 'left';
  tooltipDelay?: number;
  active?: boolean;
}

export const IconButton = forwardRef<HTMLButtonElement, IconButtonProps>(function IconButton(
  { label, icon, tooltip, tooltipSide, tooltipDelay, active = false, className, type = 'button', ...rest },
  ref,
) {
  return (
    <Tooltip content={tooltip ?? label} side={tooltipSide} delay={tooltipDelay}>
      <button
        ref={ref}
        type={type}
        aria-label={label}
        className={cn(
          'tw-inline-flex tw-h-8 tw-w-8 tw-items-center tw-justify-center tw-rounded-md tw-text-sea-100',
          'hover:tw-bg-sea-700 disabled:tw-opacity-50 focus-visible:tw-outline focus-visible:tw-outline-2',
          'focus-visible:tw-outline-accent',
          active && 'tw-bg-sea-700 tw-text-accent',
          className,
        )}
        {...rest}
      >
        {icon}
      </button>
    </Tooltip>
  );
});
