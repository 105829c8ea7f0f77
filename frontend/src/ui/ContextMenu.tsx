import * as Menu from '@radix-ui/react-context-menu';
import type { ReactNode } from 'react';

import { cn } from './cn';
import { MENU_CONTENT, MENU_DANGER, MENU_ITEM, MENU_LABEL, MENU_SEPARATOR } from './menuLook';

export interface ContextMenuProps {
  // One element: a right click (or a long press) on it opens the menu where the pointer is.
  children: ReactNode;
  // The entries: ContextMenuItem, ContextMenuSeparator, ContextMenuLabel.
  items: ReactNode;
  // Names the open menu for assistive technology.
  label?: string;
  disabled?: boolean;
}

// Arrows move between the entries (past disabled ones), Enter chooses, Escape or a
// press outside closes; the rest of the page stays usable while it is open.
export function ContextMenu({ children, items, label, disabled }: ContextMenuProps) {
  return (
    <Menu.Root modal={false}>
      <Menu.Trigger asChild disabled={disabled}>
        {children}
      </Menu.Trigger>
      <Menu.Portal>
        <Menu.Content
          collisionPadding={8}
          className={cn(
            MENU_CONTENT,
            'tw-max-h-[var(--radix-context-menu-content-available-height)] tw-overflow-y-auto',
          )}
          aria-label={label}
        >
          {items}
        </Menu.Content>
      </Menu.Portal>
    </Menu.Root>
  );
}

export interface ContextMenuItemProps {
  children: ReactNode;
  onSelect?: () => void;
  disabled?: boolean;
  icon?: ReactNode;
  // An action that ends or removes something.
  danger?: boolean;
  [data: `data-${string}`]: string | boolean | undefined;
}

export function ContextMenuItem({
  children,
  onSelect,
  disabled,
  icon,
  danger,
  ...data
}: ContextMenuItemProps) {
  return (
    <Menu.Item
      className={cn(MENU_ITEM, danger && MENU_DANGER)}
      onSelect={onSelect}
      disabled={disabled}
      {...data}
    >
      {icon}
      {children}
    </Menu.Item>
  );
}

export function ContextMenuSeparator() {
  return <Menu.Separator className={MENU_SEPARATOR} />;
}

export function ContextMenuLabel({ children }: { children: ReactNode }) {
  return <Menu.Label className={MENU_LABEL}>{children}</Menu.Label>;
}
