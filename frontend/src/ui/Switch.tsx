import * as RadixSwitch from '@radix-ui/react-switch';

import { cn } from './cn';

export interface SwitchProps {
  checked: boolean;
  onCheckedChange: (checked: boolean) => void;
  disabled?: boolean;
  id?: string;
  'aria-label'?: string;
  'aria-describedby'?: string;
}

export function Switch({ checked, onCheckedChange, disabled, id, ...aria }: SwitchProps) {
  return (
    <RadixSwitch.Root
      id={id}
      checked={checked}
      onCheckedChange={onCheckedChange}
      disabled={disabled}
      className={cn(
        'tw-relative tw-inline-flex tw-h-5 tw-w-9 tw-shrink-0 tw-cursor-pointer tw-rounded-full tw-transition-colors',
        'tw-bg-sea-600 data-[state=checked]:tw-bg-accent disabled:tw-opacity-50',
        'focus-visible:tw-outline focus-visible:tw-outline-2 focus-visible:tw-outline-accent',
      )}
      {...aria}
    >
      <RadixSwitch.Thumb
        className={cn(
          'tw-block tw-h-4 tw-w-4 tw-translate-x-0.5 tw-translate-y-0.5 tw-rounded-full tw-bg-white tw-shadow',
          'tw-transition-transform data-[state=checked]:tw-translate-x-[18px]',
        )}
      />
    </RadixSwitch.Root>
  );
}
