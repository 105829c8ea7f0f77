import * as Menu from '@radix-ui/react-dropdown-menu';
import { Check, ChevronRight } from 'lucide-react';
import type { ReactNode } from 'react';

import { cn } from './cn';
import {
  MENU_CONTENT as CONTENT,
  MENU_DANGER,
  MENU_ITEM as ITEM,
  MENU_LABEL,
  MENU_SEPARATOR,
} from './menuLook';

export interface DropdownMenuProps {
  // One element: the primitive hands it the press and the expanded state.
  trigger: ReactNode;
  // The entries: MenuItem, MenuRadioGroup, MenuSub, MenuSeparator, MenuLabel.
  children: ReactNode;
  align?: 'start' | 'center' | 'end';
  // Names the open menu for assistive technology.
  label?: string;
  className?: string;
}

// Arrows move between the entries and into a sub-menu (→) and back out (←); Enter
// chooses; Escape closes the innermost open menu only, and a dialog or sheet around it
// stays open.
export function DropdownMenu({ trigger, children, align = 'start', label, className }: DropdownMenuProps) {
  return (
    <Menu.Root modal={false}>
      <Menu.Trigger asChild>{trigger}</Menu.Trigger>
      <Menu.Portal>
        <Menu.Content
          align={align}
          sideOffset={6}
          collisionPadding={8}
          className={cn(CONTENT, SCROLLS, className)}
          aria-label={label}
        >
          {children}
        </Menu.Content>
      </Menu.Portal>
    </Menu.Root>
  );
}

// A long menu scrolls inside the window's height rather than running off it.
const SCROLLS = 'tw-max-h-[var(--radix-dropdown-menu-content-available-height)] tw-overflow-y-auto';

export interface MenuItemProps {
  children: ReactNode;
  onSelect?: () => void;
  disabled?: boolean;
  icon?: ReactNode;
  // An action that ends or removes something.
  danger?: boolean;
}

export function MenuItem({ children, onSelect, disabled, icon, danger }: MenuItemProps) {
  return (
    <Menu.Item className={cn(ITEM, danger && MENU_DANGER)} onSelect={onSelect} disabled={disabled}>
      {icon}
      {children}
    </Menu.Item>
  );
}

export interface MenuRadioGroupProps<T extends string> {
  value: T;
  onValueChange: (value: T) => void;
  options: ReadonlyArray<{ value: T; label: ReactNode; disabled?: boolean }>;
}

// A single-choice list; the chosen entry carries a check mark.
export function MenuRadioGroup<T extends string>({ value, onValueChange, options }: MenuRadioGroupProps<T>) {
  return (
    <Menu.RadioGroup value={value} onValueChange={(next) => onValueChange(next as T)}>
      {options.map((option) => (
        <Menu.RadioItem
          key={option.value}
          value={option.value}
          disabled={option.disabled}
          className={cn(ITEM, 'tw-pr-6')}
        >
          <span className="tw-inline-flex tw-w-4 tw-justify-center">
            <Menu.ItemIndicator>
              <Check size={14} aria-hidden />
            </Menu.ItemIndicator>
          </span>
          {option.label}
        </Menu.RadioItem>
      ))}
    </Menu.RadioGroup>
  );
}

export interface MenuSubProps {
  label: ReactNode;
  icon?: ReactNode;
  disabled?: boolean;
  // The sub-menu's entries.
  children: ReactNode;
}

// An entry that opens a further menu beside it, by pointer, → or Enter.
export function MenuSub({ label, icon, disabled, children }: MenuSubProps) {
  return (
    <Menu.Sub>
      <Menu.SubTrigger disabled={disabled} className={cn(ITEM, 'data-[state=open]:tw-bg-sea-700')}>
        {icon}
        {label}
        <ChevronRight size={14} aria-hidden className="tw-ml-auto tw-text-sea-300" />
      </Menu.SubTrigger>
      <Menu.Portal>
        <Menu.SubContent
          sideOffset={6}
          alignOffset={-4}
          collisionPadding={8}
          className={cn(CONTENT, SCROLLS)}
        >
          {children}
        </Menu.SubContent>
      </Menu.Portal>
    </Menu.Sub>
  );
}

export function MenuSeparator() {
  return <Menu.Separator className={MENU_SEPARATOR} />;
}

export function MenuLabel({ children }: { children: ReactNode }) {
  return <Menu.Label className={MENU_LABEL}>{children}</Menu.Label>;
}
