// The look shared by the kit's dropdown and context menus.
import { cn } from './cn';

export const MENU_CONTENT = cn(
  'tw-z-[1100] tw-min-w-[180px] tw-rounded-md tw-bg-sea-850 tw-p-1 tw-text-sm tw-text-sea-100',
  'tw-shadow-xl tw-ring-1 tw-ring-sea-700',
);
export const MENU_ITEM = cn(
  'tw-flex tw-cursor-pointer tw-select-none tw-items-center tw-gap-2 tw-rounded tw-px-2 tw-py-1.5 tw-outline-none',
  'data-[highlighted]:tw-bg-sea-700 data-[disabled]:tw-opacity-50',
);
// An action that ends or removes something.
export const MENU_DANGER = 'tw-text-red-300';
export const MENU_SEPARATOR = 'tw-my-1 tw-h-px tw-bg-sea-700';
export const MENU_LABEL = 'tw-px-2 tw-py-1.5 tw-text-xs tw-text-sea-300';
