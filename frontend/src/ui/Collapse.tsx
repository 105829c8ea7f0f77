import * as RadixCollapsible from '@radix-ui/react-collapsible';
import { ChevronRight } from 'lucide-react';
import { useState, type ReactNode } from 'react';

import { cn } from './cn';

export interface CollapseProps {
  title: ReactNode;
  children: ReactNode;
  // Uncontrolled unless `open` is given.
  defaultOpen?: boolean;
  open?: boolean;
  onOpenChange?: (open: boolean) => void;
  // The body stays in the page while folded, only hidden, so what was typed in it stays.
  keepMounted?: boolean;
  className?: string;
  headerClassName?: string;
  [data: `data-${string}`]: string | boolean | undefined;
}

// A section whose body folds away under its heading.
export function Collapse({
  title,
  children,
  defaultOpen = false,
  open,
  onOpenChange,
  keepMounted = false,
  className,
  headerClassName,
  ...rest
}: CollapseProps) {
  const [ownOpen, setOwnOpen] = useState(defaultOpen);
  const shown = open ?? ownOpen;
  const change = (next: boolean) => {
    if (open === undefined) setOwnOpen(next);
    onOpenChange?.(next);
  };
  return (
    <RadixCollapsible.Root open={shown} onOpenChange={change} className={className} {...rest}>
      <RadixCollapsible.Trigger
        className={cn(
          'tw-flex tw-w-full tw-items-center tw-gap-1.5 tw-text-left',
          'focus-visible:tw-outline focus-visible:tw-outline-2 focus-visible:tw-outline-accent',
          headerClassName,
        )}
      >
        <ChevronRight
          size={14}
          aria-hidden
          className={cn('tw-shrink-0 tw-transition-transform', shown && 'tw-rotate-90')}
        />
        {title}
      </RadixCollapsible.Trigger>
      {/* Mounted for good, the primitive counts the body as open: it is hidden here instead. */}
      <RadixCollapsible.Content {...(keepMounted ? { forceMount: true, hidden: !shown } : {})}>
        {children}
      </RadixCollapsible.Content>
    </RadixCollapsible.Root>
  );
}
