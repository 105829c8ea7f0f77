import * as RadixTooltip from '@radix-ui/react-tooltip';
import type { ReactNode } from 'react';

import { cn } from './cn';

export interface TooltipProps {
  content: ReactNode;
  children: ReactNode;
  side?: 'top' | 'right' | 'bottom' | 'left';
  // Overrides the page-wide open delay.
  delay?: number;
  className?: string;
}

// Page-wide timing: open after 300 ms, and at once when moving between tooltips
// within 250 ms.
export function TooltipProvider({ children }: { children: ReactNode }) {
  return (
    <RadixTooltip.Provider delayDuration={300} skipDelayDuration={250}>
      {children}
    </RadixTooltip.Provider>
  );
}

export function Tooltip({ content, children, side = 'bottom', delay, className }: TooltipProps) {
  if (content === null || content === undefined || content === '') return <>{children}</>;
  return (
    <RadixTooltip.Root delayDuration={delay}>
      <RadixTooltip.Trigger asChild>{children}</RadixTooltip.Trigger>
      <RadixTooltip.Portal>
        <RadixTooltip.Content
          side={side}
          sideOffset={6}
          collisionPadding={8}
          className={cn(
            'tw-z-[1200] tw-max-w-xs tw-rounded-md tw-bg-sea-950 tw-px-2.5 tw-py-1.5 tw-text-xs tw-text-sea-100',
            'tw-shadow-lg tw-ring-1 tw-ring-sea-700',
            className,
          )}
        >
          {content}
        </RadixTooltip.Content>
      </RadixTooltip.Portal>
    </RadixTooltip.Root>
  );
}
