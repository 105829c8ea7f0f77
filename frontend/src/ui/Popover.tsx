import * as RadixPopover from '@radix-ui/react-popover';
import type { ReactNode, RefObject } from 'react';

import { cn } from './cn';

export interface PopoverProps {
  // One element: the primitive hands it the press and the expanded state.
  trigger: ReactNode;
  children: ReactNode;
  open?: boolean;
  onOpenChange?: (open: boolean) => void;
  side?: 'top' | 'right' | 'bottom' | 'left';
  align?: 'start' | 'center' | 'end';
  // Names the open card for assistive technology.
  label?: string;
  // Or name and describe it by elements inside.
  labelledBy?: string;
  describedBy?: string;
  role?: 'dialog' | 'alertdialog';
  // Takes the focus on opening, in place of the card's first control.
  initialFocus?: RefObject<HTMLElement>;
  className?: string;
}

// A card beside its trigger, closed by Escape or a press outside it.
export function Popover({
  trigger,
  children,
  open,
  onOpenChange,
  side = 'bottom',
  align = 'center',
  label,
  labelledBy,
  describedBy,
  role = 'dialog',
  initialFocus,
  className,
}: PopoverProps) {
  return (
    <RadixPopover.Root open={open} onOpenChange={onOpenChange}>
      <RadixPopover.Trigger asChild>{trigger}</RadixPopover.Trigger>
      <RadixPopover.Portal>
        <RadixPopover.Content
          side={side}
          align={align}
          sideOffset={6}
          collisionPadding={8}
          role={role}
          aria-label={label}
          aria-labelledby={labelledBy}
          aria-describedby={describedBy}
          onOpenAutoFocus={(event) => {
            if (!initialFocus?.current) return;
            event.preventDefault();
            initialFocus.current.focus();
          }}
          className={cn(
            'tw-z-[1150] tw-rounded-lg tw-bg-sea-850 tw-p-3 tw-text-sm tw-text-sea-100',
            'tw-shadow-xl tw-ring-1 tw-ring-sea-700 focus:tw-outline-none',
            className,
          )}
        >
          {children}
        </RadixPopover.Content>
      </RadixPopover.Portal>
    </RadixPopover.Root>
  );
}
