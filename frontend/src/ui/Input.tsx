import { forwardRef, type InputHTMLAttributes, type TextareaHTMLAttributes } from 'react';

import { cn } from './cn';

// The look every text control of the kit shares.
export const FIELD_LOOK = cn(
  'tw-w-full tw-rounded-lg tw-border tw-border-sea-700 tw-bg-[#0a1a2b] tw-text-sm tw-text-[#e3eef8]',
  'placeholder:tw-text-[#6f8aa3] focus:tw-outline focus:tw-outline-2 focus:tw-outline-offset-[-1px] focus:tw-outline-accent',
  'aria-[invalid=true]:tw-border-[#d9534f] disabled:tw-cursor-not-allowed disabled:tw-opacity-50',
);

// Set apart from what can be edited. Only for text controls: every button matches
// :read-only too.
const READ_ONLY = 'read-only:tw-border-dashed read-only:tw-bg-[#0d2033] read-only:tw-text-[#a9c1d6]';

export type InputSize = 'sm' | 'md' | 'lg';

const HEIGHTS: Record<InputSize, string> = {
  sm: 'tw-h-8 tw-px-2.5',
  md: 'tw-h-9 tw-px-3',
  lg: 'tw-h-10 tw-px-3',
};

export interface InputProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'size'> {
  size?: InputSize;
}

export const Input = forwardRef<HTMLInputElement, InputProps>(function Input(
  { size = 'lg', className, type = 'text', ...rest },
  ref,
) {
  return (
    <input ref={ref} type={type} className={cn(FIELD_LOOK, READ_ONLY, HEIGHTS[size], className)} {...rest} />
  );
});

export const TextArea = forwardRef<HTMLTextAreaElement, TextareaHTMLAttributes<HTMLTextAreaElement>>(
  function TextArea({ className, rows = 3, ...rest }, ref) {
    return (
      <textarea
        ref={ref}
        rows={rows}
        className={cn(FIELD_LOOK, READ_ONLY, 'tw-resize-y tw-px-3 tw-py-2 tw-leading-snug', className)}
        {...rest}
      />
    );
  },
);
