import * as Menu from '@radix-ui/react-dropdown-menu';
import { Check } from 'lucide-react';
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
  trigger: ReactNode;
  children: ReactNode;
  align?: 'start' | 'center' | 'end';
  label?: string;
}

export function DropdownMenu({ trigger, children, align = 'start', label }: DropdownMenuProps) {
  return (
    <Menu.Root modal={false}>
      <Menu.Trigger asChild>{trigger}</Menu.Trigger>
      <Menu.Portal>
        <Menu.Content align={align} sideOffset={6} className={CONTENT} aria-label={label}>
          {children}
        </Menu.Content>
      </Menu.Portal>
    </Menu.Root>
  );
}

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
  options: ReadonlyArray<{ value: T; label: ReactNode }>;
}

// A single-choice list; the chosen entry carries a check mark.
export function MenuRadioGroup<T extends string>({ value, onValueChange, options }: MenuRadioGroupProps<T>) {
  return (
    <Menu.RadioGroup value={value} onValueChange={(next) => onValueChange(next as T)}>
      {options.map((option) => (
        <Menu.RadioItem key={option.value} value={option.value} className={cn(ITEM, 'tw-pr-6')}>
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

export function MenuSeparator() {
  return <Menu.Separator className={MENU_SEPARATOR} />;
}

export function MenuLabel({ children }: { children: ReactNode }) {
  return <Menu.Label className={MENU_LABEL}>{children}</Menu.Label>;
}
