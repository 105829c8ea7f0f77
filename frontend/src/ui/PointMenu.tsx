import * as Menu from '@radix-ui/react-dropdown-menu';
import { useRef, type ReactNode } from 'react';

import { cn } from './cn';
import { MENU_CONTENT } from './menuLook';

export interface PointMenuProps {
  // Where the menu opens, in window pixels; null closes it.
  at: { x: number; y: number } | null;
  onClose: () => void;
  // The entries: MenuItem, MenuLabel and MenuSeparator of the dropdown menu.
  children: ReactNode;
  // Names the open menu for assistive technology.
  label?: string;
  className?: string;
}

// A menu opened at a point that no element marks, such as a right click on the chart
// (whose own events tell a click from a drag). It takes the focus: arrows move between
// the entries, Enter chooses, Escape or a press outside closes; the rest of the page
// stays usable while it is open. Closing gives the focus back where it was, unless an
// entry moved it on.
export function PointMenu({ at, onClose, children, label, className }: PointMenuProps) {
  // Where the focus was when the menu opened.
  const before = useRef<Element | null>(null);
  if (at && !before.current) before.current = document.activeElement;
  return (
    // A new point is a new menu, placed afresh.
    <Menu.Root
      key={at ? `${at.x}:${at.y}` : 'closed'}
      open={at !== null}
      onOpenChange={(open) => !open && onClose()}
      modal={false}
    >
      <Menu.Trigger asChild>
        <span
          aria-hidden
          tabIndex={-1}
          className="tw-pointer-events-none tw-fixed tw-h-0 tw-w-0"
          style={{ left: at?.x ?? 0, top: at?.y ?? 0 }}
        />
      </Menu.Trigger>
      <Menu.Portal>
        <Menu.Content
          align="start"
          sideOffset={0}
          collisionPadding={8}
          className={cn(MENU_CONTENT, className)}
          aria-label={label}
          // Named by its label: the stand-in trigger has no words.
          aria-labelledby={undefined}
          onCloseAutoFocus={(event) => {
            event.preventDefault();
            const target = before.current;
            before.current = null;
            const lost = !document.activeElement || document.activeElement === document.body;
            if (lost && target instanceof HTMLElement) target.focus({ preventScroll: true });
          }}
        >
          {children}
        </Menu.Content>
      </Menu.Portal>
    </Menu.Root>
  );
}
