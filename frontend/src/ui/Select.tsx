import * as RadixSelect from '@radix-ui/react-select';
import { Check, ChevronDown } from 'lucide-react';
import type { ReactNode } from 'react';

import { cn } from './cn';
import { FIELD_LOOK } from './Input';

export interface SelectOption<T extends string> {
  value: T;
  label: ReactNode;
  disabled?: boolean;
}

export type SelectSize = 'xs' | 'sm' | 'md' | 'lg';

const HEIGHTS: Record<SelectSize, string> = {
  // For a panel's header line.
  xs: 'tw-h-6 tw-px-2 tw-text-xs',
  sm: 'tw-h-8 tw-px-2.5 tw-text-[13px]',
  md: 'tw-h-9 tw-px-3',
  lg: 'tw-h-10 tw-px-3',
};

export interface SelectProps<T extends string> {
  value: T | '';
  onValueChange: (value: T) => void;
  options: ReadonlyArray<SelectOption<T>>;
  // Shown while nothing is chosen.
  placeholder?: ReactNode;
  size?: SelectSize;
  disabled?: boolean;
  id?: string;
  name?: string;
  className?: string;
  'aria-label'?: string;
  'aria-describedby'?: string;
  'aria-labelledby'?: string;
  'aria-invalid'?: true;
  [data: `data-${string}`]: string | boolean | undefined;
}

// One choice from a list that opens under the field; typing a letter jumps to an entry.
export function Select<T extends string>({
  value,
  onValueChange,
  options,
  placeholder,
  size = 'lg',
  disabled,
  name,
  className,
  ...trigger
}: SelectProps<T>) {
  return (
    <RadixSelect.Root
      value={value === '' ? undefined : value}
      onValueChange={(next) => onValueChange(next as T)}
      disabled={disabled}
      name={name}
    >
      <RadixSelect.Trigger
        className={cn(
          FIELD_LOOK,
          HEIGHTS[size],
          'tw-inline-flex tw-items-center tw-justify-between tw-gap-2 tw-text-left',
          'data-[placeholder]:tw-text-[#6f8aa3]',
          className,
        )}
        {...trigger}
      >
        <span className="tw-min-w-0 tw-truncate">
          <RadixSelect.Value placeholder={placeholder} />
        </span>
        <RadixSelect.Icon className="tw-shrink-0 tw-text-sea-300">
          <ChevronDown size={14} aria-hidden />
        </RadixSelect.Icon>
      </RadixSelect.Trigger>
      <RadixSelect.Portal>
        <RadixSelect.Content
          position="popper"
          sideOffset={4}
          className={cn(
            'tw-z-[1300] tw-max-h-[var(--radix-select-content-available-height)] tw-min-w-[var(--radix-select-trigger-width)]',
            'tw-overflow-hidden tw-rounded-md tw-bg-sea-850 tw-text-sm tw-text-sea-100 tw-shadow-xl tw-ring-1 tw-ring-sea-700',
          )}
        >
          <RadixSelect.Viewport className="tw-p-1">
            {options.map((option) => (
              <RadixSelect.Item
                key={option.value}
                value={option.value}
                disabled={option.disabled}
                data-value={option.value}
                className={cn(
                  'tw-relative tw-flex tw-cursor-pointer tw-select-none tw-items-center tw-rounded tw-py-1.5 tw-pl-7 tw-pr-3',
                  'tw-outline-none data-[highlighted]:tw-bg-sea-700 data-[disabled]:tw-opacity-50',
                )}
              >
                <RadixSelect.ItemIndicator className="tw-absolute tw-left-2 tw-inline-flex">
                  <Check size={14} aria-hidden />
                </RadixSelect.ItemIndicator>
                <RadixSelect.ItemText>{option.label}</RadixSelect.ItemText>
              </RadixSelect.Item>
            ))}
          </RadixSelect.Viewport>
        </RadixSelect.Content>
      </RadixSelect.Portal>
    </RadixSelect.Root>
  );
}
