import * as RadixCheckbox from '@radix-ui/react-checkbox';
import { Check, Minus } from 'lucide-react';
import type { ReactNode } from 'react';

import { cn } from './cn';

export interface CheckboxProps {
  checked: boolean | 'indeterminate';
  onCheckedChange: (checked: boolean) => void;
  // The words beside the box; the box and the words are one click target.
  children?: ReactNode;
  disabled?: boolean;
  id?: string;
  name?: string;
  className?: string;
  boxClassName?: string;
  'aria-label'?: string;
  'aria-describedby'?: string;
  'aria-invalid'?: boolean;
  [data: `data-${string}`]: string | boolean | undefined;
}

export function Checkbox({
  checked,
  onCheckedChange,
  children,
  disabled,
  className,
  boxClassName,
  ...rest
}: CheckboxProps) {
  const box = (
    <RadixCheckbox.Root
      checked={checked}
      disabled={disabled}
      onCheckedChange={(next) => onCheckedChange(next === true)}
      className={cn(
        'tw-inline-flex tw-h-4 tw-w-4 tw-shrink-0 tw-items-center tw-justify-center tw-rounded',
        'tw-border tw-border-sea-400 tw-bg-[#0a1a2b] tw-text-sea-950',
        'data-[state=checked]:tw-border-accent data-[state=checked]:tw-bg-accent',
        'data-[state=indeterminate]:tw-border-accent data-[state=indeterminate]:tw-bg-accent',
        'aria-[invalid=true]:tw-border-[#d9534f] disabled:tw-cursor-not-allowed disabled:tw-opacity-50',
        'focus-visible:tw-outline focus-visible:tw-outline-2 focus-visible:tw-outline-offset-2 focus-visible:tw-outline-accent',
        boxClassName,
      )}
      {...rest}
    >
      <RadixCheckbox.Indicator>
        {checked === 'indeterminate' ? (
          <Minus size={12} strokeWidth={3} aria-hidden />
        ) : (
          <Check size={12} strokeWidth={3} aria-hidden />
        )}
      </RadixCheckbox.Indicator>
    </RadixCheckbox.Root>
  );
  if (children === undefined) return box;
  return (
    <label
      className={cn(
        'tw-inline-flex tw-cursor-pointer tw-items-start tw-gap-2',
        disabled && 'tw-cursor-not-allowed tw-opacity-60',
        className,
      )}
    >
      <span className="tw-flex tw-h-[1.4em] tw-items-center">{box}</span>
      <span className="tw-min-w-0">{children}</span>
    </label>
  );
}
