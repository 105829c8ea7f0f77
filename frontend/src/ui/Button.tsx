import { forwardRef, type ButtonHTMLAttributes } from 'react';

import { cn } from './cn';
import { Spinner } from './Spinner';

export type ButtonVariant = 'primary' | 'default' | 'ghost' | 'link' | 'dashed' | 'danger';
export type ButtonSize = 'xs' | 'sm' | 'md' | 'lg';

export interface ButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  variant?: ButtonVariant;
  size?: ButtonSize;
  loading?: boolean;
}

const VARIANTS: Record<ButtonVariant, string> = {
  primary: 'tw-bg-accent tw-text-sea-950 hover:tw-bg-accent-strong tw-border-transparent',
  default: 'tw-bg-sea-800 tw-text-sea-100 hover:tw-bg-sea-700 tw-border-sea-600',
  ghost: 'tw-bg-transparent tw-text-sea-100 hover:tw-bg-sea-800 tw-border-transparent',
  link: 'tw-bg-transparent tw-text-accent hover:tw-underline tw-border-transparent tw-px-0',
  dashed: 'tw-bg-transparent tw-text-sea-100 hover:tw-bg-sea-800 tw-border-dashed tw-border-sea-400',
  danger: 'tw-bg-red-700 tw-text-white hover:tw-bg-red-600 tw-border-transparent',
};

const SIZES: Record<ButtonSize, string> = {
  xs: 'tw-h-6 tw-px-2 tw-text-xs',
  sm: 'tw-h-8 tw-px-3 tw-text-sm',
  md: 'tw-h-9 tw-px-4 tw-text-sm',
  lg: 'tw-h-11 tw-px-5 tw-text-base',
};

export const Button = forwardRef<HTMLButtonElement, ButtonProps>(function Button(
  {
    variant = 'default',
    size = 'md',
    loading = false,
    disabled,
    className,
    children,
    type = 'button',
    ...rest
  },
  ref,
) {
  return (
    <button
      ref={ref}
      type={type}
      disabled={disabled || loading}
      aria-busy={loading || undefined}
      className={cn(
        'tw-inline-flex tw-items-center tw-justify-center tw-gap-2 tw-rounded-md tw-border tw-font-medium',
        'tw-transition-colors disabled:tw-cursor-not-allowed disabled:tw-opacity-50',
        'focus-visible:tw-outline focus-visible:tw-outline-2 focus-visible:tw-outline-accent',
        VARIANTS[variant],
        SIZES[size],
        className,
      )}
      {...rest}
    >
      {loading && <Spinner size={14} />}
      {children}
    </button>
  );
});
